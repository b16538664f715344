// The menu of GUIMainMenu on the real scene: start-up, the page switch, the close button's pause,
// the slot pages, the statistics page and its layout, the in-game buttons, the log display, the
// advertising hooks, and one click per button handler.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BuildSettings.h"
#include "SettledView.h"
#include "app/Tapping.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GUIRest.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "online/RunVerification.h"
#include "online/WebRequest.h"
#include "persistence/LoadSaveGame.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/RichText.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/headless/HeadlessAudio.h"
#include "presentation/AnimatedMessage.h"
#include "presentation/ConfirmPopup.h"
#include "presentation/TextAnim.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "scene/MenuScreen.h"
#include "scene/SceneParts.h"
#include "support/FreshGame.h"

namespace
{
// Drives the main menu inside the whole game scene, with advertising and HTTP replaced by classes
// that write down what is asked of them, and in some tests a preference store that can refuse to
// write. SetUp builds the scene, ticks it once and looks up the components. A test then calls a
// button handler directly or presses the object with Tap, lets time pass with Run, and reads the
// page, the camera, the messages and the click sounds. The audio record is emptied by reading it,
// and the camera may still be gliding after a handler returns, so clearing and waiting are part of
// the steps.
constexpr float c_frame = 1.0f / 60.0f;

// Advertising that writes down what the game asks of it.
class RecordingAds : public AdService
{
public:
    std::vector<std::string> calls;
    AdListener* listener = nullptr;

    // Keeps the listener so a test can play the service's part and call it back, and notes the
    // call so its place in the order can be checked.
    void SetListener(AdListener* a_listener) override
    {
        listener = a_listener;
        calls.push_back(a_listener ? "listener" : "no listener");
    }
    void SetMetaData(const std::string& a_key, const std::string& a_value) override
    {
        calls.push_back("meta " + a_key + "=" + a_value);
    }
    void Initialize(const std::string& a_gameId, bool a_testMode) override
    {
        calls.push_back("init " + a_gameId + (a_testMode ? " test" : ""));
    }
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string& a_placement) override { calls.push_back("show " + a_placement); }
};

// A store whose disk refuses the writes while told to, as a full disk or a read-only folder does.
class SwitchablePrefStore : public MemoryPrefStore
{
public:
    // A test holds the store by shared pointer and changes this in mid-run; eNone lets writes
    // through.
    PrefWriteError refuse = PrefWriteError::eNone;
    // Plants the report that the game reads at start-up about entries that could not be loaded.
    void SetAside(PrefSetAside a_aside) { m_setAside = std::move(a_aside); }

protected:
    // Returns how many of the changes were written: all of them, or none together with the reason.
    // The error is left untouched on success.
    size_t Persist(const std::vector<PrefChange>& a_changes, PrefWriteError& a_error) override
    {
        if (refuse == PrefWriteError::eNone) return a_changes.size();
        a_error = refuse;
        return 0;
    }
};

// HTTP that only remembers the addresses asked for.
class RecordingHttp : public HttpClient
{
public:
    std::vector<std::string> urls;
    // The callback is dropped, so no answer comes back and a page waiting for one stays at its
    // loading text.
    void Get(const std::string& a_url, Callback) override { urls.push_back(a_url); }
    void Post(const std::string& a_url, const std::string&, const std::string&, Callback) override
    {
        urls.push_back("POST " + a_url);
    }
    void Poll() override {}
    bool IsBusy() const override { return false; }
};

// Works on its own copy of the services and hands it back, so the advertising can be put in place
// while the fixture's scene member is being constructed.
Services WithAds(Services s, const std::shared_ptr<RecordingAds>& a_ads)
{
    s.ads = a_ads;
    return s;
}

std::vector<std::string> Lines(const std::string& a_text)
{
    // Starts with one entry, so n line breaks give n + 1 entries and a text that ends with a break
    // has an empty last one: "a\nb\n" gives "a", "b" and "".
    std::vector<std::string> lines(1);
    for (char c : a_text)
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

class GUIMainMenuMenuTest : public ::testing::Test
{
protected:
    std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();
    // Declared before fresh and scene and so destroyed after them, because the game is given its
    // bare address.
    RecordingHttp http;
    FreshGame fresh;
    Scene scene{WithAds(fresh.Get(), ads)};
    GUIMainMenu* menu = nullptr;
    GameLoop* loop = nullptr;
    LoadSaveGame* store = nullptr;
    HeadlessAudio* audio = nullptr;

    void SetUp() override
    {
        fresh.UseHttp(&http);
        GameScene::Build(scene, GameSceneOptions{true}); // these tests read the log display
        // The menu does its start-up work in the first frame, so the tests look only after it.
        scene.Tick(c_frame);
        menu = scene.FindComponent<GUIMainMenu>();
        loop = scene.FindComponent<GameLoop>();
        store = scene.FindComponent<LoadSaveGame>();
        audio = dynamic_cast<HeadlessAudio*>(&scene.Audio());
        ASSERT_TRUE(menu && loop && store && audio);
        audio->TakePlayed();
    }

    // Runs whole frames until the time is used up; half a second is about thirty of them.
    void Run(float a_seconds)
    {
        for (float t = 0; t < a_seconds; t += c_frame)
            scene.Tick(c_frame);
    }
    // Button presses at the handler's own volume; the button layer's own tap sound is louder.
    int TakeClicks()
    {
        int n = 0;
        // Reading empties the record, so the call also serves to forget earlier sounds. Comparing
        // with 0.5f is exact, since that value has an exact binary form.
        for (const PlayedSound& s : audio->TakePlayed())
            if (s.clip == "click" && s.volume == 0.5f) ++n;
        return n;
    }
    SceneObject* Object(const std::string& a_name)
    {
        SceneObject* o = SceneParts::Find(scene, a_name);
        // An ASSERT cannot stand in a function that returns a value, so a missing object is
        // reported here and null is returned.
        EXPECT_NE(o, nullptr) << a_name;
        return o;
    }
    std::string Caption() const { return menu->m_stdMenuCaption->m_text; }
    std::string Stats() const { return menu->m_achievementsStatsTxt->m_text; }
    std::string Debug() const { return menu->m_debugText->m_text; }
    Vec3 CameraPos() const { return scene.GetMainCamera()->GetObject().GetPosition(); }
    std::string Slot(int a_slot)
    {
        return Object("BtnLoadSaveGame_" + std::to_string(a_slot))->GetComponent<TextLabel>()->m_text;
    }
    // A press on the object's collider through the real pointer path, then the release.
    void Tap(const std::string& a_name)
    {
        SceneObject* o = Object(a_name);
        // On failure this leaves only Tap; the calling test goes on.
        ASSERT_TRUE(o && o->IsActiveInHierarchy()) << a_name;
        // The screen point is worked out only once the camera is at rest. Taken during a glide, it
        // would no longer lie on the object when the press is handled.
        WaitForSettledView(scene);
        // Aims at the collider and not at the object's position, because the collider is what the
        // pointer hits.
        const Vec3 s =
            scene.GetMainCamera()->WorldToScreenPoint(o->GetComponent<BoxCollider>()->GetWorldCenter());
        scene.Input().BeginFrame({{s.x, s.y}, true, false}, 1080, 1920);
        scene.Tick(c_frame);
        // The release gets a frame of its own, so the next Tap is seen as a new press.
        scene.Input().BeginFrame({{s.x, s.y}, false, false}, 1080, 1920);
        scene.Tick(c_frame);
    }
    std::vector<std::string> ActiveMessages() const
    {
        std::vector<std::string> out;
        scene.Walk(
            [&](SceneObject& o)
            {
                // Returning false skips everything below a hidden object, so only messages that
                // are on show are listed.
                if (!o.IsActiveSelf()) return false;
                if (auto* m = o.GetComponent<AnimatedMessage>()) out.push_back(m->m_message);
                return true;
            });
        return out;
    }
    // Starts a campaign through the menu and forgets the sounds of doing so. The intro popup stays
    // open, so tests that need the map close it with BtnBackToIngame.
    void NewGame()
    {
        menu->BtnNewGame();
        audio->TakePlayed();
    }
};
} // namespace

