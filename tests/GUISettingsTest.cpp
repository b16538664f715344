// The settings page: stored volumes applied at creation (also when they equal the sliders' start),
// the percentage labels, the master and music volumes, the delayed save, and the language buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "localisation/LNG.h"
#include "platform/Camera.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"
#include "presentation/BattleMusic.h"
#include "presentation/GUISettings.h"
#include "scene/CameraViews.h"
#include "scene/SettingsPage.h"
#include "support/FreshGame.h"

namespace
{
// A memory store that counts the float writes asked of it (also those of an unchanged value).
class CountingStore : public MemoryPrefStore
{
public:
    // Counts calls rather than changed values. One save of both volumes adds 2, and a test can set
    // it back to 0 to measure a later stretch.
    int writes = 0;

    bool SetFloat(const std::string& a_key, float a_value) override
    {
        ++writes;
        return MemoryPrefStore::SetFloat(a_key, a_value);
    }
};

// The music slider works as a fraction of this value: at 0.5 the music plays at 0.1 * 0.5 = 0.05.
constexpr float c_sceneMusicVolume = 0.1f;

// The settings page as the menu holds it: built under a page root that is hidden from the start.
class GUISettingsTest : public ::testing::Test
{
protected:
    // Declared before the store and the scene, so it is constructed before them and destroyed
    // after them.
    FreshGame fresh;
    // Shared with Prefs, so a test can read the write count of the very store the page saves to.
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    std::unique_ptr<Scene> scene;
    // The scene owns what these three pointers refer to. They hold until the next Start, which
    // replaces the scene and sets them again.
    GUISettings* settings = nullptr;
    BattleMusic* music = nullptr;
    SceneObject* page = nullptr;

    void SetUp() override { Prefs::Use(store); }

    // May be called repeatedly in one test. Each call builds a new scene while Prefs keeps its
    // store, which is how a restart of the game is played through.
    void Start(float a_musicVolume = c_sceneMusicVolume)
    {
        scene = std::make_unique<Scene>();
        SceneObject* cam = scene->CreateObject("MainCamera");
        cam->SetPosition(CameraViews::c_menu);
        cam->AddComponent<Camera>()->m_orthographicSize = CameraViews::c_orthoSize;
        SceneObject* musicObj = scene->CreateObject("BattleMusic");
        music = musicObj->AddComponent<BattleMusic>();
        // Set before the first frame runs, because the settings take the music's own volume as the
        // maximum that the slider scales.
        music->m_volume = a_musicVolume;
        page = scene->CreateObject("settings_page");
        page->SetPosition({CameraViews::c_menu.x, CameraViews::c_menu.y, 0});
        SettingsPage::Build(*scene, page);
        page->SetActive(false);
        scene->Commit();
        settings = scene->FindComponent<GUISettings>();
        // An ASSERT_ macro returns without a value, so Start has to be void. A failure leaves
        // Start, not the test that called it.
        ASSERT_NE(settings, nullptr);
        Frame({0, 0}, false);
    }

