// Posed sprites: the art resampled once at the size, angle and mirroring it is drawn with, so the
// software renderer only copies pixels. Checked on small images whose every pixel is known.
#include "platform/sdl/SpriteTextures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int c_quarterTurn = SpritePose::c_angleSteps / 4;

struct SurfaceDeleter
{
    void operator()(SDL_Surface* a_s) const { SDL_FreeSurface(a_s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// ARGB8888 from rows of pixels.
Surface MakeImage(int a_w, int a_h, const std::vector<Uint32>& a_pixels)
{
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, a_w, a_h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < a_h; ++y)
        for (int x = 0; x < a_w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                a_pixels[y * a_w + x];
    return s;
}

Uint32 At(const SDL_Surface* a_s, int a_x, int a_y)
{
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a_s->pixels) + a_y * a_s->pitch)[a_x];
}

int Channel(Uint32 a_p, int a_shift)
{
    return static_cast<int>((a_p >> a_shift) & 0xff);
}

// Six opaque colours, 3 wide and 2 high: every pixel tells where it came from.
const std::vector<Uint32> c_sixColours = {0xffff0000, 0xff00ff00, 0xff0000ff,
                                          0xffffff00, 0xff00ffff, 0xffff00ff};

SpritePose Pose(int a_w, int a_h, int a_step = 0, bool a_mirrorU = false, bool a_mirrorV = false)
{
    SpritePose p;
    p.width = a_w;
    p.height = a_h;
    p.angleStep = a_step;
    p.mirrorU = a_mirrorU;
    p.mirrorV = a_mirrorV;
    return p;
}
} // namespace