TEST_F(GUIMainMenuMenuTest, StartUpShowsTheMainPageAtTheMenuViewAndSetsUpTheAdverts)
{
    EXPECT_EQ(menu->GetMenuPage(), "MAIN_MENU");
    EXPECT_EQ(Caption(), "Main Menu");
    EXPECT_TRUE(menu->m_mainMenuButtons->IsActiveSelf());
    for (SceneObject* page :
         {menu->m_loadSaveButtons.Get(), menu->m_settingsParent.Get(), menu->m_aboutParent.Get(),
          menu->m_privacyParent.Get(), menu->m_achievementsParent.Get()})
        EXPECT_FALSE(page->IsActiveSelf()) << page->GetName();
    EXPECT_FALSE(menu->m_btnsIngame->IsActiveSelf());
    EXPECT_TRUE(menu->m_closeBtn->IsActiveSelf());
    EXPECT_EQ(menu->m_versionTxt->m_text, scene.App().GetVersion());
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_menu));
    // Position and goal agree, so the game starts at the menu without a glide.
    EXPECT_TRUE(CameraViews::Same(menu->GetGotoPos(), CameraViews::c_menu));

    // Listener first, then the consent flag, then the service itself, without test mode.
    const std::vector<std::string> expected = {"listener", "meta gdpr.consent=false",
                                               std::string("init ") + BuildSettings::c_adsGameId};
    EXPECT_EQ(ads->calls, expected);
    // The cast picks the menu's AdListener part, which is the address the service was given.
    EXPECT_EQ(ads->listener, static_cast<AdListener*>(menu));
}

TEST_F(GUIMainMenuMenuTest, SwitchMenuShowsTheOnePageOfItsKey)
{
    struct Case
    {
        const char* key;
        // A pointer to the member, so the table can name a page before any menu exists and the
        // loop can compare it with the list of pages.
        Handle<SceneObject> GUIMainMenu::*shown; // nullptr: no page
    };
    // Loading and saving share one group of buttons; an unknown key has to leave all pages hidden.
    const Case cases[] = {
        {"MAIN_MENU", &GUIMainMenu::m_mainMenuButtons},
        {"LOAD_GAME", &GUIMainMenu::m_loadSaveButtons},
        {"SAVE_GAME", &GUIMainMenu::m_loadSaveButtons},
        {"SETTINGS", &GUIMainMenu::m_settingsParent},
        {"ABOUT", &GUIMainMenu::m_aboutParent},
        {"PRIVACY_POLICY", &GUIMainMenu::m_privacyParent},
        {"ACHIEVEMENTS", &GUIMainMenu::m_achievementsParent},
        {"NO_SUCH_PAGE", nullptr},
    };
    Handle<SceneObject> GUIMainMenu::*pages[] = {
        &GUIMainMenu::m_mainMenuButtons, &GUIMainMenu::m_loadSaveButtons, &GUIMainMenu::m_settingsParent,
        &GUIMainMenu::m_aboutParent,     &GUIMainMenu::m_privacyParent,   &GUIMainMenu::m_achievementsParent};
    // Hidden by hand, so a page switch that turned it on would be noticed.
    menu->m_closeBtn->SetActive(false);
    for (const Case& c : cases)
    {
        menu->SwitchMenu(c.key);
        EXPECT_EQ(menu->GetMenuPage(), c.key);
        EXPECT_EQ(Caption(), LNG::Get(c.key)) << c.key;
        // Goes through the six pages for each key, so a page left open by the case before is
        // caught as well.
        for (auto page : pages)
            EXPECT_EQ((menu->*page)->IsActiveSelf(), page == c.shown)
                << c.key << " " << (menu->*page)->GetName();
    }
    // Neither the close button nor the in-game group belongs to a page.
    EXPECT_FALSE(menu->m_closeBtn->IsActiveSelf());
    EXPECT_FALSE(menu->m_btnsIngame->IsActiveSelf());
}

TEST_F(GUIMainMenuMenuTest, CaptionFollowsALanguageSwitchOnThePageShown)
{
    menu->BtnSettings();
    LNG::Init("de");
    // Nothing is pressed after the switch: one frame has to be enough for the caption to follow.
    scene.Tick(c_frame);
    EXPECT_EQ(Caption(), "Einstellungen");
    // The language is shared by the whole process, so it is put back for the tests that follow.
    LNG::Init("en");
}

TEST_F(GUIMainMenuMenuTest, CloseOnASubPageReturnsToTheMainPageAndPausesTheButton)
{
    menu->BtnSettings();
    Run(1.0f);
    // Forgets the click of the Settings handler, so the one counted next belongs to the close
    // button.
    TakeClicks();
    Tap("BtnCloseLoadSaveSettingsAbout");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_EQ(menu->GetMenuPage(), "MAIN_MENU");
    EXPECT_TRUE(menu->m_mainMenuButtons->IsActiveSelf());
    EXPECT_FALSE(menu->m_settingsParent->IsActiveSelf());
    // On the main page this same button quits, so while it is away a quick second tap cannot end
    // the game.
    EXPECT_FALSE(menu->m_closeBtn->IsActiveSelf());
    EXPECT_FALSE(scene.App().IsQuitRequested());

    // Together with the frames Tap has run, this stays under half a second; the 0.2 s after it
    // goes past.
    Run(0.4f);
    EXPECT_FALSE(menu->m_closeBtn->IsActiveSelf()) << "back before half a second";
    Run(0.2f);
    EXPECT_TRUE(menu->m_closeBtn->IsActiveSelf());
    EXPECT_EQ(TakeClicks(), 0) << "the reappearance is silent";
    EXPECT_FALSE(scene.App().IsQuitRequested());
}

TEST_F(GUIMainMenuMenuTest, CloseOnTheMainPageQuitsAndLogsIt)
{
    Tap("BtnCloseLoadSaveSettingsAbout");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_TRUE(scene.App().IsQuitRequested());
    // The display has its newest line on top, so the message is the first one.
    EXPECT_EQ(Lines(Debug()).front(), "Exit Button Pressed");
}