    // The pointer state goes in before the tick so that this same tick acts on it. The default
    // step of 1/60 s is about 0.0167 s, which the 0.02 s margins in the timed checks are chosen to
    // exceed.
    void Frame(const Vec2& a_screen, bool a_down, float a_dt = 1.0f / 60)
    {
        scene->Input().BeginFrame({a_screen, a_down, false}, 1080, 1920);
        scene->Tick(a_dt);
    }
    Vec2 ScreenOf(const Vec3& a_world) const
    {
        const Vec3 s = scene->GetMainCamera()->WorldToScreenPoint(a_world);
        return {s.x, s.y};
    }
    // Gives null when no object has the name. SliderOf and Text use the result directly, so they
    // need a name that exists on the page.
    SceneObject* Find(const std::string& a_name) const
    {
        SceneObject* found = nullptr;
        scene->Walk(
            [&](SceneObject& o)
            {
                if (o.GetName() == a_name) found = &o;
                return found == nullptr;
            });
        return found;
    }
    Slider& SliderOf(const std::string& a_name) const { return *Find(a_name)->GetComponent<Slider>(); }
    std::string Text(const std::string& a_name) const
    {
        return Find(a_name)->GetComponent<TextLabel>()->m_text;
    }
    float Master() const { return scene->Audio().GetMasterVolume(); }
    // Drags a slider to a value through the pointer, one frame per step, and lets go.
    void Drag(const std::string& a_slider, std::initializer_list<float> a_values)
    {
        const Slider& s = SliderOf(a_slider);
        const Vec3 centre = s.GetObject().GetPosition();
        // A value becomes a distance from the slider's centre: 0.25 lies (0.25 - 0.5) = -0.25
        // widths away, to the left. The pointer stays down between the values, so they form one
        // drag.
        for (float v : a_values)
            Frame(ScreenOf(centre + Vec3((v - 0.5f) * s.m_width, 0, 0)), true);
        // The release happens at the centre, where a press would mean 0.5. The value must not
        // follow it, or the checks after a drag would read 50%.
        Frame(ScreenOf(centre), false);
    }
    // Frames until the engine time has passed a_time.
    void RunUntil(double a_time)
    {
        // Ends at the first frame past a_time, so it can overshoot by up to one frame. It runs no
        // frame if that time has already passed.
        while (scene->GetTime().time <= a_time)
            Frame({0, 0}, false);
    }
};
} // namespace

TEST_F(GUISettingsTest, FirstStartAppliesTheDefaultsThoughTheSlidersAlreadyHoldThem)
{
    // The sliders start at the default, so only an explicit call of the handlers applies it.
    Start();
    EXPECT_TRUE(settings->IsStarted()) << "runs at start-up with its page hidden";
    EXPECT_FALSE(page->IsActiveSelf());
    EXPECT_EQ(Text("settings_volume_value"), "50%");
    EXPECT_EQ(Text("settings_music_value"), "50%");
    EXPECT_EQ(Master(), 0.5f);
    EXPECT_EQ(settings->GetBattleMusicMaxValue(), c_sceneMusicVolume);
    EXPECT_FLOAT_EQ(music->m_volume, c_sceneMusicVolume * 0.5f);
    EXPECT_EQ(SliderOf("slider_volume").GetValue(), 0.5f);
    EXPECT_EQ(SliderOf("slider_music").GetValue(), 0.5f);
}

TEST_F(GUISettingsTest, StoredVolumesAreRestored)
{
    struct Case
    {
        float volume, musicVolume;
        const char* volumeText;
        const char* musicText;
        float wantVolume, wantMusic;
    };
    const Case cases[] = {
        {0.5f, 0.5f, "50%", "50%", 0.5f, 0.5f}, // equal to the sliders' start
        {0.2f, 0.8f, "20%", "80%", 0.2f, 0.8f},
        {0, 1, "0%", "100%", 0, 1},
        {1.7f, -0.2f, "100%", "0%", 1, 0}, // out of range: clamped
    };
    for (const Case& c : cases)
    {
        // A new store for each case, so that nothing saved by the case before can supply a value.
        store = std::make_shared<CountingStore>();
        Prefs::Use(store);
        // Both volumes have to be in the store before Start, as they are read when the page is
        // created.
        Prefs::SetFloat(GUISettings::m_prefVolume, c.volume);
        Prefs::SetFloat(GUISettings::m_prefVolumeMusic, c.musicVolume);
        Start();
        EXPECT_EQ(Text("settings_volume_value"), c.volumeText) << c.volume;
        EXPECT_EQ(Text("settings_music_value"), c.musicText) << c.musicVolume;
        EXPECT_EQ(Master(), c.wantVolume) << c.volume;
        // The stored music value is a fraction of the scene's volume: 0.8 gives 0.1 * 0.8 = 0.08,
        // and the clamped -0.2 gives 0.
        EXPECT_FLOAT_EQ(music->m_volume, c_sceneMusicVolume * c.wantMusic) << c.musicVolume;
        EXPECT_EQ(SliderOf("slider_volume").GetValue(), c.wantVolume);
        EXPECT_EQ(SliderOf("slider_music").GetValue(), c.wantMusic);
    }
}

