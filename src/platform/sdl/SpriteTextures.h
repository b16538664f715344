// The packaged art by sprite name: every PNG under the asset folder, whatever its sub-folder, named
// after its file (".../Characters/chars_heads_12.png" is "chars_heads_12"). Loaded on first use.
//
// SDL's software renderer scales, turns and filters pixel by pixel on every draw, about 70 µs for a
// character part. So the art can also be had posed: resampled once at the pixel size and angle it
// is drawn at, after which every frame only copies it 1:1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

// How a sprite stands on screen: its own width and height in pixels (before turning), turned
// clockwise (y down) by a_angleStep * c_angleStepDegrees, its texture read mirrored across u or v.
struct SpritePose
{
    static constexpr float c_angleStepDegrees = 2.0f;
    static constexpr int c_angleSteps = 180;

    int width = 0;
    int height = 0;
    int angleStep = 0; // 0 .. c_angleSteps - 1
    bool mirrorU = false;
    bool mirrorV = false;
    bool operator==(const SpritePose&) const = default;
};

struct PosedSprite
{
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr; // instead of the texture, with UseSurfaces
    // The turned image's box (see GetPosedSize) less its clear margins: the texture covers
    // width x height pixels from (offsetX, offsetY) of the box.
    int offsetX = 0;
    int offsetY = 0;
    int width = 0;
    int height = 0;
    bool opaque = false; // every pixel fully covered: copying needs no blending
    bool tinted = false; // the tint asked for is in the pixels: copy without modulating
};

class SpriteTextures
{
public:
    SpriteTextures(SDL_Renderer* a_renderer, const std::string& a_assetDir);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // nullptr when no art is packaged for the name (the renderer then draws a tinted rectangle).
    SDL_Texture* Get(const std::string& a_sprite);
    // nullptr when there is no art; valid until the next call. a_tint (0xAARRGGBB) is the colour
    // it is drawn with, multiplied into every pixel. With UseSurfaces, a
    // tint asked for c_tintStreak times in a row for a pose is baked into a copy of its own
    // (tinted set): SDL copies a modulated surface pixel by pixel through its slowest path,
    // while a plain one keeps its run-length coding. A tint that changes every frame (a fade)
    // gets the untinted copy, for the caller to modulate.
    const PosedSprite* GetPosed(const std::string& a_sprite, const SpritePose& a_pose,
                                std::uint32_t a_tint = c_noTint);
    static constexpr std::uint32_t c_noTint = 0xffffffff;
    static constexpr int c_tintStreak = 3;
    // Posed copies from now on as run-length coded surfaces, for copying straight onto a software
    // canvas: clear runs are skipped and opaque ones copied whole instead of blended pixel by pixel.
    void UseSurfaces() { m_useSurfaces = true; }

    // a_image (any format) resampled into a new ARGB8888 surface, straight alpha: bilinear when
    // enlarging, averaged over several samples a pixel when shrinking, colours weighted by their
    // coverage so edges do not darken. Outside the sprite's own rectangle everything is clear.
    // nullptr for an empty pose.
    static SDL_Surface* Resample(SDL_Surface* a_image, const SpritePose& a_pose);
    // Multiplies every pixel of a_image (ARGB8888) by a_tint, channel by channel, as SDL's
    // colour and alpha modulation does: c * t / 255, rounded down.
    static void Tint(SDL_Surface* a_image, std::uint32_t a_tint);
    // Bounding box of the turned pose, in pixels; the image's centre is the box's centre.
    static void GetPosedSize(const SpritePose& a_pose, int& a_width, int& a_height);

private:
    struct Art
    {
        SDL_Texture* texture = nullptr;
        SDL_Surface* image = nullptr; // ARGB8888, for posing
    };
    struct PoseKey
    {
        const Art* art;
        SpritePose pose;
        std::uint32_t tint = c_noTint;
        bool operator==(const PoseKey&) const = default;
    };
    struct PoseKeyHash
    {
        size_t operator()(const PoseKey& a_key) const;
    };
    struct CachedPose
    {
        PosedSprite posed;
        std::list<PoseKey>::iterator age;
        // Of an untinted copy: the tint last asked for and how many times in a row.
        std::uint32_t streakTint = c_noTint;
        int streak = 0;
    };

    Art* Load(const std::string& a_sprite);
    // The cached copy of a_key, now the most recently used; nullptr when there is none.
    CachedPose* Find(const PoseKey& a_key);
    // Caches a_image (taken over) as the copy of a_key, its clear margins cut off.
    CachedPose* Insert(const PoseKey& a_key, SDL_Surface* a_image);
    // Caches a_posed (its texture or surface taken over) as the copy of a_key.
    CachedPose* Remember(const PoseKey& a_key, const PosedSprite& a_posed);
    void Evict();

    SDL_Renderer* m_renderer;
    std::unordered_map<std::string, std::string> m_files; // sprite name -> PNG path
    std::unordered_map<std::string, Art> m_loaded;        // no texture: the file would not load
    std::unordered_map<PoseKey, CachedPose, PoseKeyHash> m_poses;
    std::list<PoseKey> m_poseAges; // most recently used first
    long long m_posePixels = 0;
    bool m_useSurfaces = false;
};