TEST_F(GUIMainMenuMenuTest, SavePageShowsTheAutosaveCaptionAndRefusesSlotZero)
{
    NewGame();
    // The autosave and slot 2 are filled and the others left empty, so the page has each kind of
    // slot to show.
    ASSERT_TRUE(store->SaveGame(0));
    ASSERT_TRUE(store->SaveGame(2));
    const std::string autosaveName = store->GetSavedGameName(0);
    ASSERT_FALSE(autosaveName.empty());
    const std::string slot0 = Prefs::GetString(LoadSaveGame::GetSlotKey(0));

    menu->BtnSaveGame();
    EXPECT_FALSE(menu->IsLoadMenu());
    EXPECT_EQ(menu->GetMenuPage(), "SAVE_GAME");
    EXPECT_EQ(Slot(0), "auto save slot");
    EXPECT_EQ(Slot(2), store->GetSavedGameName(2));
    EXPECT_EQ(Slot(3), "<empty slot>");
    // Angle brackets that are no colour tag show as written.
    const auto runs = RichText::Parse(Slot(3), Color());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<empty slot>");

    Run(1.0f);
    TakeClicks();
    Run(1.0f);
    // Changes the campaign, so if the tap did write slot 0, its stored text would differ from the
    // copy taken above.
    loop->NewDay();
    Tap("BtnLoadSaveGame_0");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_EQ(Prefs::GetString(LoadSaveGame::GetSlotKey(0)), slot0) << "the autosave is not written by hand";
    EXPECT_EQ(menu->GetMenuPage(), "SAVE_GAME");
    // A save that goes through sends the camera to the campaign; staying at the menu shows that
    // the tap was refused.
    EXPECT_TRUE(CameraViews::Same(menu->GetGotoPos(), CameraViews::c_menu));
    EXPECT_TRUE(ActiveMessages().empty());

    menu->BtnLoadGame();
    EXPECT_TRUE(menu->IsLoadMenu());
    // The load page lists the autosave by its real name, while the save page shows a fixed caption
    // in its place.
    EXPECT_EQ(Slot(0), autosaveName);
    EXPECT_EQ(Slot(1), "<empty slot>");
}

TEST_F(GUIMainMenuMenuTest, EmptyAutosaveReadsAutosaveOnTheLoadPage)
{
    menu->BtnLoadGame();
    EXPECT_EQ(Slot(0), "auto save slot");
    // Starts at 1 because slot 0, the autosave, has its own wording when it is empty.
    for (int slot = 1; slot < MenuScreen::c_slotCount; ++slot)
        EXPECT_EQ(Slot(slot), "<empty slot>") << slot;
}

TEST_F(GUIMainMenuMenuTest, SlotButtonsSaveAndLoadWithAMessage)
{
    NewGame();
    menu->BtnSaveGame();
    Run(1.5f);
    TakeClicks();
    Tap("BtnLoadSaveGame_4");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_FALSE(store->GetSavedGameName(4).empty());
    EXPECT_EQ(ActiveMessages(), std::vector<std::string>{"Game Saved!"});
    EXPECT_TRUE(CameraViews::Same(menu->GetGotoPos(), CameraViews::c_ingame));
    const int savedDay = loop->GetDay();

    // Two more days, so the day shows whether loading really went back.
    loop->NewDay();
    loop->NewDay();
    menu->BtnLoadGame();
    Run(1.5f);
    TakeClicks();
    Tap("BtnLoadSaveGame_4");
    // Two days went by since the save: loading asks first.
    Tap("BtnConfirm");
    // One click for the slot and one for the answer in the popup.
    EXPECT_EQ(TakeClicks(), 2);
    EXPECT_EQ(loop->GetDay(), savedDay);
    EXPECT_EQ(menu->m_dayCaption->m_text, "Day " + std::to_string(savedDay));
    EXPECT_EQ(ActiveMessages(), std::vector<std::string>{"Game Loaded!"});

    // An empty slot only clicks.
    menu->BtnLoadGame();
    Run(1.5f);
    TakeClicks();
    Tap("BtnLoadSaveGame_5");
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_EQ(menu->GetMenuPage(), "LOAD_GAME");
    // A load that worked would have set the camera off towards the campaign.
    EXPECT_TRUE(CameraViews::Same(menu->GetGotoPos(), CameraViews::c_menu));
}

// One way for the game to be busy: begin starts it, and running tells whether it is still going
// on. Both are plain function pointers, so the lambdas in the table must not capture anything.
struct RunningCase
{
    const char* what;
    void (*begin)(GUIMainMenu&, GUIMap&);
    bool (*running)(GUIMainMenu&, GUIRest&);
};

// Found by googletest through its signature, so a failing case is reported by its name and not as
// raw bytes.
void PrintTo(const RunningCase& a_case, std::ostream* a_out)
{
    *a_out << a_case.what;
}

class NothingIsLoaded : public GUIMainMenuMenuTest, public ::testing::WithParamInterface<RunningCase>
{
};

TEST_P(NothingIsLoaded, WhileABattleOrARestRuns)
{
    const RunningCase& c = GetParam();
    GUIMap* map = scene.FindComponent<GUIMap>();
    GUIRest* rest = scene.FindComponent<GUIRest>();
    ASSERT_TRUE(map && rest);
    NewGame();
    // Slot 1 is filled, so the load below has something to load and is not turned down for being
    // empty.
    ASSERT_TRUE(store->SaveGame(1));
    c.begin(*menu, *map);
    ASSERT_TRUE(c.running(*menu, *rest)) << c.what;
    const int day = loop->GetDay();
    menu->BtnLoadGame();
    // The handler is called directly, so it is the handler itself that has to refuse and not some
    // button being out of reach.
    menu->BtnLoadSaveGame(1);
    EXPECT_EQ(loop->GetDay(), day) << c.what;
    EXPECT_TRUE(c.running(*menu, *rest)) << c.what;
    EXPECT_TRUE(ActiveMessages().empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingIsLoaded,
    ::testing::Values(RunningCase{"battle",
                                  [](GUIMainMenu& m, GUIMap&)
                                  {
                                      m.BtnBattleTravel(); // the new map selects the enemy sector next door
                                      m.BtnBeginBattle();
                                  },
                                  [](GUIMainMenu& m, GUIRest&) { return m.IsBattleRunning(); }},
                      RunningCase{"rest",
                                  [](GUIMainMenu& m, GUIMap& a_map)
                                  {
                                      a_map.SelectSector(0, 7); // the squad's own sector
                                      m.BtnBattleTravel();
                                  },
                                  [](GUIMainMenu&, GUIRest& a_rest) { return a_rest.IsRestActive(); }}));

TEST_F(GUIMainMenuMenuTest, ASaveTheStoreCannotWriteSaysWhyAndListsOnlyWhatIsOnDisk)
{
    auto disk = std::make_shared<SwitchablePrefStore>();
    // The test keeps its own pointer to the store, so it can make the disk refuse later on.
    Prefs::Use(disk);
    NewGame();
    menu->BtnSaveGame();
    Run(1.5f);
    Tap("BtnLoadSaveGame_4");
    Run(1.5f);
    // The name under which the only save that reached the disk is listed; the failed ones are
    // compared with it.
    const std::string onDisk = store->GetSavedGameName(4);
    ASSERT_NE(onDisk.find("Day 1,"), std::string::npos) << onDisk;

    struct Case
    {
        PrefWriteError error;
        const char* body;
    };
    // Each reason has its own text. The campaign goes from day 1 to days 2, 3 and 4 over the three
    // rounds, while the disk stays at day 1.
    for (const Case& c : {Case{PrefWriteError::eFull, "SAVE_FAILED_FULL"},
                          Case{PrefWriteError::eDenied, "SAVE_FAILED_DENIED"},
                          Case{PrefWriteError::eOther, "SAVE_FAILED_OTHER"}})
    {
        loop->NewDay(); // the save now differs from the one on disk
        menu->BtnSaveGame();
        Run(1.5f);
        // Set just before the tap, so in the first round nothing ahead of the save can fail.
        disk->refuse = c.error;
        TakeClicks();
        ActiveMessages();
        Tap("BtnLoadSaveGame_4");
        Tap("BtnConfirm"); // saving over a used slot asks first
        // The slot and the answer click as usual; the failure adds no click of its own.
        EXPECT_EQ(TakeClicks(), 2);
        EXPECT_TRUE(ActiveMessages().empty()) << "no \"Game Saved!\" for a save that was not kept";
        EXPECT_EQ(menu->GetMenuPage(), "SAVE_GAME");

        // Told at once, over the save page, in the game's popup.
        Run(0.1f);
        EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_popup)) << c.body;
        EXPECT_EQ(menu->m_popupCaption->m_text, "Not Saved");
        EXPECT_EQ(menu->m_popupTxt->GetText(), LNG::Get(c.body));
        EXPECT_FALSE(menu->m_btnPopupOk->IsActiveSelf()) << "OK waits until the notice can be read";
        Run(1.0f);
        ASSERT_TRUE(menu->m_btnPopupOk->IsActiveSelf());
        // This handler is also what the popup's OK does. It returns to where the notice came up,
        // here the save page and not the campaign.
        menu->BtnBackToIngame();
        EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_menu)) << "OK goes back to the save page";
        EXPECT_EQ(menu->GetMenuPage(), "SAVE_GAME");

        // The load page lists, and loads, what is on disk, not the save that failed.
        menu->BtnLoadGame();
        Run(1.5f);
        // The name comes from the last successful write, so the player is not shown a save that
        // would be gone after a restart.
        EXPECT_EQ(Slot(4), onDisk);
        EXPECT_EQ(store->GetSavedGameName(4), onDisk);
    }

    // Room again: the next save writes the one that failed as well.
    disk->refuse = PrefWriteError::eNone;
    menu->BtnSaveGame();
    Run(1.5f);
    Tap("BtnLoadSaveGame_5");
    Run(1.5f);
    EXPECT_NE(store->GetSavedGameName(4), onDisk);
    // The save from the last round, day 1 plus three new days, stayed pending in slot 4 and went
    // to disk along with slot 5.
    EXPECT_NE(store->GetSavedGameName(4).find("Day 4,"), std::string::npos) << store->GetSavedGameName(4);
}