TEST_F(GUISettingsTest, PercentageRoundsHalfUp)
{
    // 0.125 is 12.5 and rounds up to 13, while 0.994 is 99.4 and rounds down to 99. The float
    // 0.005f lies just below 0.005: multiplied by 100 in float it becomes exactly 0.5 and so 1%,
    // whereas plain rounding of a double product would give 0%.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "50%"}, {0.125f, "13%"}, {0.994f, "99%"}, {0.995f, "100%"},
        {0, "0%"},     {1, "100%"},     {0.004f, "0%"},  {0.005f, "1%"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GUISettings::PercentText(value), text) << value;

    Start();
    // The handlers are called directly while the page is still hidden, and the labels have to
    // change all the same.
    settings->OnVolumeChange(0.995f);
    EXPECT_EQ(Text("settings_volume_value"), "100%");
    settings->OnMusicVolumeChange(0.125f);
    EXPECT_EQ(Text("settings_music_value"), "13%");
}

TEST_F(GUISettingsTest, MusicAtZeroSilencesOnlyTheBattleMusic)
{
    Start();
    // The drags below go through the pointer, so the page is shown and given a frame before them.
    page->SetActive(true);
    Frame({0, 0}, false);
    Drag("slider_music", {0.3f, 0.0f});
    EXPECT_EQ(music->m_volume, 0.0f);
    EXPECT_EQ(Text("settings_music_value"), "0%");
    EXPECT_EQ(Master(), 0.5f) << "the master volume stays";
    EXPECT_EQ(Text("settings_volume_value"), "50%");

    Drag("slider_volume", {0.25f});
    // A tolerance is needed because the value passes through screen coordinates and back.
    EXPECT_NEAR(Master(), 0.25f, 1e-4f);
    EXPECT_EQ(Text("settings_volume_value"), "25%");
    EXPECT_EQ(music->m_volume, 0.0f) << "the master slider leaves the music's target alone";
}

TEST_F(GUISettingsTest, VolumesAreStoredOnceAfterTheLastChange)
{
    Start();
    // The volumes applied at creation are saved too, 0.3 s later, both keys in one go.
    EXPECT_GT(settings->GetSaveVolumeTime(), 0);
    EXPECT_FALSE(Prefs::HasKey(GUISettings::m_prefVolume));
    // Stops at 0.28 s plus at most one frame, about 0.297 s, and so still short of 0.3 s.
    RunUntil(0.3 - 0.02);
    EXPECT_FALSE(Prefs::HasKey(GUISettings::m_prefVolume)) << "not before 0.3 s";
    RunUntil(0.3);
    Frame({0, 0}, false);
    EXPECT_EQ(store->writes, 2);
    // The fallback of -1 can't be a volume, so a key that was never written fails the check.
    EXPECT_EQ(Prefs::GetFloat(GUISettings::m_prefVolume, -1), 0.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(GUISettings::m_prefVolumeMusic, -1), 0.5f);
    EXPECT_EQ(settings->GetSaveVolumeTime(), 0);

    // A drag over many frames: every change pushes the save on.
    page->SetActive(true);
    Frame({0, 0}, false);
    store->writes = 0;
    const Slider& s = SliderOf("slider_music");
    const Vec3 centre = s.GetObject().GetPosition();
    // The offset runs from 0 to -0.3 widths, which is the slider going from 0.5 down to 0.2. The
    // 31 frames last about 0.52 s, longer than the 0.3 s delay, so a save that was not pushed on
    // would fall inside the drag and be counted.
    for (int i = 0; i <= 30; ++i)
        Frame(
            ScreenOf(centre + Vec3((0.5f - 0.01f * static_cast<float>(i)) * s.m_width - s.m_width / 2, 0, 0)),
            true);
    // Taken before the release frame, because letting go changes no volume and must not extend the
    // delay.
    const double lastChange = scene->GetTime().time;
    Frame(ScreenOf(centre), false);
    EXPECT_EQ(store->writes, 0) << "nothing while dragging";
    RunUntil(lastChange + 0.3 - 0.02);
    EXPECT_EQ(store->writes, 0);
    RunUntil(lastChange + 0.3);
    Frame({0, 0}, false);
    EXPECT_EQ(store->writes, 2) << "both volumes, once";
    EXPECT_EQ(Prefs::GetFloat(GUISettings::m_prefVolume, -1), 0.5f) << "the unmoved volume is stored too";
    EXPECT_NEAR(Prefs::GetFloat(GUISettings::m_prefVolumeMusic, -1), 0.2f, 1e-4f);
    // Well past the delay, to show that the save does not repeat.
    RunUntil(lastChange + 2);
    EXPECT_EQ(store->writes, 2);

    // The next start restores what was stored.
    Start();
    EXPECT_EQ(Text("settings_music_value"), "20%");
    EXPECT_NEAR(music->m_volume, c_sceneMusicVolume * 0.2f, 1e-6f);
}

