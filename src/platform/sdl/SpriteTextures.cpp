/*
 * Finds packaged art by sprite name, loads it on first use and keeps resampled copies at the exact
 * size and angle they are drawn. GetPosed loads the art, looks for a cached copy and, when there
 * is none, has Resample draw one that Insert trims and Remember files. Cached copies share one
 * pixel budget and one age list, from which Evict drops the least recently used. In surface mode a
 * tint that repeats gets a copy of its own, made from the untinted one. Art, once loaded, is kept
 * until the destructor runs.
 */
#include "platform/sdl/SpriteTextures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/Log.h"
#include "platform/ResourceFolder.h"

namespace
{
// Posed copies kept at most (12 MB): the largest battle uses about this many in its first 300 frames.
constexpr long long c_maxPosePixels = 3LL * 1024 * 1024;
// A pose that is clear all over counts zero pixels, so a run of such poses would never reach the
// pixel limit; this one bounds them.
constexpr size_t c_maxPoses = 4096;
// Samples per axis and output pixel are capped: beyond it, shrinking far merely aliases a little.
constexpr int c_maxSamples = 4;
constexpr float c_pi = 3.14159265358979f;

// The art premultiplied, with a border of repeated edge texels so bilinear reads need no clamping.
class PaddedImage
{
public:
    // Needs a non-empty ARGB8888 surface whose pixels can be read, so locked if it requires that.
    // Everything is copied here, and the surface is not needed afterwards.
    explicit PaddedImage(SDL_Surface* a_image) : m_width(a_image->w + 2), m_height(a_image->h + 2)
    {
        m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
        for (int y = 0; y < m_height; ++y)
        {
            // Clamping repeats the edge rows and, below, the edge columns: for art 4 texels wide,
            // padded columns 0 to 5 read art columns 0, 0, 1, 2, 3, 3.
            const int sy = std::clamp(y - 1, 0, a_image->h - 1);
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a_image->pixels) +
                                                              sy * a_image->pitch);
            for (int x = 0; x < m_width; ++x)
            {
                const Uint32 p = row[std::clamp(x - 1, 0, a_image->w - 1)];
                const Uint32 a = p >> 24;
                // Scaling colour by alpha keeps the hidden colour of clear texels out of the
                // blend. The +127 rounds to nearest.
                auto pre = [a](Uint32 a_c) { return (a_c * a + 127) / 255; };
                m_pixels[static_cast<size_t>(y * m_width + x)] = {pre((p >> 16) & 0xff), pre((p >> 8) & 0xff),
                                                                  pre(p & 0xff), a};
            }
        }
    }

    // Where a texture coordinate in [0, 1] falls: the padded texel left of (or above) it and the
    // weight of the next one, in 1/256.
    struct Tap
    {
        int index;
        Uint32 weight;
    };
    // For 4 texels, a_t = 0.375 is the centre of art texel 1: 0.375 * 4 + 0.5 = 2, so padded index
    // 2 with weight 0. At a_t = 1 the position is 4.5, halfway between the last texel and its
    // border copy, which are equal.
    static Tap Locate(float a_t, int a_size)
    {
        // Texel centres sit at half-texel positions, +1 for the border; the offset keeps it positive
        // for the division. Positions round to 1/256 texel, so texel centres are hit exactly.
        const int p = static_cast<int>((a_t * static_cast<float>(a_size) + 0.5f) * 256.0f + 0.5f) + 256 * 256;
        // Capping the index at a_size keeps the next texel, at most a_size + 1, inside the padded
        // image, since AddSample reads it even when its weight is 0.
        return {std::min(p / 256 - 256, a_size), static_cast<Uint32>(p % 256)};
    }
    Tap LocateU(float a_u) const { return Locate(a_u, m_width - 2); }
    Tap LocateV(float a_v) const { return Locate(a_v, m_height - 2); }

    // Bilinear between four texels, added to a_sum in 1/256 steps of a channel.
    void AddSample(const Tap& a_x, const Tap& a_y, Uint32* a_sum) const
    {
        const Texel* p = &m_pixels[static_cast<size_t>(a_y.index * m_width + a_x.index)];
        const Texel& p00 = p[0];
        const Texel& p10 = p[1];
        const Texel& p01 = p[m_width];
        const Texel& p11 = p[m_width + 1];
        const Uint32 tx = a_x.weight, ty = a_y.weight;
        // The four weights add up to 65536, so a channel reaches at most 255 * 65536, which fits
        // in 32 bits. After the division by 256, one sample adds at most 65280 to the sum.
        const Uint32 w00 = (256 - tx) * (256 - ty), w10 = tx * (256 - ty), w01 = (256 - tx) * ty,
                     w11 = tx * ty;
        for (int c = 0; c < 4; ++c)
            a_sum[c] += (p00.c[c] * w00 + p10.c[c] * w10 + p01.c[c] * w01 + p11.c[c] * w11 + 128) / 256;
    }
    // For turned sprites, where u and v both change from sample to sample and no tap can be reused
    // along a row or column.
    void AddSample(float a_u, float a_v, Uint32* a_sum) const
    {
        AddSample(LocateU(a_u), LocateV(a_v), a_sum);
    }