TEST_F(GUIMainMenuMenuTest, AFailedAutosaveIsToldOnceUntilASaveWorksAgain)
{
    auto disk = std::make_shared<SwitchablePrefStore>();
    Prefs::Use(disk);
    NewGame();
    menu->BtnBackToIngame();
    Run(0.5f);
    // Set after the campaign has started, so the first failing autosave is the one that comes with
    // the first journey.
    disk->refuse = PrefWriteError::eFull;
    GUIMap* map = scene.FindComponent<GUIMap>();
    map->SetPlayerSector(GUIMap::c_startSector + 1); // a free neighbour to travel back and forth to
    map->SetPlayerSector(GUIMap::c_startSector);
    const auto travel = [&]
    {
        // Goes to whichever of the two sectors the squad is not in, so the same call can be
        // repeated.
        const int next = map->GetPlayerSectorIndex() == GUIMap::c_startSector ? GUIMap::c_startSector + 1
                                                                              : GUIMap::c_startSector;
        // The map is eight sectors wide: the remainder gives the column and the quotient the row.
        // Index 57, for example, is column 1, row 7.
        map->SelectSector(next % 8, next / 8);
        menu->BtnBattleTravel();
        Run(1.2f); // the map takes orders again after a second
    };
    int notices = 0;
    std::string body;
    // Reads every popup now shown (a lost sector may come with the day), counting the notices.
    const auto countNotice = [&]
    {
        // A loop, because closing one popup can bring up the next; it ends once the camera is away
        // from the popup view.
        while (CameraViews::Same(CameraPos(), CameraViews::c_popup))
        {
            if (menu->m_popupCaption->m_text == "Not Saved")
            {
                ++notices;
                body = menu->m_popupTxt->GetText();
            }
            // Popups hold back their OK for a moment, so wait before answering.
            Run(1.0f);
            menu->BtnBackToIngame();
            Run(0.2f);
        }
    };
    travel();
    countNotice();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(body, LNG::Get("SAVE_FAILED_FULL"));
    // The same failure again on the next day: the count has to stay at 1.
    travel();
    countNotice();
    EXPECT_EQ(notices, 1) << "a full disk is told once, not every day";

    disk->refuse = PrefWriteError::eNone;
    // This autosave works, which says nothing to the player but makes the next failure worth
    // telling.
    travel();
    countNotice();
    EXPECT_EQ(notices, 1);
    disk->refuse = PrefWriteError::eDenied;
    travel();
    countNotice();
    EXPECT_EQ(notices, 2) << "after a save that worked, the next failure is news again";
}

TEST_F(GUIMainMenuMenuTest, EntriesSetAsideAtLoadingAreToldOnceAtStart)
{
    auto aside = std::make_shared<SwitchablePrefStore>();
    // The first value says that not everything was lost; then come the damaged keys and where the
    // old file is kept. Five keys give four lines in the notice, because both statistics keys are
    // told as one.
    aside->SetAside({false, {"sg_3", "sg_0", "atki_", "brda_", "settingVolumeX"}, "/data/prefs.json.bad-1"});
    Prefs::Use(aside);
    // The fixture's menu has already started with a sound store, so a second scene is built after
    // the store has been exchanged.
    Scene other{Services::Headless()};
    GameScene::Build(other);
    for (int i = 0; i < 3; ++i)
        other.Tick(c_frame);
    GUIMainMenu* started = other.FindComponent<GUIMainMenu>();
    EXPECT_TRUE(CameraViews::Same(other.GetMainCamera()->GetObject().GetPosition(), CameraViews::c_popup));
    EXPECT_EQ(started->m_popupCaption->m_text, "Damaged Data");
    EXPECT_EQ(
        started->m_popupTxt->GetText(),
        "Some saved data could not be read and was set aside:\nSave slot 3\nAUTO SAVE\nStatistics\nSettings\n"
        "Everything else was kept. The old file is kept as:\n/data/prefs.json.bad-1");
    // A second for the notice to be read before OK is pressed.
    for (int i = 0; i < 60; ++i)
        other.Tick(c_frame);
    started->BtnBackToIngame();
    EXPECT_TRUE(CameraViews::Same(other.GetMainCamera()->GetObject().GetPosition(), CameraViews::c_menu))
        << "OK goes back to the main menu, where the game started";
    // Another second, in which a repeated notice would have moved the camera back to the popup.
    for (int i = 0; i < 60; ++i)
        other.Tick(c_frame);
    EXPECT_TRUE(CameraViews::Same(other.GetMainCamera()->GetObject().GetPosition(), CameraViews::c_menu))
        << "told once";

    // A store that could read nothing says so, and where its copy is.
    EXPECT_EQ(
        LoadSaveGame::DescribeSetAside({true, {}, "/data/prefs.json.bad-2"}),
        "The saved data could not be read and was set aside; the game starts afresh. The old file is kept "
        "as:\n/data/prefs.json.bad-2");
}

