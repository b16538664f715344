// Text through a fallback chain of faces: each character takes the first face that has it, so Latin,
// Cyrillic and Chinese share one line without missing-glyph boxes. Runs are rendered once in white
// and tinted when drawn, so a colour change never renders them again.
#pragma once

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

// A stretch of text that one face draws.
struct FontRun
{
    int face = 0;
    std::string text;
};

struct RunTexture
{
    SDL_Texture* texture = nullptr; // nullptr when the run could not be rendered
    int width = 0;
    int height = 0;
};

class FontCache
{
public:
    FontCache(SDL_Renderer* a_renderer, const std::string& a_assetDir);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    bool HasFonts() const { return !m_probes.empty(); }
    // The point size whose line spacing comes closest to a_linePx pixels.
    int GetPointSize(float a_linePx) const;
    std::vector<FontRun> Split(const std::string& a_text);
    // Width in pixels, summed over the faces' runs.
    float Measure(const std::string& a_text, int a_pointSize);
    float MeasureRun(const FontRun& a_run, int a_pointSize);
    // Metrics in pixels; the first face's set the line.
    int GetAscent(int a_face, int a_pointSize);
    int GetLineHeight(int a_pointSize) { return GetHeight(0, a_pointSize); }
    // White, for tinting; valid until the next call.
    const RunTexture& Render(const FontRun& a_run, int a_pointSize);

private:
    struct CachedTexture
    {
        RunTexture run;
        std::list<std::string>::iterator age;
    };

    TTF_Font* GetFont(int a_face, int a_pointSize);
    int GetHeight(int a_face, int a_pointSize);
    int FaceFor(char32_t a_codePoint);
    void Evict();

    SDL_Renderer* m_renderer;
    std::vector<std::string> m_paths;                 // per face
    std::vector<long> m_indices;                      // per face: the face inside a collection file
    std::vector<TTF_Font*> m_probes;                  // per face, at a fixed size, for glyph look-ups
    float m_lineSkipPerPoint = 1.0f;                  // the first face's line spacing
    std::unordered_map<long long, TTF_Font*> m_fonts; // by face and size
    std::unordered_map<char32_t, int> m_faceOf;
    std::unordered_map<std::string, float> m_widths;
    std::unordered_map<std::string, CachedTexture> m_textures;
    std::list<std::string> m_ages; // most recently used first
    long long m_texturePixels = 0;
};