private:
    // Channels are held as 32-bit values so that AddSample can multiply them by its weights
    // without widening first.
    struct Texel
    {
        Uint32 c[4]; // premultiplied r, g, b and alpha
    };
    int m_width, m_height;
    std::vector<Texel> m_pixels;
};
} // namespace

// Only the paths are gathered here; no image is opened until Load asks for it. Should a name come
// up twice, emplace keeps the first path.
SpriteTextures::SpriteTextures(SDL_Renderer* a_renderer, const std::string& a_assetDir)
    : m_renderer(a_renderer)
{
    for (const auto& [name, relative] : ResourceFolder::FindSprites(a_assetDir, "SpriteTextures"))
        m_files.emplace(name, (std::filesystem::path(a_assetDir) / relative).string());
}

// SDL destroys a renderer's textures along with it, so this object has to go before the renderer
// it was given.
SpriteTextures::~SpriteTextures()
{
    for (auto& [key, cached] : m_poses)
    {
        if (cached.posed.texture) SDL_DestroyTexture(cached.posed.texture);
        if (cached.posed.surface) SDL_FreeSurface(cached.posed.surface);
    }
    for (auto& [name, art] : m_loaded)
    {
        if (art.texture) SDL_DestroyTexture(art.texture);
        if (art.image) SDL_FreeSurface(art.image);
    }
}

// Returns the art only if its texture exists. The pointer stays good while other sprites load,
// because an unordered_map does not move its elements when it grows; PoseKey relies on that to
// identify art by address.
SpriteTextures::Art* SpriteTextures::Load(const std::string& a_sprite)
{
    if (auto it = m_loaded.find(a_sprite); it != m_loaded.end())
        return it->second.texture ? &it->second : nullptr;
    // The entry is made before anything can fail, so an unknown name or a broken file is
    // remembered as art without a texture, and later calls neither touch the disk nor log again.
    Art& art = m_loaded[a_sprite];
    auto file = m_files.find(a_sprite);
    if (file == m_files.end()) return nullptr;
    SDL_Surface* loaded = IMG_Load(file->second.c_str());
    if (loaded)
    {
        // One fixed format lets the posing code read each pixel as a 32-bit ARGB value.
        art.image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    if (art.image) art.texture = SDL_CreateTextureFromSurface(m_renderer, art.image);
    if (!art.texture)
    {
        // Texture and image are kept together or not at all: if only the texture failed, the image
        // is freed too and its pointer cleared, so the destructor does not free it again.
        Log::Warning("SpriteTextures: cannot load " + file->second + ": " + IMG_GetError());
        if (art.image) SDL_FreeSurface(art.image);
        art.image = nullptr;
        return nullptr;
    }
    SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_BLEND);
    return &art;
}

// The texture has the art's full size and remains owned here; callers must not destroy it.
SDL_Texture* SpriteTextures::Get(const std::string& a_sprite)
{
    const Art* art = Load(a_sprite);
    return art ? art->texture : nullptr;
}

// Mixes every field that the equality of PoseKey compares. Multiplying between fields makes their
// order count, so 20 x 30 and 30 x 20 do not simply cancel to the same value.
size_t SpriteTextures::PoseKeyHash::operator()(const PoseKey& a_key) const
{
    const SpritePose& p = a_key.pose;
    size_t h = std::hash<const void*>()(a_key.art);
    for (const int v : {p.width, p.height, p.angleStep, p.mirrorU ? 1 : 0, p.mirrorV ? 1 : 0})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h * 1000003u ^ a_key.tint;
}