TEST_F(GUIMainMenuMenuTest, StatisticsShowTheSignedDifferenceAndAskForTheRank)
{
    struct Case
    {
        int kills, deaths;
        const char* difference;
    };
    // This page writes a plus sign, also for zero: 12 - 15 gives -3, 15 - 12 gives +3 and 7 - 7
    // gives +0.
    for (const Case& c : {Case{12, 15, "-3"}, Case{15, 12, "+3"}, Case{7, 7, "+0"}})
    {
        Prefs::SetInt(LoadSaveGame::c_prefAlltimeDays, 40);
        Prefs::SetInt(LoadSaveGame::c_prefAlltimeKills, 51);
        Prefs::SetInt(LoadSaveGame::c_prefAlltimeDeaths, 9);
        Prefs::SetInt(LoadSaveGame::c_prefBestRunDays, 23);
        Prefs::SetInt(LoadSaveGame::c_prefBestRunKills, c.kills);
        Prefs::SetInt(LoadSaveGame::c_prefBestRunDeaths, c.deaths);
        // Cleared in each round, so the size check below counts only this opening of the page.
        http.urls.clear();
        menu->BtnAchievements();
        EXPECT_EQ(TakeClicks(), 1);
        EXPECT_EQ(menu->GetMenuPage(), "ACHIEVEMENTS");
        // Three all-time values, an empty line, the four values of the best run and the rank,
        // which is still being asked for.
        const std::vector<std::string> expected = {
            "40",         "51",        "9", "", "23", std::to_string(c.kills), std::to_string(c.deaths),
            c.difference, "Loading..."};
        EXPECT_EQ(Lines(Stats()), expected);
        ASSERT_EQ(http.urls.size(), 1u);
        const std::string& url = http.urls[0];
        EXPECT_NE(
            url.find("days=23&kills=" + std::to_string(c.kills) + "&deaths=" + std::to_string(c.deaths)),
            std::string::npos)
            << url;
        EXPECT_EQ(url.find("postit"), std::string::npos) << "the best run is not posted again";
    }
    EXPECT_TRUE(CameraViews::Same(menu->GetGotoPos(), CameraViews::c_menu));
}

TEST_F(GUIMainMenuMenuTest, StatisticsShowTheBestRunsVerifiedRankKeptOrJustArrived)
{
    Prefs::SetInt(LoadSaveGame::c_prefBestRunDays, 23);
    Prefs::SetInt(LoadSaveGame::c_prefBestRunKills, 30);
    // Rank and count, then the days, kills and deaths of the run they belong to. They match the
    // best run set above: 23 days, 30 kills and deaths left at 0.
    Prefs::SetString(RunVerification::c_prefBestRank, "12/345 23/30/0");
    Run(0.1f);
    menu->BtnAchievements();
    EXPECT_EQ(Lines(Stats()).back(), "12 of 345 ✓ verified") << "kept from an earlier session";
    // Stands in for the service's answer, since the recording client passes none on. It reads as
    // rank 3 of 9.
    WebRequest::m_result = "3/9/VEX_RESULT_END";
    Run(0.1f);
    EXPECT_EQ(Lines(Stats()).back(), "12 of 345 ✓ verified") << "the unverified rank does not replace it";

    // A later best run is verified while the page is open.
    Prefs::SetString(RunVerification::c_prefBestRank, "");
    Run(0.1f);
    EXPECT_EQ(Lines(Stats()).back(), "3 of 9") << "the rank among all results, as without one";
    Prefs::SetString(RunVerification::c_prefBestRank, "2/346 23/30/0");
    Run(0.1f);
    EXPECT_EQ(Lines(Stats()).back(), "2 of 346 ✓ verified");
    // One kill more than the stored best run, 31 against 30, so this rank belongs to another run
    // and is passed over.
    Prefs::SetString(RunVerification::c_prefBestRank, "2/346 23/31/0");
    Run(0.1f);
    EXPECT_EQ(Lines(Stats()).back(), "3 of 9") << "another best run's rank";
    Prefs::SetString(RunVerification::c_prefBestRank, "damaged");
    Run(0.1f);
    EXPECT_EQ(Lines(Stats()).back(), "3 of 9") << "a damaged value is no rank";
}

TEST_F(GUIMainMenuMenuTest, StatisticsWithoutAFinishedCampaignAskNothing)
{
    // Days were played but no best run is stored, as when no campaign has been brought to its end.
    Prefs::SetInt(LoadSaveGame::c_prefAlltimeDays, 5);
    menu->BtnAchievements();
    const std::vector<std::string> expected = {"5",
                                               "0",
                                               "0",
                                               "",
                                               "Not Finished Yet",
                                               "Not Finished Yet",
                                               "Not Finished Yet",
                                               "Not Finished Yet",
                                               "Not Finished Yet"};
    EXPECT_EQ(Lines(Stats()), expected);
    // With no best run there is nothing to ask a rank for, so opening the page sends no request.
    EXPECT_TRUE(http.urls.empty());
}

TEST_F(GUIMainMenuMenuTest, StatisticsValuesSitOneLineBelowTheirCaptions)
{
    menu->BtnAchievements();
    scene.Tick(c_frame); // the captions take their language text in their first frame on screen
    const TextLabel* values = menu->m_achievementsStatsTxt.Get();
    SceneObject* captionsObject = nullptr;
    scene.Walk(
        [&](SceneObject& o)
        {
            // The captions are recognised by their text; the walk ends as soon as they are found.
            if (auto* t = o.GetComponent<TextLabel>(); t && t->m_text == LNG::Get("ACHIEVEMENTS_CAPTIONS"))
                captionsObject = &o;
            return captionsObject == nullptr;
        });
    ASSERT_NE(captionsObject, nullptr);
    const TextLabel* captions = captionsObject->GetComponent<TextLabel>();
    ASSERT_TRUE(captions->GetObject().IsActiveInHierarchy());

    // A label's lines are stacked around its object's position, the first on top.
    auto lineY = [](const TextLabel& a_label, size_t a_line, size_t a_count)
    {
        const float h = a_label.m_fontSize;
        // With height 1 and the object at 0, the first of nine value lines lies at 4.5 - 0.5 = 4,
        // and the second of ten caption lines at 5 - 0.5 - 1 = 3.5. To meet, the values have to
        // sit half a line lower than the captions.
        return a_label.GetObject().GetPosition().y + h * static_cast<float>(a_count) / 2 - h / 2 -
               h * static_cast<float>(a_line);
    };
    const size_t captionLines = Lines(captions->m_text).size();
    const size_t valueLines = Lines(values->m_text).size();
    ASSERT_EQ(captionLines, 10u);
    ASSERT_EQ(valueLines, 9u);
    EXPECT_EQ(values->m_fontSize, captions->m_fontSize);
    // The captions begin with a heading that has no value, so value line i belongs to caption line
    // i + 1.
    for (size_t i = 0; i < valueLines; ++i)
        EXPECT_NEAR(lineY(*values, i, valueLines), lineY(*captions, i + 1, captionLines), 1e-4f)
            << "line " << i;
}

