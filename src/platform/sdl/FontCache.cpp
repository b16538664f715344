/*
 * Splits text into runs by the first face that has each character, then measures and renders those
 * runs through caches. The constructor finds the faces and keeps one probe font for each; its
 * position there is the face number in runs and cache keys. Sized fonts open on demand and are
 * closed together at a limit, widths are cleared together too, and textures leave one at a time,
 * least recently used first.
 */
#include "platform/sdl/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cmath>
#include <filesystem>

#include "platform/Log.h"
#include "platform/Utf8.h"

namespace
{
struct FontFace
{
    const char* file;
    long index; // face inside a collection
};

// Fallback order: DejaVu covers Latin and Cyrillic, Noto CJK (its simplified Chinese face) the rest.
constexpr FontFace c_faces[] = {{"DejaVuSans.ttf", 0}, {"NotoSansCJK-Regular.ttc", 2}};
// Fonts packaged with the game come first, then the system's.
constexpr const char* c_systemFontDirs[] = {"/usr/share/fonts/truetype/dejavu",
                                            "/usr/share/fonts/opentype/noto"};

constexpr int c_probeSize = 64;
constexpr int c_maxPointSize = 1000;
// Zooming the camera asks for new sizes every frame; these keep memory bounded while it does.
constexpr size_t c_maxFonts = 48;
constexpr size_t c_maxWidths = 8192;
constexpr size_t c_maxTextures = 512;
// About 16.8 million pixels, or 64 MiB at four bytes a pixel.
constexpr long long c_maxTexturePixels = 16LL * 1024 * 1024;

// The first directory holding the file wins; an empty string means none has it. Passing ec keeps
// an unreadable directory from throwing.
std::string FindFont(const std::string& a_assetDir, const char* a_file)
{
    std::vector<std::string> dirs;
    if (!a_assetDir.empty()) dirs.push_back(a_assetDir + "/fonts");
    dirs.insert(dirs.end(), std::begin(c_systemFontDirs), std::end(c_systemFontDirs));
    std::error_code ec;
    for (const std::string& dir : dirs)
        if (std::filesystem::is_regular_file(dir + "/" + a_file, ec)) return dir + "/" + a_file;
    return "";
}

// The text goes last, so slashes in it cannot make two keys equal: face 1 at 24 points with "a/b"
// gives "1/24/a/b".
std::string Key(int a_face, int a_pointSize, const std::string& a_text)
{
    return std::to_string(a_face) + '/' + std::to_string(a_pointSize) + '/' + a_text;
}
} // namespace

FontCache::FontCache(SDL_Renderer* a_renderer, const std::string& a_assetDir) : m_renderer(a_renderer)
{
    for (const FontFace& f : c_faces)
    {
        const std::string path = FindFont(a_assetDir, f.file);
        TTF_Font* probe = path.empty() ? nullptr : TTF_OpenFontIndex(path.c_str(), c_probeSize, f.index);
        if (!probe)
        {
            Log::Warning(std::string("FontCache: no font ") + f.file + "; its characters will be missing");
            // A skipped face leaves no gap: the later ones move up in all three vectors, so a face
            // number indexes those and not c_faces.
            continue;
        }
        m_paths.push_back(path);
        m_indices.push_back(f.index);
        m_probes.push_back(probe);
    }
    // Measured once at the probe size: a line skip of 75 at 64 points would give about 1.17 pixels
    // a point.
    if (!m_probes.empty())
        m_lineSkipPerPoint =
            static_cast<float>(TTF_FontLineSkip(m_probes[0])) / static_cast<float>(c_probeSize);
}

FontCache::~FontCache()
{
    // The renderer must still exist here, since SDL destroys a renderer's textures along with it.
    for (auto& [key, t] : m_textures)
        if (t.run.texture) SDL_DestroyTexture(t.run.texture);
    for (auto& [key, font] : m_fonts)
        TTF_CloseFont(font);
    for (TTF_Font* p : m_probes)
        TTF_CloseFont(p);
}

// At 1.17 pixels a point, a 28-pixel line gives 23.9 and so 24 points. The result is kept within 1
// and c_maxPointSize.
int FontCache::GetPointSize(float a_linePx) const
{
    const int pt = static_cast<int>(std::lround(a_linePx / m_lineSkipPerPoint));
    return pt < 1 ? 1 : (pt > c_maxPointSize ? c_maxPointSize : pt);
}

TTF_Font* FontCache::GetFont(int a_face, int a_pointSize)
{
    // The size fills the low five digits, so faces cannot collide: face 1 at 24 points is 100024.
    const long long key = static_cast<long long>(a_face) * 100000 + a_pointSize;
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    // This invalidates every pointer GetFont gave out before, so callers use a font at once and do
    // not keep it.
    if (m_fonts.size() >= c_maxFonts)
    {
        // Rendered textures outlive their fonts, so dropping them all costs only reopening.
        for (auto& [k, font] : m_fonts)
            TTF_CloseFont(font);
        m_fonts.clear();
    }
    TTF_Font* font = TTF_OpenFontIndex(m_paths[a_face].c_str(), a_pointSize, m_indices[a_face]);
    if (!font) Log::Warning("FontCache: cannot open " + m_paths[a_face] + ": " + TTF_GetError());
    // A failed open is stored as null, so it is neither retried nor logged again until the map is
    // cleared.
    m_fonts[key] = font;
    return font;
}