TEST_F(GUISettingsTest, WithoutAMusicVolumeTheSliderValueIsStored)
{
    // A scene music volume of 0 would make the stored fraction undefined.
    Start(0);
    settings->OnMusicVolumeChange(0.7f);
    // Calling the handler does not move the slider, so its value is set by hand, without notifying
    // so that the handler does not run a second time. This value is what the save has to fall back
    // on.
    SliderOf("slider_music").SetValueWithoutNotify(0.7f);
    RunUntil(settings->GetSaveVolumeTime());
    Frame({0, 0}, false);
    EXPECT_EQ(music->m_volume, 0.0f);
    EXPECT_NEAR(Prefs::GetFloat(GUISettings::m_prefVolumeMusic, -1), 0.7f, 1e-6f);
}

TEST_F(GUISettingsTest, LanguageButtonsSwitchAtOnceAndAreRemembered)
{
    Start();
    page->SetActive(true);
    Frame({0, 0}, false);
    EXPECT_EQ(Text("settings_volume_caption"), "Volume");

    struct Case
    {
        const char* button;
        const char* code;
        const char* volumeText;
    };
    // English comes last because the page starts in English. By then the language is Chinese, so
    // choosing English is a real change as well.
    const Case cases[] = {
        {"OnLngChange_de", "de", "Lautstärke"},
        {"OnLngChange_ru", "ru", "Громкость"},
        {"OnLngChange_zh", "zh", "音量"},
        {"OnLngChange_en", "en", "Volume"},
    };
    for (const Case& c : cases)
    {
        SceneObject* button = Find(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        // Only the press has happened when the language and the stored choice are checked. The
        // caption is read after the release frame, which gives the labels a tick to follow.
        Frame(ScreenOf(button->GetPosition()), true);
        EXPECT_EQ(LNG::GetLanguage(), c.code);
        EXPECT_EQ(LNG::Get("VOLUME"), c.volumeText) << "texts looked up afterwards";
        EXPECT_EQ(Prefs::GetString(LNG::c_prefKey), c.code) << "stored at once";
        Frame(ScreenOf(button->GetPosition()), false);
        EXPECT_EQ(Text("settings_volume_caption"), c.volumeText) << "the page's labels follow";
    }

    // Remembered across starts: the next run's first lookup reads the stored choice.
    settings->OnLngChange("de");
    LNG::Reset();
    EXPECT_EQ(LNG::Get("LANGUAGE"), "Sprache");
}