TEST_F(GUIMainMenuMenuTest, InGameButtonsNeedACampaign)
{
    // No campaign has been started yet, so the menu opens without the buttons for resuming and
    // saving.
    menu->BtnMenu();
    EXPECT_FALSE(menu->m_btnsIngame->IsActiveSelf());
    EXPECT_TRUE(menu->IsLoadMenu());

    NewGame();
    menu->BtnMenu();
    EXPECT_TRUE(menu->m_btnsIngame->IsActiveSelf());
    EXPECT_EQ(menu->GetMenuPage(), "MAIN_MENU");
    // The menu glides in: the camera has not arrived in the same frame.
    EXPECT_TRUE(CameraViews::Same(menu->GetGotoPos(), CameraViews::c_menu));
    EXPECT_FALSE(CameraViews::Same(CameraPos(), CameraViews::c_menu));
    // Time for the glide to end, so the real camera position can be compared.
    Run(3.0f);
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_menu));
    for (const char* name : {"BtnResume", "BtnSaveGame"})
        EXPECT_TRUE(Object(name)->IsActiveInHierarchy()) << name;

    Tap("BtnResume");
    EXPECT_TRUE(CameraViews::Same(menu->GetGotoPos(), CameraViews::c_ingame));
}

TEST_F(GUIMainMenuMenuTest, LogDisplayPutsTheNewestLineOnTopAndKeepsTwoHundred)
{
    menu->VexLog("first");
    // Goes through the general log and not through the menu, which has to pick it up as a listener
    // and keep the order.
    Log::Info("second");
    menu->VexLog("third");
    std::vector<std::string> lines = Lines(Debug());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "third");
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(lines[2], "first");

    // Numbers 0 to 249 are written and the newest two hundred are kept, so 249 is on top and entry
    // 199 is 249 - 199 = 50.
    for (int i = 0; i < 250; ++i)
        menu->VexLog("line " + std::to_string(i));
    lines = Lines(Debug());
    ASSERT_EQ(lines.size(), 201u); // 200 lines, each ended by a line break
    EXPECT_EQ(lines.front(), "line 249");
    EXPECT_EQ(lines[199], "line 50");
    EXPECT_EQ(lines.back(), "");

    // Disabled, the menu no longer listens to the log.
    menu->SetEnabled(false);
    // The frame after disabling gives the menu the chance to stop listening.
    scene.Tick(c_frame);
    Log::Info("not shown");
    EXPECT_EQ(Lines(Debug()).front(), "line 249");
}

TEST_F(GUIMainMenuMenuTest, AdvertCallbacksWriteOneLineEach)
{
    ASSERT_NE(ads->listener, nullptr);
    // Emptied, so only the lines of the four callbacks are counted.
    menu->m_debugText->m_text = "";
    ads->listener->OnAdReady("video");
    ads->listener->OnAdStarted("video");
    ads->listener->OnAdError("no fill");
    ads->listener->OnAdFinished("rewarded", AdShowResult::eSkipped);
    const std::vector<std::string> lines = Lines(Debug());
    // Four lines, plus the empty entry after the last line break.
    ASSERT_EQ(lines.size(), 5u);
    // The newest line is on top, so the callbacks appear in reverse: finished, error, started,
    // ready.
    EXPECT_NE(lines[0].find("rewarded"), std::string::npos);
    EXPECT_NE(lines[0].find("skipped"), std::string::npos);
    EXPECT_NE(lines[1].find("no fill"), std::string::npos);
    EXPECT_NE(lines[2].find("video"), std::string::npos);
    EXPECT_NE(lines[3].find("video"), std::string::npos);
    // Both name the same advert, so their wording has to tell ready from started.
    EXPECT_NE(lines[2], lines[3]);
}

TEST_F(GUIMainMenuMenuTest, EveryButtonHandlerClicksExactlyOnce)
{
    struct Case
    {
        const char* name;
        void (*press)(GUIMainMenu&);
        int clicks;
    };
    // The order counts: the same menu goes through all entries, and each press meets what the
    // earlier ones left behind. The new game has to come first, travelling before the battle, and
    // Exit last, since its question stays open.
    const Case cases[] = {
        {"BtnNewGame", [](GUIMainMenu& m) { m.BtnNewGame(); }, 1},
        {"BtnWeapon", [](GUIMainMenu& m) { m.BtnWeapon(); }, 1},
        {"BtnShield", [](GUIMainMenu& m) { m.BtnShield(); }, 1},
        {"BtnHelmet", [](GUIMainMenu& m) { m.BtnHelmet(); }, 1},
        {"BtnMenu", [](GUIMainMenu& m) { m.BtnMenu(); }, 1},
        {"BtnResume", [](GUIMainMenu& m) { m.BtnResume(); }, 1},
        {"BtnLoadGame", [](GUIMainMenu& m) { m.BtnLoadGame(); }, 1},
        {"BtnSaveGame", [](GUIMainMenu& m) { m.BtnSaveGame(); }, 1},
        {"BtnLoadSaveGame", [](GUIMainMenu& m) { m.BtnLoadSaveGame(3); }, 1},
        {"BtnSettings", [](GUIMainMenu& m) { m.BtnSettings(); }, 1},
        {"BtnAbout", [](GUIMainMenu& m) { m.BtnAbout(); }, 1},
        {"BtnPrivacyPolicy", [](GUIMainMenu& m) { m.BtnPrivacyPolicy(); }, 1},
        {"BtnAchievements", [](GUIMainMenu& m) { m.BtnAchievements(); }, 1},
        {"BtnCloseLoadSaveSettingsAbout", [](GUIMainMenu& m) { m.BtnCloseLoadSaveSettingsAbout(); }, 1},
        {"BtnBackToIngame", [](GUIMainMenu& m) { m.BtnBackToIngame(); }, 1},
        // The day's own sound instead: the new map selects the enemy sector next to the squad.
        {"BtnBattleTravel", [](GUIMainMenu& m) { m.BtnBattleTravel(); }, 0},
        {"BtnBeginBattle", [](GUIMainMenu& m) { m.BtnBeginBattle(); }, 1},
        {"BtnExitReappear", [](GUIMainMenu& m) { m.BtnExitReappear(); }, 0},
        {"BtnExit", [](GUIMainMenu& m) { m.BtnExit(); }, 1},
    };
    for (const Case& c : cases)
    {
        c.press(*menu);
        // Reading the clicks also clears them, so each handler is counted by itself.
        EXPECT_EQ(TakeClicks(), c.clicks) << c.name;
    }
    EXPECT_TRUE(menu->IsBattleRunning()) << "the travel button attacked and the battle began";
    // A campaign runs: Exit asks first, and its answer clicks once more.
    EXPECT_FALSE(scene.App().IsQuitRequested());
    ASSERT_TRUE(menu->m_confirmPopup->IsOpen());
    // Answers the question directly, which has to click once and then let the quit go ahead.
    menu->m_confirmPopup->Confirm();
    EXPECT_EQ(TakeClicks(), 1);
    EXPECT_TRUE(scene.App().IsQuitRequested());
}

TEST_F(GUIMainMenuMenuTest, MenuButtonsAreBoundByName)
{
    struct Case
    {
        const char* button;
        const char* page;
    };
    for (const Case& c : {Case{"BtnSettings", "SETTINGS"}, Case{"BtnAchievements", "ACHIEVEMENTS"},
                          Case{"BtnLoadGame", "LOAD_GAME"}})
    {
        menu->SwitchMenu("MAIN_MENU");
        // Waits until the page switch has come to rest before the next button is tapped.
        Run(0.6f);
        // A real press on the object of that name, so a button bound to the wrong handler, or to
        // none, shows up as a wrong page.
        Tap(c.button);
        EXPECT_EQ(menu->GetMenuPage(), c.page) << c.button;
    }
    menu->BtnAbout();
    Tap("BtnPrivacyPolicy");
    EXPECT_EQ(menu->GetMenuPage(), "PRIVACY_POLICY");
    Tap("BtnAbout");
    EXPECT_EQ(menu->GetMenuPage(), "ABOUT");
    menu->SwitchMenu("MAIN_MENU");
    // No campaign has been started in this test, so Exit quits without asking.
    Tap("BtnExit");
    EXPECT_TRUE(scene.App().IsQuitRequested());
}