int FontCache::FaceFor(char32_t a_codePoint)
{
    if (auto it = m_faceOf.find(a_codePoint); it != m_faceOf.end()) return it->second;
    int face = 0; // nobody has it: the first face's missing-glyph mark at least shows something is there
    for (size_t i = 0; i < m_probes.size(); ++i)
        if (TTF_GlyphIsProvided32(m_probes[i], static_cast<Uint32>(a_codePoint)))
        {
            face = static_cast<int>(i);
            break;
        }
    m_faceOf[a_codePoint] = face;
    return face;
}

// A space joins the run before it whatever its face, so two Chinese words with a space between
// them stay one run instead of three. A leading space goes through FaceFor like other characters.
// Without fonts the result is empty, and Measure returns 0.
std::vector<FontRun> FontCache::Split(const std::string& a_text)
{
    std::vector<FontRun> runs;
    if (!HasFonts()) return runs;
    for (char32_t cp : Utf8::Decode(a_text))
    {
        // Spaces and punctuation every face has stay with the run they are in.
        const int face = cp == ' ' && !runs.empty() ? runs.back().face : FaceFor(cp);
        if (runs.empty() || runs.back().face != face) runs.push_back({face, ""});
        runs.back().text += Utf8::Encode(cp);
    }
    return runs;
}

float FontCache::MeasureRun(const FontRun& a_run, int a_pointSize)
{
    const std::string key = Key(a_run.face, a_pointSize, a_run.text);
    if (auto it = m_widths.find(key); it != m_widths.end()) return it->second;
    if (m_widths.size() >= c_maxWidths) m_widths.clear();
    int w = 0, h = 0;
    TTF_Font* font = GetFont(a_run.face, a_pointSize);
    // A failure counts as width 0 and is cached like a real width.
    if (!font || TTF_SizeUTF8(font, a_run.text.c_str(), &w, &h) != 0) w = 0;
    return m_widths[key] = static_cast<float>(w);
}

float FontCache::Measure(const std::string& a_text, int a_pointSize)
{
    float w = 0;
    for (const FontRun& run : Split(a_text))
        w += MeasureRun(run, a_pointSize);
    return w;
}

int FontCache::GetAscent(int a_face, int a_pointSize)
{
    TTF_Font* font = GetFont(a_face, a_pointSize);
    return font ? TTF_FontAscent(font) : 0;
}

int FontCache::GetHeight(int a_face, int a_pointSize)
{
    // GetFont indexes m_paths unchecked, so the case without any face has to be caught before
    // calling it.
    TTF_Font* font = HasFonts() ? GetFont(a_face, a_pointSize) : nullptr;
    return font ? TTF_FontHeight(font) : 0;
}

const RunTexture& FontCache::Render(const FontRun& a_run, int a_pointSize)
{
    const std::string key = Key(a_run.face, a_pointSize, a_run.text);
    if (auto it = m_textures.find(key); it != m_textures.end())
    {
        // Moving the node within the list keeps its iterator valid, so the stored age needs no
        // update.
        m_ages.splice(m_ages.begin(), m_ages, it->second.age);
        return it->second.run;
    }
    RunTexture run;
    TTF_Font* font = GetFont(a_run.face, a_pointSize);
    if (SDL_Surface* s =
            font ? TTF_RenderUTF8_Blended(font, a_run.text.c_str(), {255, 255, 255, 255}) : nullptr)
    {
        run.texture = SDL_CreateTextureFromSurface(m_renderer, s);
        if (run.texture)
        {
            SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
            run.width = s->w;
            run.height = s->h;
        }
        // The texture has its own copy of the pixels, so the surface goes whether or not the
        // texture was made.
        SDL_FreeSurface(s);
    }
    // A failure is cached too: it would fail again every frame.
    m_ages.push_front(key);
    // A failed run is 0 by 0: it adds no pixels but still counts towards c_maxTextures.
    m_texturePixels += static_cast<long long>(run.width) * run.height;
    // The reference survives Evict, because the newest entry stays and erasing others from an
    // unordered_map does not move it.
    const RunTexture& stored = (m_textures[key] = {run, m_ages.begin()}).run;
    Evict();
    return stored;
}

void FontCache::Evict()
{
    // The newest entry always stays: it is about to be drawn.
    while (m_ages.size() > 1 && (m_ages.size() > c_maxTextures || m_texturePixels > c_maxTexturePixels))
    {
        // The back of m_ages is the least recently used key. Map, list and pixel total must change
        // together, or later evictions would count wrongly.
        auto it = m_textures.find(m_ages.back());
        m_texturePixels -= static_cast<long long>(it->second.run.width) * it->second.run.height;
        if (it->second.run.texture) SDL_DestroyTexture(it->second.run.texture);
        m_textures.erase(it);
        m_ages.pop_back();
    }
}