// Tries the baked copy first, then the untinted one, which is made if missing. With c_tintStreak
// at 3, the first two requests for a tint get the untinted copy, the third bakes, and the fourth
// finds the baked copy at once.
const PosedSprite* SpriteTextures::GetPosed(const std::string& a_sprite, const SpritePose& a_pose,
                                            std::uint32_t a_tint)
{
    Art* art = Load(a_sprite);
    if (!art || a_pose.width <= 0 || a_pose.height <= 0) return nullptr;
    const bool bakes = m_useSurfaces && a_tint != c_noTint;
    const PoseKey key{art, a_pose, a_tint};
    if (CachedPose* baked = bakes ? Find(key) : nullptr) return &baked->posed;
    const PoseKey plainKey{art, a_pose};
    CachedPose* base = Find(plainKey);
    if (!base) base = Insert(plainKey, Resample(art->image, a_pose));
    if (!base || !bakes) return base ? &base->posed : nullptr;
    // A different tint starts again at 1. Requests without a tint have already returned, and those
    // served by a baked copy never get here, so neither disturbs the count.
    base->streak = base->streakTint == a_tint ? base->streak + 1 : 1;
    base->streakTint = a_tint;
    const PosedSprite& plain = base->posed;
    if (base->streak < c_tintStreak) return &plain;
    // From the posed copy, not from the art: a tint that moves on every few frames costs a copy
    // each time, not a resampling.
    PosedSprite posed = plain;
    posed.tinted = true;
    // Full coverage survives only a tint whose own alpha is 255; otherwise the copy has to be
    // blended.
    posed.opaque = plain.opaque && a_tint >> 24 == 0xff;
    if (plain.surface)
    {
        posed.surface =
            SDL_CreateRGBSurfaceWithFormat(0, plain.width, plain.height, 32, SDL_PIXELFORMAT_ARGB8888);
        // Locking gives the run-length coded copy's pixels back as they were.
        if (!posed.surface || SDL_LockSurface(plain.surface) != 0)
        {
            // Falling back to the untinted copy still draws correctly, as its tinted flag is false
            // and the caller modulates. The streak stays at or above the threshold, so the next
            // request tries to bake again.
            if (posed.surface) SDL_FreeSurface(posed.surface);
            return &plain;
        }
        // Copied row by row because the two surfaces may have different pitches.
        for (int y = 0; y < plain.height; ++y)
            std::memcpy(static_cast<Uint8*>(posed.surface->pixels) + y * posed.surface->pitch,
                        static_cast<const Uint8*>(plain.surface->pixels) + y * plain.surface->pitch,
                        static_cast<std::size_t>(plain.width) * 4);
        SDL_UnlockSurface(plain.surface);
        // Tint writes to the pixels directly, so it has to come before run-length coding is turned
        // on; a coded surface may only be touched while locked.
        Tint(posed.surface, a_tint);
        SDL_SetSurfaceRLE(posed.surface, 1);
        SDL_SetSurfaceBlendMode(posed.surface, posed.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    return &Remember(key, posed)->posed;
}

// The surface must not need locking. A channel of 200 under a tint of 128 becomes 200 * 128 / 255
// = 100, and a tint channel of 255 leaves its channel unchanged.
void SpriteTextures::Tint(SDL_Surface* a_image, std::uint32_t a_tint)
{
    const Uint32 ta = a_tint >> 24, tr = (a_tint >> 16) & 0xff, tg = (a_tint >> 8) & 0xff, tb = a_tint & 0xff;
    for (int y = 0; y < a_image->h; ++y)
    {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(a_image->pixels) + y * a_image->pitch);
        for (int x = 0; x < a_image->w; ++x)
        {
            const Uint32 p = row[x];
            row[x] = ((p >> 24) * ta / 255) << 24 | ((p >> 16 & 0xff) * tr / 255) << 16 |
                     ((p >> 8 & 0xff) * tg / 255) << 8 | (p & 0xff) * tb / 255;
        }
    }
}

// Frees a_image on every path, including failure. On nullptr nothing has been cached, so the next
// request resamples again.
SpriteTextures::CachedPose* SpriteTextures::Insert(const PoseKey& a_key, SDL_Surface* a_image)
{
    SDL_Surface* image = a_image;
    if (!image) return nullptr;
    // Clear margins would still be read pixel by pixel on every copy: cut them off.
    int x0 = image->w, x1 = 0, y0 = image->h, y1 = 0;
    // Judged over the whole image: a single pixel below full alpha, even in a margin about to be
    // cut, means the copy is blended.
    bool opaque = true;
    for (int y = 0; y < image->h; ++y)
    {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < image->w; ++x)
        {
            const Uint32 alpha = row[x] >> 24;
            opaque = opaque && alpha == 0xff;
            if (alpha == 0) continue;
            x0 = std::min(x0, x);
            // The right and bottom bounds are exclusive: visible columns 3 to 6 give x0 = 3, x1 =
            // 7 and a width of 4. With nothing visible, x1 stays 0 and x0 stays at the image
            // width.
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    PosedSprite posed;
    posed.opaque = opaque;
    // Clear all over: no texture, but remembered as such.
    if (x1 > x0)
    {
        posed.offsetX = x0;
        posed.offsetY = y0;
        posed.width = x1 - x0;
        posed.height = y1 - y0;
        // This surface only views the pixels of image and copies none, so image must outlive it
        // and is freed last.
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
            static_cast<Uint8*>(image->pixels) + y0 * image->pitch + x0 * 4, posed.width, posed.height, 32,
            image->pitch, SDL_PIXELFORMAT_ARGB8888);
        if (part && m_useSurfaces)
        {
            posed.surface =
                SDL_CreateRGBSurfaceWithFormat(0, posed.width, posed.height, 32, SDL_PIXELFORMAT_ARGB8888);
            // Surfaces with alpha blend by default, which would darken part-covered colours
            // against the empty target; without blending, colour and alpha are copied as they are.
            SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
            if (posed.surface && SDL_BlitSurface(part, nullptr, posed.surface, nullptr) != 0)
            {
                SDL_FreeSurface(posed.surface);
                posed.surface = nullptr;
            }
            if (posed.surface)
            {
                SDL_SetSurfaceRLE(posed.surface, 1);
                SDL_SetSurfaceBlendMode(posed.surface,
                                        posed.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            }
        }
        else if (part)
        {
            posed.texture = SDL_CreateTextureFromSurface(m_renderer, part);
            if (posed.texture)
                SDL_SetTextureBlendMode(posed.texture,
                                        posed.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        if (part) SDL_FreeSurface(part);
        if (!posed.texture && !posed.surface)
        {
            SDL_FreeSurface(image);
            return nullptr;
        }
    }
    SDL_FreeSurface(image);
    return Remember(a_key, posed);
}

SpriteTextures::CachedPose* SpriteTextures::Find(const PoseKey& a_key)
{
    auto it = m_poses.find(a_key);
    if (it == m_poses.end()) return nullptr;
    // Splicing moves the list node without copying it, so the stored age iterator stays valid.
    m_poseAges.splice(m_poseAges.begin(), m_poseAges, it->second.age);
    return &it->second;
}

// The key must not be cached yet, or it would get a second age entry and its pixels would be
// counted twice; GetPosed calls this only after Find has failed.
SpriteTextures::CachedPose* SpriteTextures::Remember(const PoseKey& a_key, const PosedSprite& a_posed)
{
    m_posePixels += static_cast<long long>(a_posed.width) * a_posed.height;
    m_poseAges.push_front(a_key);
    // Neither a rehash nor the erasing of other entries moves this element, so the reference still
    // holds after Evict.
    CachedPose& cached = m_poses[a_key];
    cached = {a_posed, m_poseAges.begin()};
    Evict(); // never the newest
    return &cached;
}

void SpriteTextures::Evict()
{
    // The newest entry always stays: it is the one about to be drawn.
    while (m_poseAges.size() > 1 && (m_posePixels > c_maxPosePixels || m_poses.size() > c_maxPoses))
    {
        // The key is read from the list node, so the node is popped only after the map entry is
        // gone.
        auto it = m_poses.find(m_poseAges.back());
        m_posePixels -= static_cast<long long>(it->second.posed.width) * it->second.posed.height;
        if (it->second.posed.texture) SDL_DestroyTexture(it->second.posed.texture);
        if (it->second.posed.surface) SDL_FreeSurface(it->second.posed.surface);
        m_poses.erase(it);
        m_poseAges.pop_back();
    }
}

// A 100 x 40 pose at step 15 (30 degrees) spans 100 * 0.866 + 40 * 0.5 = 106.6 by 84.6 pixels,
// rounded up to 107 x 85 and then to 108 x 86 to stay even like the original.
void SpriteTextures::GetPosedSize(const SpritePose& a_pose, int& a_width, int& a_height)
{
    a_width = a_pose.width;
    a_height = a_pose.height;
    if (a_pose.angleStep % (SpritePose::c_angleSteps / 2) == 0) return;
    const float angle = static_cast<float>(a_pose.angleStep) * SpritePose::c_angleStepDegrees * c_pi / 180.0f;
    const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    const float w = static_cast<float>(a_pose.width), h = static_cast<float>(a_pose.height);
    // Odd or even like the unturned size keeps the centre on the same kind of pixel position.
    auto fit = [](float a_extent, int a_parity)
    {
        // The small allowance keeps a rounding error just above a whole number from adding a
        // pixel.
        int n = static_cast<int>(std::ceil(a_extent - 1e-3f));
        if ((n - a_parity) % 2 != 0) ++n;
        return std::max(1, n);
    };
    // Quarter turns swap the sides exactly, with no rounding or parity step.
    if (a_pose.angleStep % (SpritePose::c_angleSteps / 4) == 0)
    {
        a_width = a_pose.height;
        a_height = a_pose.width;
        return;
    }
    a_width = fit(w * c + h * s, a_pose.width % 2);
    a_height = fit(w * s + h * c, a_pose.height % 2);
}

// Works backwards: for each output pixel it finds the matching points in the art and averages
// them. The caller owns the result, and a_image is left to its owner.
SDL_Surface* SpriteTextures::Resample(SDL_Surface* a_image, const SpritePose& a_pose)
{
    if (!a_image || a_image->w <= 0 || a_image->h <= 0 || a_pose.width <= 0 || a_pose.height <= 0)
        return nullptr;
    SDL_Surface* source = a_image->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? a_image
                              : SDL_ConvertSurfaceFormat(a_image, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!source) return nullptr;
    int outW = 0, outH = 0;
    GetPosedSize(a_pose, outW, outH);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
    {
        if (source != a_image) SDL_FreeSurface(source);
        return nullptr;
    }
    SDL_LockSurface(source);
    const PaddedImage padded(source);
    SDL_UnlockSurface(source);
    const float angle = static_cast<float>(a_pose.angleStep) * SpritePose::c_angleStepDegrees * c_pi / 180.0f;
    // Exact for quarter turns, so unturned art stays exactly axis-aligned.
    static constexpr float c_quarterCos[4] = {1, 0, -1, 0};
    const int quarterSteps = SpritePose::c_angleSteps / 4;
    const bool quarter = a_pose.angleStep % quarterSteps == 0;
    // The step must not be negative, as q indexes the table. The sine is the cosine one quarter
    // earlier: q = 1 reads entry 0, which is 1. Exact zeros here are what the test of s against 0
    // below depends on.
    const int q = a_pose.angleStep / quarterSteps % 4;
    const float c = quarter ? c_quarterCos[q] : std::cos(angle);
    const float s = quarter ? c_quarterCos[(q + 3) % 4] : std::sin(angle);
    const float w = static_cast<float>(a_pose.width), h = static_cast<float>(a_pose.height);
    // Art 200 texels wide drawn 80 pixels wide needs 2.5 texels a pixel, so 3 samples; enlarging
    // takes 1.
    const int samplesX =
        std::clamp(static_cast<int>(std::ceil(static_cast<float>(source->w) / w)), 1, c_maxSamples);
    const int samplesY =
        std::clamp(static_cast<int>(std::ceil(static_cast<float>(source->h) / h)), 1, c_maxSamples);
    const Uint32 samples = static_cast<Uint32>(samplesX * samplesY);
    const float halfW = static_cast<float>(outW) / 2, halfH = static_cast<float>(outH) / 2;
    // Texture coordinates are affine in the screen position; mirroring flips their direction.
    const float uSign = a_pose.mirrorU ? -1.0f : 1.0f, vSign = a_pose.mirrorV ? -1.0f : 1.0f;
    // These undo the turn. At a quarter turn c = 0 and s = 1, so u grows down the screen and the
    // sprite's right side ends up at the bottom, which is clockwise.
    const float dudx = uSign * c / w, dudy = uSign * s / w;
    const float dvdx = -vSign * s / h, dvdy = vSign * c / h;
    // Back to straight alpha: colour over coverage.
    auto finish = [samples](const Uint32* a_sum) -> Uint32
    {
        // Avoids dividing by zero and leaves a fully clear pixel as 0, which Insert can trim.
        if (a_sum[3] == 0) return 0;
        const float k = 255.0f / static_cast<float>(a_sum[3]);
        auto channel = [k](Uint32 a_v)
        { return std::min<Uint32>(255, static_cast<Uint32>(static_cast<float>(a_v) * k + 0.5f)); };
        // Divides by all samples, including those skipped outside the sprite. With 2 of 4 on
        // opaque art, (130560 + 512) / 1024 gives alpha 128, while the colour keeps its full
        // strength.
        const Uint32 alpha = std::min<Uint32>(255, (a_sum[3] + samples * 128) / (samples * 256));
        return alpha << 24 | channel(a_sum[0]) << 16 | channel(a_sum[1]) << 8 | channel(a_sum[2]);
    };
    // Distance of a sample from the image centre, in pixels. With two samples in a 10-pixel row,
    // pixel 0 is sampled at -4.75 and -4.25.
    auto offset = [](int a_pixel, int a_sample, int a_samples, float a_half)
    {
        return static_cast<float>(a_pixel) +
               (static_cast<float>(a_sample) + 0.5f) / static_cast<float>(a_samples) - a_half;
    };
    if (s == 0)
    {
        // Unturned (or half a turn): u follows x alone and v y alone, so the taps are worked out
        // once per column and row, and every sample lies inside the sprite.
        std::vector<PaddedImage::Tap> columns, rows;
        for (int x = 0; x < outW; ++x)
            for (int sx = 0; sx < samplesX; ++sx)
                columns.push_back(padded.LocateU(0.5f + offset(x, sx, samplesX, halfW) * dudx));
        for (int y = 0; y < outH; ++y)
            for (int sy = 0; sy < samplesY; ++sy)
                rows.push_back(padded.LocateV(0.5f + offset(y, sy, samplesY, halfH) * dvdy));
        for (int y = 0; y < outH; ++y)
        {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            for (int x = 0; x < outW; ++x)
            {
                Uint32 sum[4] = {0, 0, 0, 0};
                for (int sy = 0; sy < samplesY; ++sy)
                    for (int sx = 0; sx < samplesX; ++sx)
                        padded.AddSample(columns[static_cast<size_t>(x * samplesX + sx)],
                                         rows[static_cast<size_t>(y * samplesY + sy)], sum);
                row[x] = finish(sum);
            }
        }
    }
    else
        for (int y = 0; y < outH; ++y)
        {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            for (int x = 0; x < outW; ++x)
            {
                Uint32 sum[4] = {0, 0, 0, 0};
                for (int sy = 0; sy < samplesY; ++sy)
                    for (int sx = 0; sx < samplesX; ++sx)
                    {
                        // Offset from the centre on screen, into the sprite's own axes.
                        const float dx = offset(x, sx, samplesX, halfW), dy = offset(y, sy, samplesY, halfH);
                        const float u = 0.5f + dx * dudx + dy * dudy, v = 0.5f + dx * dvdx + dy * dvdy;
                        // Skipped samples add nothing but still count in the average, which
                        // softens turned edges. The test also keeps the taps inside the padded
                        // image.
                        if (u < 0 || u > 1 || v < 0 || v > 1) continue;
                        padded.AddSample(u, v, sum);
                    }
                row[x] = finish(sum);
            }
        }
    if (source != a_image) SDL_FreeSurface(source);
    return out;
}