// Each way a tap could lose a campaign, asked about: the set-up, the tap that asks, and whether the
// campaign was given up when the answer was yes.
struct QuestionCase
{
    // Names the case in the failure trace.
    const char* what;
    const char* captionKey;
    void (*setUp)(GUIMainMenu&, GameLoop&, LoadSaveGame&);
    const char* tap;
    // After the answer: true when what the tap does was done.
    bool (*done)(Scene&, GameLoop&, LoadSaveGame&);
};

// The campaign's day tells what happened. For the new game, the set-up reaches day 2, and only a
// confirmed tap brings it back to day 1.
const QuestionCase c_questions[] = {
    {"new game over a running campaign", "QUESTION_NEW_GAME",
     [](GUIMainMenu& m, GameLoop& l, LoadSaveGame&)
     {
         l.NewDay(); // day 2
         m.BtnMenu();
     },
     "BtnNewGame", [](Scene&, GameLoop& l, LoadSaveGame&) { return l.GetDay() == 1; }},
    {"exit", "QUESTION_QUIT",
     [](GUIMainMenu& m, GameLoop& l, LoadSaveGame&)
     {
         l.NewDay();
         m.BtnMenu();
     },
     "BtnExit", [](Scene& s, GameLoop&, LoadSaveGame&) { return s.App().IsQuitRequested(); }},
    {"the main page's close button", "QUESTION_QUIT",
     [](GUIMainMenu& m, GameLoop& l, LoadSaveGame&)
     {
         l.NewDay();
         m.BtnMenu();
     },
     "BtnCloseLoadSaveSettingsAbout",
     [](Scene& s, GameLoop&, LoadSaveGame&) { return s.App().IsQuitRequested(); }},
    {"loading over unsaved progress", "QUESTION_LOAD",
     [](GUIMainMenu& m, GameLoop& l, LoadSaveGame& store)
     {
         // Saved before the new day, so the campaign is at day 2 and loading the slot would lose a
         // day.
         store.SaveGame(3); // day 1
         l.NewDay();
         m.BtnLoadGame();
     },
     "BtnLoadSaveGame_3", [](Scene&, GameLoop& l, LoadSaveGame&) { return l.GetDay() == 1; }},
    {"overwriting a used slot", "QUESTION_OVERWRITE",
     [](GUIMainMenu& m, GameLoop& l, LoadSaveGame& store)
     {
         l.NewDay();
         // Saved at day 2, then played on to day 3; the slot's name says Day 3 only once it has
         // been overwritten.
         store.SaveGame(3); // day 2
         l.NewDay();
         m.BtnSaveGame();
     },
     "BtnLoadSaveGame_3",
     [](Scene&, GameLoop&, LoadSaveGame& store)
     { return store.GetSavedGameName(3).find("Day 3") != std::string::npos; }},
};

// The parameters are an index into the table above and the answer to give, so each question is
// tried with both yes and no.
class Questions : public GUIMainMenuMenuTest, public ::testing::WithParamInterface<std::tuple<size_t, bool>>
{
};

TEST_P(Questions, ATapThatWouldLoseACampaignAsksAndCancelLeavesAllAsItWas)
{
    const QuestionCase& c = c_questions[std::get<0>(GetParam())];
    const bool confirm = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(c.what) + (confirm ? ", confirmed" : ", cancelled"));
    NewGame();
    // Closes the intro popup, which would otherwise still be open when the case is set up.
    menu->BtnBackToIngame();
    Run(0.5f);
    c.setUp(*menu, *loop, *store);
    Run(1.5f);
    // Read after the set-up, because the set-up itself lets days pass.
    const int day = loop->GetDay();
    Tap(c.tap);
    ASSERT_TRUE(menu->m_confirmPopup->IsOpen());
    EXPECT_EQ(menu->m_confirmPopup->GetCaptionKey(), c.captionKey);
    // Without this check, a tap that acted first and asked afterwards would pass the confirmed
    // case.
    EXPECT_FALSE(c.done(scene, *loop, *store)) << "nothing happens before the answer";
    EXPECT_EQ(loop->GetDay(), day);
    // While it asks, nothing under it takes a tap.
    EXPECT_FALSE(Tapping::ScreenPointOfNamed(scene, "BtnSettings").has_value());
    Tap(confirm ? "BtnConfirm" : "BtnCancel");
    EXPECT_FALSE(menu->m_confirmPopup->IsOpen());
    // One check for both answers: done has to be true after yes and false after no.
    EXPECT_EQ(c.done(scene, *loop, *store), confirm);
    if (!confirm)
    {
        EXPECT_EQ(loop->GetDay(), day);
    }
}

// The range follows the size of the table, so a new entry is tested without further work. Five
// questions with two answers make ten tests.
INSTANTIATE_TEST_SUITE_P(EveryCase, Questions,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(c_questions)),
                                            ::testing::Bool()));

TEST_F(GUIMainMenuMenuTest, NothingIsAskedWhenNothingCanBeLost)
{
    // No campaign yet: new game at once.
    Tap("BtnNewGame");
    EXPECT_FALSE(menu->m_confirmPopup->IsOpen());
    EXPECT_EQ(loop->GetDay(), 1);
    // A fresh campaign, saved into an empty slot, then loaded again: nothing changed in between.
    menu->BtnSaveGame();
    Run(1.5f);
    Tap("BtnLoadSaveGame_2");
    EXPECT_FALSE(menu->m_confirmPopup->IsOpen());
    EXPECT_FALSE(store->GetSavedGameName(2).empty());
    menu->BtnLoadGame();
    Run(1.5f);
    Tap("BtnLoadSaveGame_2");
    // The slot holds exactly the running campaign, so loading it loses nothing and no question
    // comes up.
    EXPECT_FALSE(menu->m_confirmPopup->IsOpen());
    EXPECT_EQ(ActiveMessages(), std::vector<std::string>{"Game Loaded!"});
    // Day one of a new campaign loses nothing: Exit quits.
    menu->BtnMenu();
    Run(1.5f);
    // A campaign is running, but it is still on its first day, so quitting needs no question.
    Tap("BtnExit");
    EXPECT_FALSE(menu->m_confirmPopup->IsOpen());
    EXPECT_TRUE(scene.App().IsQuitRequested());
}

TEST_F(GUIMainMenuMenuTest, TheWindowsCloseButtonAsksWhileACampaignRunsAndASecondPressCloses)
{
    NewGame();
    loop->NewDay();
    Run(0.2f);
    scene.Input().SetKeys({Key::eClose});
    scene.Tick(c_frame);
    // The key is let go again, so that setting it once more counts as a second press.
    scene.Input().SetKeys({});
    ASSERT_TRUE(menu->m_confirmPopup->IsOpen());
    EXPECT_EQ(menu->m_confirmPopup->GetCaptionKey(), "QUESTION_QUIT");
    EXPECT_NE(menu->m_confirmPopup->m_body->m_text.find("lost"), std::string::npos)
        << "two days in and never saved: the question says what is lost";
    EXPECT_FALSE(scene.App().IsQuitRequested());
    // The question is still open at this point; a second press is taken as the answer yes.
    scene.Input().SetKeys({Key::eClose});
    scene.Tick(c_frame);
    EXPECT_TRUE(scene.App().IsQuitRequested());
}

