// Headless screenshots through SDL's offscreen driver: the picture is the scene as it stands at the
// screenshot, at the headless screen size, while frames stay headless.
#include "platform/sdl/OffscreenWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Camera.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/SpriteView.h"

namespace fs = std::filesystem;

namespace
{
constexpr int c_width = 90;
constexpr int c_height = 160;

// Starts and stops the video subsystem once under the offscreen driver, so that a test can skip on
// an SDL built without it and not fail.
bool OffscreenDriverStarts()
{
    // Override priority makes this hint win over a driver set in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The hint is global to SDL; left set, it would also decide the driver of later video starts
    // in this process.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return started;
}

struct Rgb
{
    // A colour byte is 0 to 255, so the -1 that PixelAt returns for an unreadable picture matches
    // no expected colour.
    int r = -1, g = -1, b = -1;
    bool operator==(const Rgb&) const = default;
};

// Builds a small scene for each test: a camera with a blue background and a red box. The engine
// owns the window and the scene, so the raw pointers here are valid only until TearDown resets the
// engine.
class OffscreenWindowTest : public ::testing::Test
{
protected:
    fs::path dir;
    std::unique_ptr<Engine> engine;
    OffscreenWindow* window = nullptr;
    SpriteView* box = nullptr;

    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("skirmora-offscreen-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        auto w = std::make_unique<OffscreenWindow>(c_width, c_height, "");
        // Taken before the move below, after which w is empty and the engine holds the window.
        window = w.get();
        engine = std::make_unique<Engine>(std::move(w), Services::Headless());
        Scene& scene = engine->GetScene();
        SceneObject* cam = scene.CreateObject("camera");
        cam->SetPosition({0, 0, -10});
        Camera* camera = cam->AddComponent<Camera>();
        camera->m_background = {0, 0, 1, 1};
        // No art by that name: drawn as a rectangle of its tint, half the screen's height.
        SceneObject* o = scene.CreateObject("box");
        box = o->AddComponent<SpriteView>();
        box->m_sprite = "test_untextured";
        box->m_size = {2, 5};
        box->m_color = {1, 0, 0, 1};
    }
    void TearDown() override
    {
        // The engine goes first, and the window with it, before the folder they may have written
        // to is removed.
        engine.reset();
        fs::remove_all(dir);
    }