// At its own size, unturned, mirrored or turned by quarters, every pixel is one source pixel exactly.
TEST(SpriteTextures, WholePixelPosesMoveSourcePixelsExactly)
{
    const Surface image = MakeImage(3, 2, c_sixColours);
    struct Case
    {
        const char* name;
        SpritePose pose;
        int width, height;
        // Source pixel shown at output (x, y).
        int (*sourceX)(int x, int y);
        int (*sourceY)(int x, int y);
    };
    const Case cases[] = {
        {"as is", Pose(3, 2), 3, 2, [](int x, int) { return x; }, [](int, int y) { return y; }},
        {"mirrored across u", Pose(3, 2, 0, true), 3, 2, [](int x, int) { return 2 - x; },
         [](int, int y) { return y; }},
        {"mirrored across v", Pose(3, 2, 0, false, true), 3, 2, [](int x, int) { return x; },
         [](int, int y) { return 1 - y; }},
        // Clockwise on screen: the top row ends up as the right-hand column, read downwards.
        {"quarter turn", Pose(3, 2, c_quarterTurn), 2, 3, [](int, int y) { return y; },
         [](int x, int) { return 1 - x; }},
        {"half turn", Pose(3, 2, 2 * c_quarterTurn), 3, 2, [](int x, int) { return 2 - x; },
         [](int, int y) { return 1 - y; }},
        {"three quarters", Pose(3, 2, 3 * c_quarterTurn), 2, 3, [](int, int y) { return 2 - y; },
         [](int x, int) { return x; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Surface out(SpriteTextures::Resample(image.get(), c.pose));
        ASSERT_TRUE(out);
        ASSERT_EQ(out->w, c.width);
        ASSERT_EQ(out->h, c.height);
        int w = 0, h = 0;
        SpriteTextures::GetPosedSize(c.pose, w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(At(out.get(), x, y), At(image.get(), c.sourceX(x, y), c.sourceY(x, y)))
                    << "at " << x << "," << y;
    }
}

// Shrinking averages what falls into a pixel instead of picking one texel: a fine checkerboard
// turns grey, not black or white.
TEST(SpriteTextures, ShrinkingAveragesInsteadOfPicking)
{
    std::vector<Uint32> board;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            board.push_back((x + y) % 2 ? 0xffffffff : 0xff000000);
    const Surface image = MakeImage(8, 8, board);
    const Surface out(SpriteTextures::Resample(image.get(), Pose(2, 2)));
    ASSERT_TRUE(out);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            const Uint32 p = At(out.get(), x, y);
            EXPECT_EQ(Channel(p, 24), 255);
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(Channel(p, shift), 128, 2) << "at " << x << "," << y;
        }
}

// Colour is weighted by coverage: opaque red pixels beside clear black ones fade out as red,
// never through dark red, however far it is enlarged or turned.
TEST(SpriteTextures, EdgesFadeWithoutDarkening)
{
    const Surface image = MakeImage(5, 1, {0x00000000, 0xffff0000, 0xffff0000, 0xffff0000, 0x00000000});
    for (const SpritePose& pose : {Pose(20, 4), Pose(15, 3, 15), Pose(40, 8, 40, true)})
    {
        const Surface out(SpriteTextures::Resample(image.get(), pose));
        ASSERT_TRUE(out);
        int partly = 0, full = 0;
        for (int y = 0; y < out->h; ++y)
            for (int x = 0; x < out->w; ++x)
            {
                const Uint32 p = At(out.get(), x, y);
                const int a = Channel(p, 24);
                if (a == 0) continue;
                partly += a < 255;
                full += a == 255;
                EXPECT_EQ(p & 0xffffff, 0xff0000u) << "alpha " << a << " at " << x << "," << y;
            }
        EXPECT_GT(partly, 0) << "the edge should fade";
        EXPECT_GT(full, 0);
    }
}

// A turned pose fills a larger box; outside the sprite's own rectangle it stays clear.
TEST(SpriteTextures, TurnedPoseIsClearOutsideTheSprite)
{
    const Surface image = MakeImage(1, 1, {0xff336699});
    struct Case
    {
        SpritePose pose;
        int width, height;
    };
    // 10 x 10 turned by 45 degrees needs 14.2: 16 keeps the centre on a pixel corner like 10's;
    // 9 x 5 by 30 degrees needs 10.3 x 8.8: 11 x 9 keeps it on a pixel's centre.
    const Case cases[] = {{Pose(10, 10, c_quarterTurn / 2), 16, 16}, {Pose(9, 5, c_quarterTurn / 3), 11, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pose.angleStep);
        const SpritePose pose = c.pose;
        const Surface out(SpriteTextures::Resample(image.get(), pose));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->w, c.width);
        EXPECT_EQ(out->h, c.height);
        for (const auto& [x, y] :
             {std::pair{0, 0}, {out->w - 1, 0}, {0, out->h - 1}, {out->w - 1, out->h - 1}})
            EXPECT_EQ(Channel(At(out.get(), x, y), 24), 0) << "corner " << x << "," << y;
        EXPECT_EQ(At(out.get(), out->w / 2, out->h / 2), 0xff336699u);
    }
}

TEST(SpriteTextures, EmptyPoseOrImageGivesNothing)
{
    const Surface image = MakeImage(1, 1, {0xffffffff});
    EXPECT_EQ(SpriteTextures::Resample(image.get(), Pose(0, 4)), nullptr);
    EXPECT_EQ(SpriteTextures::Resample(image.get(), Pose(4, -1)), nullptr);
    EXPECT_EQ(SpriteTextures::Resample(nullptr, Pose(4, 4)), nullptr);
}

// Through a software renderer: posed copies are made once per pose, lose their clear margins, and
// a name without art has none.
class SpriteTexturesCacheTest : public ::testing::Test
{
protected:
    fs::path dir;
    Surface target;
    SDL_Renderer* renderer = nullptr;

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("skirmora-sprites-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Characters");
        // 8 x 8, clear but for a 2 x 4 opaque block at (3, 1).
        std::vector<Uint32> pixels(64, 0);
        for (int y = 1; y < 5; ++y)
            for (int x = 3; x < 5; ++x)
                pixels[y * 8 + x] = 0xff20a040;
        const Surface art = MakeImage(8, 8, pixels);
        ASSERT_EQ(IMG_SavePNG(art.get(), (dir / "Characters" / "block.png").string().c_str()), 0);
        target.reset(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer = SDL_CreateSoftwareRenderer(target.get());
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override
    {
        if (renderer) SDL_DestroyRenderer(renderer);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TEST_F(SpriteTexturesCacheTest, PosesAreMadeOnceAndTrimmed)
{
    for (const bool surfaces : {false, true})
    {
        SCOPED_TRACE(surfaces ? "surfaces" : "textures");
        SpriteTextures sprites(renderer, dir.string());
        if (surfaces) sprites.UseSurfaces();
        EXPECT_EQ(sprites.GetPosed("missing", Pose(8, 8)), nullptr);
        const PosedSprite* twice = sprites.GetPosed("block", Pose(16, 16));
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(twice->texture != nullptr, !surfaces);
        EXPECT_EQ(twice->surface != nullptr, surfaces);
        // The block covers x 6..10 and y 2..10 at twice the size; bilinear fringes reach one further.
        EXPECT_EQ(twice->offsetX, 5);
        EXPECT_EQ(twice->offsetY, 1);
        EXPECT_EQ(twice->width, 6);
        EXPECT_EQ(twice->height, 10);
        EXPECT_FALSE(twice->opaque);
        const PosedSprite copy = *twice;
        const PosedSprite* again = sprites.GetPosed("block", Pose(16, 16));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->texture, copy.texture);
        EXPECT_EQ(again->surface, copy.surface);
        const PosedSprite* mirrored = sprites.GetPosed("block", Pose(16, 16, 0, true));
        ASSERT_NE(mirrored, nullptr);
        // Mirrored across u the block sits at 16 - 10 = 6 .. 10 as well: same box, other copy.
        EXPECT_NE(surfaces ? static_cast<void*>(mirrored->surface) : static_cast<void*>(mirrored->texture),
                  surfaces ? static_cast<void*>(copy.surface) : static_cast<void*>(copy.texture));
    }
}

// SDL copies a colour-modulated surface through its slowest path; a tint that stays is baked into
// a copy of its own instead, one that changes every frame (a fade) is left to the modulation.
TEST_F(SpriteTexturesCacheTest, SteadyTintsAreBakedIntoCopiesThatLookTheSame)
{
    SpriteTextures sprites(renderer, dir.string());
    sprites.UseSurfaces();
    const SpritePose pose = Pose(16, 16);
    const std::uint32_t tint = 0xc0408020, other = 0xc0408021;
    const PosedSprite plain = *sprites.GetPosed("block", pose);

    for (int i = 1; i <= 4 * SpriteTextures::c_tintStreak; ++i) // ends on the other tint
    {
        const PosedSprite* fading = sprites.GetPosed("block", pose, i % 2 ? tint : other);
        ASSERT_NE(fading, nullptr);
        EXPECT_FALSE(fading->tinted) << "call " << i;
        EXPECT_EQ(fading->surface, plain.surface) << "call " << i;
    }
    const PosedSprite* baked = nullptr;
    for (int i = 1; i <= SpriteTextures::c_tintStreak; ++i)
    {
        baked = sprites.GetPosed("block", pose, tint);
        ASSERT_NE(baked, nullptr);
        EXPECT_EQ(baked->tinted, i == SpriteTextures::c_tintStreak) << "call " << i;
    }
    const PosedSprite bakedCopy = *baked;
    EXPECT_NE(bakedCopy.surface, plain.surface);
    EXPECT_FALSE(bakedCopy.opaque);
    EXPECT_EQ(sprites.GetPosed("block", pose, tint)->surface, bakedCopy.surface);
    EXPECT_EQ(sprites.GetPosed("block", pose, SpriteTextures::c_noTint)->surface, plain.surface);
    EXPECT_EQ(sprites.GetPosed("block", pose)->surface, plain.surface);

    // The baked pixels are the posed copy's, tinted.
    ASSERT_EQ(bakedCopy.width, plain.width);
    ASSERT_EQ(bakedCopy.height, plain.height);
    Surface expected(
        SDL_CreateRGBSurfaceWithFormat(0, plain.width, plain.height, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_EQ(SDL_LockSurface(plain.surface), 0);
    ASSERT_EQ(SDL_LockSurface(bakedCopy.surface), 0);
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(expected->pixels) + y * expected->pitch)[x] =
                At(plain.surface, x, y);
    SpriteTextures::Tint(expected.get(), tint);
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            EXPECT_EQ(At(bakedCopy.surface, x, y), At(expected.get(), x, y)) << x << "," << y;
    SDL_UnlockSurface(bakedCopy.surface);
    SDL_UnlockSurface(plain.surface);

    // On the same background, the baked copy and the modulated one differ only by blending's rounding.
    Surface modulated(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    Surface fromBaked(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(modulated.get(), nullptr, 0xff336699);
    SDL_FillRect(fromBaked.get(), nullptr, 0xff336699);
    SDL_Rect at{plain.offsetX, plain.offsetY, plain.width, plain.height};
    SDL_SetSurfaceColorMod(plain.surface, 0x40, 0x80, 0x20);
    SDL_SetSurfaceAlphaMod(plain.surface, 0xc0);
    SDL_SetSurfaceBlendMode(plain.surface, SDL_BLENDMODE_BLEND);
    ASSERT_EQ(SDL_BlitSurface(plain.surface, nullptr, modulated.get(), &at), 0);
    at = {bakedCopy.offsetX, bakedCopy.offsetY, bakedCopy.width, bakedCopy.height};
    ASSERT_EQ(SDL_BlitSurface(bakedCopy.surface, nullptr, fromBaked.get(), &at), 0);
    int changed = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const Uint32 a = At(modulated.get(), x, y), b = At(fromBaked.get(), x, y);
            changed += a != 0xff336699;
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(Channel(a, shift), Channel(b, shift), 3) << x << "," << y;
        }
    EXPECT_GT(changed, 30); // the block was drawn at all
}

TEST(SpriteTextures, TintMultipliesEachChannelAsModulationDoes)
{
    const Surface image = MakeImage(4, 1, {0xff20a040, 0x80ffffff, 0x00ffffff, 0xffffffff});
    SpriteTextures::Tint(image.get(), 0xc0408020);
    // c * t / 255, rounded down: 0x20 * 0x40 / 255 = 8, 0xa0 * 0x80 / 255 = 80, 0x40 * 0x20 / 255 = 8.
    EXPECT_EQ(At(image.get(), 0, 0), 0xc0085008u);
    EXPECT_EQ(At(image.get(), 1, 0), 0x60408020u);
    EXPECT_EQ(At(image.get(), 2, 0), 0x00408020u);
    EXPECT_EQ(At(image.get(), 3, 0), 0xc0408020u);
}