// What Escape (and the back gesture) does on each screen.
TEST_F(GUIMainMenuMenuTest, EscapeGoesBackOneStep)
{
    auto press = [&](Key a_key)
    {
        // Waits for the camera first, since the key acts on the screen the camera is at or heading
        // for.
        WaitForSettledView(scene);
        scene.Input().SetKeys({a_key});
        scene.Tick(c_frame);
        scene.Input().SetKeys({});
        // Time for the glide started by the key to arrive before the camera position is compared.
        Run(1.5f);
    };
    NewGame();
    Run(1.0f);
    press(Key::eEscape); // the intro popup: like OK
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_ingame));
    press(Key::eBack); // the map: the menu
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_menu));
    EXPECT_EQ(menu->GetMenuPage(), "MAIN_MENU");
    menu->BtnSettings();
    press(Key::eEscape); // a page: the main page
    EXPECT_EQ(menu->GetMenuPage(), "MAIN_MENU");
    // On day one Exit would quit at once, so a day has to pass for the question to appear.
    loop->NewDay();
    menu->BtnExit();
    ASSERT_TRUE(menu->m_confirmPopup->IsOpen());
    press(Key::eEscape); // a question: cancel
    EXPECT_FALSE(menu->m_confirmPopup->IsOpen());
    EXPECT_FALSE(scene.App().IsQuitRequested());
    press(Key::eEscape); // the main page with a campaign: back to it
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_ingame));
    menu->BtnWeapon();
    press(Key::eEscape); // the inventory: the map
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_ingame));
    // A key during a glide counts for the screen the camera is heading to: the menu's main page,
    // whose way back is the campaign.
    menu->BtnMenu();
    scene.Tick(c_frame);
    // Set one frame into the glide and without the helper above, which would wait for the camera
    // to arrive.
    scene.Input().SetKeys({Key::eEscape});
    scene.Tick(c_frame);
    scene.Input().SetKeys({});
    Run(1.5f);
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_ingame));
}

TEST_F(GUIMainMenuMenuTest, TheHelpExplainsTheMapInsteadOfClearingTheSelection)
{
    NewGame();
    menu->BtnBackToIngame();
    Run(0.5f);
    // Remembered, because a tap that fell through to the map could change the selection.
    const int selected = scene.FindComponent<GUIMap>()->GetSelectedSectorIndex();
    Tap("OnBtnMenu");
    ASSERT_TRUE(menu->m_confirmPopup->IsOpen());
    EXPECT_EQ(menu->m_confirmPopup->GetCaptionKey(), "HELP_CAPTION");
    EXPECT_FALSE(menu->m_confirmPopup->m_btnCancel->IsActiveSelf()) << "a notice has one button";
    const std::string help = menu->m_confirmPopup->m_body->m_text;
    // A word from each subject the help has to cover; the full wording is left free to change.
    for (const char* word : {"Fog", "heart", "+N", "spare", "Recruit and loot chance"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    Tap("BtnConfirm");
    EXPECT_FALSE(menu->m_confirmPopup->IsOpen());
    EXPECT_EQ(scene.FindComponent<GUIMap>()->GetSelectedSectorIndex(), selected);
    EXPECT_TRUE(scene.FindComponent<GUIMap>()->m_txtSectorInfo->GetObject().IsActiveSelf());
}

TEST_F(GUIMainMenuMenuTest, TheAboutAndPrivacyPagesLinkToTheMakersPages)
{
    // The headless app writes down the addresses it is asked to open, so no browser is needed.
    auto* app = dynamic_cast<HeadlessApp*>(&scene.App());
    ASSERT_NE(app, nullptr);
    menu->BtnAbout();
    Run(1.5f);
    Tap("link_website");
    menu->BtnPrivacyPolicy();
    Run(1.5f);
    Tap("link_privacy");
    // Exactly two addresses, in the order of the taps.
    EXPECT_EQ(app->GetOpenedUrls(),
              (std::vector<std::string>{BuildSettings::c_makerWebsite, BuildSettings::c_privacyUrl}));
}

TEST_F(GUIMainMenuMenuTest, ATapOnAPopupStillSpellingShowsItWholeAndALanguageSwitchRenamesIt)
{
    NewGame(); // the intro: a long text, spelt out at 30 letters a second
    Run(0.5f);
    TextLabel* body = Object("popup_body")->GetComponent<TextLabel>();
    const std::string intro = LNG::Get("INTRO_TEXT");
    // After half a second about fifteen letters are out, far fewer than the text has. If it were
    // already complete, the tap would prove nothing.
    ASSERT_LT(body->m_text.size(), intro.size());
    Tap("popup_panel");
    EXPECT_EQ(body->m_text, intro);
    EXPECT_TRUE(CameraViews::Same(CameraPos(), CameraViews::c_popup)) << "the tap reveals; it does not close";

    LNG::Init("de");
    scene.Tick(c_frame);
    // The popup is already open, so caption and text have to be fetched again in the new language,
    // and the text stays whole.
    EXPECT_EQ(menu->m_popupCaption->m_text, LNG::Get("INTRO_CAPTION"));
    EXPECT_EQ(body->m_text, LNG::Get("INTRO_TEXT"));
    EXPECT_NE(body->m_text, intro);
}

namespace
{
// A browser tab: the game cannot end itself there.
class TabApp : public HeadlessApp
{
public:
    // Reports that it cannot quit, which is what the menu has to go by when it decides on its
    // buttons.
    TabApp() : HeadlessApp("test") {}
    bool CanQuit() const override { return false; }
};
} // namespace

// Builds its own scene and does not use the fixture, because the app has to be exchanged in the
// services before the menu starts.
TEST(GUIMainMenuInATab, NoWayToQuitIsOfferedButTheCloseButtonStillClosesPages)
{
    FreshGame fresh;
    Services services = fresh.Get();
    services.app = std::make_shared<TabApp>();
    Scene scene(std::move(services));
    GameScene::Build(scene);
    scene.Tick(c_frame);
    GUIMainMenu* menu = scene.FindComponent<GUIMainMenu>();
    ASSERT_NE(menu, nullptr);
    SceneObject* exit = SceneParts::Find(scene, "BtnExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(exit->IsActiveSelf());
    EXPECT_FALSE(menu->m_closeBtn->IsActiveSelf()) << "on the main page it would quit";
    menu->BtnSettings();
    EXPECT_TRUE(menu->m_closeBtn->IsActiveSelf()) << "on a page it closes the page";
    menu->BtnCloseLoadSaveSettingsAbout();
    EXPECT_EQ(menu->GetMenuPage(), "MAIN_MENU");
    // A full second, well past the half second after which the close button comes back elsewhere.
    for (int i = 0; i < 60; ++i)
        scene.Tick(c_frame);
    EXPECT_FALSE(menu->m_closeBtn->IsActiveSelf()) << "and stays away once back on the main page";
    menu->BtnExit();
    // Asks for the quit without a button, so the request itself has to be turned down as well.
    menu->RequestQuit();
    EXPECT_FALSE(scene.App().IsQuitRequested());
}