    // The pixel at a fraction of the picture's width and height (from the top left).
    static Rgb PixelAt(const fs::path& a_png, float a_fx, float a_fy, int* a_w = nullptr, int* a_h = nullptr)
    {
        SDL_Surface* loaded = IMG_Load(a_png.c_str());
        if (!loaded) return {};
        // A PNG may load in various pixel layouts; RGB24 fixes it at three bytes per pixel in the
        // order red, green, blue, which the address below relies on.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
        if (!rgb) return {};
        // The size is written only once the picture has been read, so a caller's zeros stay when
        // loading fails.
        if (a_w) *a_w = rgb->w;
        if (a_h) *a_h = rgb->h;
        // The product is cut down to a whole pixel: 0.5 of 90 columns is column 45. Fractions must
        // stay below 1, as 1.0 would give column 90, one past the last.
        const int x = static_cast<int>(a_fx * static_cast<float>(rgb->w));
        const int y = static_cast<int>(a_fy * static_cast<float>(rgb->h));
        // Rows lie pitch bytes apart, which can be more than width * 3 because of padding, so the
        // row offset must not be worked out from the width.
        const auto* p = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
        Rgb out{p[0], p[1], p[2]};
        SDL_FreeSurface(rgb);
        return out;
    }
};

TEST_F(OffscreenWindowTest, NothingDrawnYetIsAnErrorAndWritesNoFile)
{
    std::string error;
    // No Frame() has run before this call, unlike in the tests that expect a picture. The refusal
    // has to give a reason as well as return false.
    EXPECT_FALSE(window->Screenshot((dir / "early.png").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir / "early.png"));
}

TEST_F(OffscreenWindowTest, TheShotShowsTheSceneAsItIsNowAtTheHeadlessSize)
{
    if (!OffscreenDriverStarts()) GTEST_SKIP() << "this SDL has no offscreen video driver";
    ASSERT_TRUE(engine->Frame());
    EXPECT_TRUE(window->IsHeadless()) << "frames stay fixed-step and scripts still end the run";
    std::string error;
    const fs::path first = dir / "first.png";
    ASSERT_TRUE(window->Screenshot(first.string(), error)) << error;
    int w = 0, h = 0;
    EXPECT_EQ(PixelAt(first, 0.5f, 0.5f, &w, &h), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(first, 0.05f, 0.05f), (Rgb{0, 0, 255})) << "the camera's background";
    EXPECT_EQ(w, c_width);
    EXPECT_EQ(h, c_height);

    // The second shot follows the scene: no picture is kept from the first.
    box->m_color = {0, 1, 0, 1};
    // Five units are half the picture, so 2.5 units are a quarter of it: the box moves from the
    // middle to the top half, and the point 0.4 down still lies on it, now in green.
    box->GetObject().SetPosition({0, 2.5f, 0});
    ASSERT_TRUE(engine->Frame());
    const fs::path second = dir / "second.png";
    ASSERT_TRUE(window->Screenshot(second.string(), error)) << error;
    EXPECT_EQ(PixelAt(second, 0.5f, 0.4f), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(second, 0.5f, 0.8f), (Rgb{0, 0, 255})) << "the box moved up, off this point";
}
// The vignette darkens towards the edges, most in the corners (by about four fifths), evenly in
// every channel and symmetrically, and leaves the middle of the picture as it was.
TEST_F(OffscreenWindowTest, TheVignetteDarkensTheEdgesAndLeavesTheMiddle)
{
    if (!OffscreenDriverStarts()) GTEST_SKIP() << "this SDL has no offscreen video driver";
    // The fixture keeps no pointer to the camera it made, so it is looked up in the scene.
    Camera* camera = engine->GetScene().FindComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    camera->m_background = {1, 1, 1, 1};
    camera->m_vignette = true;
    // A white box on a white background gives an evenly white picture, so any darker pixel comes
    // from the vignette.
    box->m_color = {1, 1, 1, 1};
    ASSERT_TRUE(engine->Frame());
    std::string error;
    const fs::path shot = dir / "vignette.png";
    ASSERT_TRUE(window->Screenshot(shot.string(), error)) << error;

    EXPECT_EQ(PixelAt(shot, 0.5f, 0.5f), (Rgb{255, 255, 255}));
    // Picks the last column or row without leaving the picture: 0.9999 * 90 is 89.99, so column
    // 89, and 0.9999 * 160 is 159.98, so row 159.
    const float last = 0.9999f;
    const Rgb corner = PixelAt(shot, 0, 0);
    EXPECT_EQ(corner.r, corner.g);
    EXPECT_EQ(corner.g, corner.b);
    // Darkening by four fifths leaves 255 / 5 = 51; the limits allow some rounding and tuning
    // around that.
    EXPECT_GE(corner.r, 40);
    EXPECT_LE(corner.r, 65);
    for (const auto& [fx, fy] : {std::pair{last, 0.0f}, {0.0f, last}, {last, last}})
        EXPECT_EQ(PixelAt(shot, fx, fy), corner) << fx << "," << fy;
    const Rgb side = PixelAt(shot, 0, 0.5f);
    EXPECT_EQ(side, PixelAt(shot, last, 0.5f));
    // The middle of an edge must lie clearly between corner and centre: with a corner of 51 it has
    // to be from 102 to 229.
    EXPECT_GT(side.r, corner.r + 50);
    EXPECT_LT(side.r, 230);
}
} // namespace

TEST_F(OffscreenWindowTest, FramesDrawNothingAndAShotDrawsOnce)
{
    if (!OffscreenDriverStarts()) GTEST_SKIP() << "this SDL has no offscreen video driver";
    // The counter is static and shared by all tests in the process, so only its growth from here
    // is compared, not its value.
    const unsigned long long before = DrawList::GetCollectCount();
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(engine->Frame());
    EXPECT_EQ(DrawList::GetCollectCount(), before) << "headless frames build no draw list";
    std::string error;
    ASSERT_TRUE(window->Screenshot((dir / "shot.png").string(), error)) << error;
    EXPECT_EQ(DrawList::GetCollectCount(), before + 1) << "the screenshot draws the scene once, on demand";
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(engine->Frame());
    EXPECT_EQ(DrawList::GetCollectCount(), before + 1) << "and the frames after it draw nothing again";
}
