// The campaign turn on the real scene: new game, travel, rest and attack days, the battle report,
// the end of a won campaign, the world rank answer, the camera and the popups.
#include <gtest/gtest.h>

#include "battle/BattleControl.h"
#include "battle/CharacterControl.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "online/GUIEnd.h"
#include "online/WebRequest.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Camera.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/Utf8.h"
#include "platform/headless/HeadlessAudio.h"
#include "presentation/AnimatedMessage.h"
#include "presentation/TextAnim.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "support/FreshGame.h"

namespace
{
constexpr float c_frame = 1.0f / 60.0f;

// An advertising service that only counts the adverts asked for.
class CountingAds : public AdService
{
public:
    int shown = 0;
    void SetListener(AdListener*) override {}
    void SetMetaData(const std::string&, const std::string&) override {}
    void Initialize(const std::string&, bool) override {}
    // Adverts are reported ready at all times, so the count depends on when the game asks and not
    // on availability.
    bool IsReady(const std::string&) const override { return true; }
    void Show(const std::string&) override { ++shown; }
};

// Starts from the headless services and replaces the adverts alone. The test keeps its own pointer
// to the same object to read the count.
Services WithAds(std::shared_ptr<CountingAds> a_ads)
{
    Services s = Services::Headless();
    s.ads = std::move(a_ads);
    return s;
}

// Plays campaign turns through the menu's button methods on a fully built scene. The order of the
// members matters: the fresh game state and the advert counter are created before the scene that
// uses them, and outlive it.
class TurnTest : public ::testing::Test
{
protected:
    FreshGame fresh{11};
    std::shared_ptr<CountingAds> ads = std::make_shared<CountingAds>();
    Scene scene{WithAds(ads)};
    GUIMainMenu* menu = nullptr;
    GameLoop* loop = nullptr;
    GUIMap* map = nullptr;
    BattleControl* battle = nullptr;
    LoadSaveGame* save = nullptr;

    void SetUp() override
    {
        // The answer is a static, so one left by an earlier test would be read by this test's
        // first frame.
        WebRequest::m_result.clear();
        GameScene::Build(scene);
        menu = scene.FindComponent<GUIMainMenu>();
        loop = scene.FindComponent<GameLoop>();
        map = scene.FindComponent<GUIMap>();
        battle = scene.FindComponent<BattleControl>();
        save = scene.FindComponent<LoadSaveGame>();
        ASSERT_TRUE(menu && loop && map && battle && save);
        Frames(1);
    }
    void Frames(int a_n)
    {
        for (int i = 0; i < a_n; ++i)
            scene.Tick(c_frame);
    }
    Vec3 CameraPos() const { return scene.GetMainCamera()->GetObject().GetPosition(); }
    bool At(const Vec3& a_view) const { return CameraViews::Same(CameraPos(), a_view); }
    // A new campaign with the intro read: back on the map.
    void StartCampaign()
    {
        // The new game opens the intro popup, and the second call closes it, as the player's OK
        // would.
        menu->BtnNewGame();
        menu->BtnBackToIngame();
        Frames(1);
    }
    // Sectors are numbered row by row, eight to a row: 57 becomes column 57 % 8 = 1 and row 57 / 8
    // = 7.
    void Select(int a_sector) { map->SelectSector(a_sector % 8, a_sector / 8); }
    std::vector<int> Hp() const
    {
        std::vector<int> out;
        for (auto& s : *loop->GetSoldiers())
            out.push_back(s->m_hp);
        return out;
    }
    // Plays the battle set up on the selected sector to a win by removing the enemies.
    void WinBattle()
    {
        // The battle must already have been set up by BtnBattleTravel. Fighters not on the left
        // team lose their health, and the battle then needs frames to notice its end. The limit of
        // 600 frames, ten seconds, keeps a battle that does not end from hanging the test.
        menu->BtnBeginBattle();
        for (CharacterControl* c : battle->GetSetUpFighters())
            if (!c->m_teamLeft) c->m_healthPoints = 0;
        for (int i = 0; i < 600 && menu->IsBattleRunning(); ++i)
            Frames(1);
    }
};
} // namespace

TEST_F(TurnTest, ANewGameShowsTheIntroOnDayOneWithoutCountingADay)
{
    EXPECT_TRUE(At(CameraViews::c_menu)) << "the game starts on the menu";
    menu->BtnNewGame();
    EXPECT_TRUE(At(CameraViews::c_popup));
    EXPECT_EQ(menu->m_popupCaption->m_text, "Your Mission");
    EXPECT_EQ(menu->m_popupTxt->GetText(), LNG::Get("INTRO_TEXT"));
    EXPECT_EQ(loop->GetDay(), 1);
    EXPECT_EQ(loop->GetSoldiers()->size(), 3u);
    EXPECT_EQ(map->GetPlayerSectorIndex(), 56);
    // Starting a campaign sets day 1 but adds nothing to the all-time count; that happens when a
    // day is played.
    EXPECT_EQ(save->GetAllTimeDays(), 0);
}

TEST_F(TurnTest, ATravelDayHealsShowsTheDayBlocksTheMapForASecondAndAutosaves)
{
    StartCampaign();
    (*loop->GetSoldiers())[0]->m_hp = 95;
    (*loop->GetSoldiers())[1]->m_hp = 0;
    (*loop->GetSoldiers())[2]->m_hp = 50;
    map->SetPlayerSector(57); // a free neighbour to travel back to
    map->SetPlayerSector(56);
    Select(57);
    // Makes sure that the save found after the trip was written by the trip.
    ASSERT_FALSE(Prefs::HasKey("sg_0"));
    menu->BtnBattleTravel();
    EXPECT_EQ(loop->GetDay(), 2);
    EXPECT_EQ(save->GetAllTimeDays(), 1);
    EXPECT_EQ(map->GetPlayerSectorIndex(), 57);
    // A day heals 10 points: 95 stops at the limit of 100, 50 becomes 60, and the soldier at 0
    // stays dead.
    EXPECT_EQ(Hp(), (std::vector<int>{100, 0, 60}));
    EXPECT_TRUE(Prefs::HasKey("sg_0"));
    EXPECT_FALSE(menu->m_btnTravelRestAttack->IsActiveSelf());
    EXPECT_TRUE(map->IsInputBlocked());
    Frames(1);
    AnimatedMessage* msg = scene.FindComponent<AnimatedMessage>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->m_message, "Day 2");
    // With the frame above this makes 59, just short of the 60 that fill a second. The three
    // frames after it bring the total to 62, past the second.
    Frames(58);
    EXPECT_TRUE(map->IsInputBlocked()) << "still within the second";
    Frames(3);
    EXPECT_FALSE(map->IsInputBlocked());
    EXPECT_TRUE(menu->m_btnTravelRestAttack->IsActiveSelf());
}

TEST_F(TurnTest, AnAttackDayHealsOnceAndNeitherSavesNorRollsBeforeTheBattle)
{
    StartCampaign();
    (*loop->GetSoldiers())[0]->m_hp = 50;
    Select(57);
    menu->BtnBattleTravel();
    // One heal of 10 gives 60; healing a second time on the way into battle would give 70.
    EXPECT_EQ(Hp()[0], 60);
    EXPECT_TRUE(At(CameraViews::c_battle));
    EXPECT_EQ(scene.GetMainCamera()->m_orthographicSize, 5);
    EXPECT_TRUE(scene.GetMainCamera()->m_vignette);
    EXPECT_FALSE(Prefs::HasKey("sg_0"));
    EXPECT_EQ(map->GetPlayerSectorIndex(), 56) << "the squad moves only after a win";
    EXPECT_EQ(battle->GetPhase(), "formation");
    for (auto& h : menu->m_preBattleGui)
        EXPECT_TRUE(h->IsActiveSelf());
}

TEST_F(TurnTest, AWonBattleMovesTheSquadInAndReportsIt)
{
    StartCampaign();
    Select(57);
    menu->BtnBattleTravel();
    WinBattle();
    EXPECT_EQ(map->GetPlayerSectorIndex(), 57);
    EXPECT_TRUE(At(CameraViews::c_popup));
    EXPECT_EQ(menu->m_popupCaption->m_text, "You Won!");
    const std::string body = menu->m_popupTxt->GetText();
    // The search from position 0 asks for the text to start with this prefix. The amount inflicted
    // depends on the fight and is left open.
    EXPECT_EQ(body.rfind("Damage Inflicted: ", 0), 0u) << body;
    // The enemies are removed before they can hurt anyone, so the damage received is 0, which
    // earns the flawless comment.
    EXPECT_NE(body.find("\nDamage Received: 0\n\nFlawless victory!"), std::string::npos) << body;
    for (auto& h : menu->m_preBattleGui)
        EXPECT_FALSE(h->IsActiveSelf());
}

// One battle result and the key of the comment it should get.
struct CommentCase
{
    bool won;
    float done, received;
    const char* key;
};

class Comments : public ::testing::TestWithParam<CommentCase>
{
};

TEST_P(Comments, FollowTheDamageRatioStrictly)
{
    const CommentCase& c = GetParam();
    EXPECT_STREQ(GUIMainMenu::GetCommentKey(c.won, c.done, c.received), c.key) << c.done << "/" << c.received;
}

// The limits are strict: 90 / 30 is exactly 3 and stays at WIN_2, while 91 / 30 passes it and
// gives WIN_3. The same holds at 2 and at 1. With no damage received, any damage done gives the
// top comment and none gives the lowest. A defeat ignores the ratio.
INSTANTIATE_TEST_SUITE_P(
    Cases, Comments,
    ::testing::Values(CommentCase{true, 90, 30, "COMMENT_WIN_2"}, CommentCase{true, 91, 30, "COMMENT_WIN_3"},
                      CommentCase{true, 60, 30, "COMMENT_WIN_1"}, CommentCase{true, 61, 30, "COMMENT_WIN_2"},
                      CommentCase{true, 30, 30, "COMMENT_WIN_0"}, CommentCase{true, 10, 0, "COMMENT_WIN_3"},
                      CommentCase{true, 0, 0, "COMMENT_WIN_0"}, CommentCase{false, 500, 1, "COMMENT_LOSE"}));

TEST_F(TurnTest, WinningTheLastEnemySectorEndsTheCampaignBehindTheEndScreen)
{
    StartCampaign();
    // All enemy forces are cleared and one is put back on sector 57, so a single win empties the
    // map of enemies.
    for (auto& s : *map->GetSectors())
        if (s->m_enemyForce > 0) s->m_enemyForce = 0;
    map->GetSector(57)->m_enemyForce = 1;
    map->SetPlayerSector(56);
    Select(57);
    menu->BtnBattleTravel();
    WinBattle();
    EXPECT_TRUE(At(CameraViews::c_end)) << "no report, the end screen at once";
    // The campaign began on day 1 and the attack counted one more, so the run took 2 days.
    EXPECT_EQ(save->GetBestRunDays(), 2);
    EXPECT_EQ(loop->GetDay(), 1) << "a fresh campaign waits behind the end screen";
    EXPECT_EQ(map->GetPlayerSectorIndex(), 56);
    // A full set of enemy sectors shows that the map was set up anew, not left as it was won.
    EXPECT_EQ(map->GetEnemySectorCount(), 44);
}

TEST_F(TurnTest, AdvertsAreAskedForOnWonDaysSevenTenThirteen)
{
    StartCampaign();
    int day = loop->GetDay();
    for (int round = 0; round < 8; ++round)
    {
        // Attack the next enemy sector east of the squad on row 7.
        const int target = map->GetPlayerSectorIndex() + 1;
        // Row 7 ends at sector 63. Starting from 56, the squad can attack at most seven sectors
        // before this stops the loop.
        if (target > 63) break;
        Select(target);
        const int shownBefore = ads->shown;
        menu->BtnBattleTravel();
        // Read after the attack, which has already counted the new day, so this is the day the
        // battle is fought on.
        day = loop->GetDay();
        WinBattle();
        menu->BtnBackToIngame();
        Frames(2);
        // A win can bring several popups in a row, such as the report, a recruit and an item. Each
        // is closed until the camera leaves the popup view.
        while (At(CameraViews::c_popup))
        {
            menu->BtnBackToIngame();
            Frames(2);
        }
        // Both conditions are needed: day 7 gives 7 % 3 = 1 and an advert, while day 4 also leaves
        // 1 but comes before day 5. Comparing with the count before the attack checks this round
        // alone.
        EXPECT_EQ(ads->shown - shownBefore, (day >= 5 && day % 3 == 1) ? 1 : 0) << "day " << day;
    }
}

TEST_F(TurnTest, TheRankAnswerReplacesTheLoadingTextAndAnswersWithoutTheMarkerAreDropped)
{
    TextLabel* stats = menu->m_achievementsStatsTxt.Get();
    ASSERT_NE(stats, nullptr);
    GUIEnd* end = scene.FindComponent<GUIEnd>();
    ASSERT_NE(end, nullptr);
    struct Case
    {
        const char* what;
        const char* before;
        const char* answer;
        const char* after;
        const char* endRank; // what the end screen is handed
    };
    const Case cases[] = {
        {"no end marker", "1\n2\nLoading...", "broken answer", "1\n2\nLoading...", ""},
        {"rank and count", "1\n2\nLoading...", "12/345/VEX_RESULT_END", "1\n2\n12 of 345", "12 of 345"},
        {"every occurrence", "Loading...\nLoading...", "7/120/VEX_RESULT_END", "7 of 120\n7 of 120",
         "7 of 120"},
        // Rank and count are numbers: markup or any other text leaves the loading text.
        {"markup for a rank", "1\nLoading...", "<color=#FF0000>1</color>/2/VEX_RESULT_END", "1\nLoading...",
         ""},
        {"text for a count", "Loading...", "Loading.../<b>/VEX_RESULT_END", "Loading...", ""},
        {"text after the marker", "Loading...", "3/9/VEX_RESULT_END/junk", "3 of 9", "3 of 9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        stats->m_text = c.before;
        // Clears the rank left by the previous case, so an answer that is dropped shows as an
        // empty text.
        end->SetWebResult("");
        // The answer is placed where a finished request would leave it, and the next frame picks
        // it up.
        WebRequest::m_result = c.answer;
        Frames(1);
        // A dropped answer is cleared too; otherwise it would be looked at again on later frames.
        EXPECT_TRUE(WebRequest::m_result.empty());
        EXPECT_EQ(stats->m_text, c.after);
        EXPECT_EQ(end->GetWebResult(), c.endRank);
    }
}

TEST_F(TurnTest, TheCameraGlidesWithItsLookSetAtOnceAndNeverOvershoots)
{
    // With true the camera's size and vignette change in this call, while its position follows
    // over the next frames.
    menu->MoveCamera(CameraViews::c_battle, true);
    EXPECT_TRUE(scene.GetMainCamera()->m_vignette);
    EXPECT_EQ(scene.GetMainCamera()->m_orthographicSize, 5);
    EXPECT_TRUE(At(CameraViews::c_menu)) << "it glides from where it was";
    scene.Tick(c_frame);
    const float firstStep = (CameraPos() - CameraViews::c_menu).Magnitude();
    // The first step is the whole distance times frame time times 5, so at 60 frames a second it
    // covers one twelfth of the way.
    EXPECT_NEAR(firstStep, (CameraViews::c_battle - CameraViews::c_menu).Magnitude() * c_frame * 5, 0.01f);
    // Ends as soon as the target is reached. The limit of 300 frames, five seconds, makes a glide
    // that does not arrive fail instead of running on.
    for (int i = 0; i < 300 && !At(CameraViews::c_battle); ++i)
        scene.Tick(c_frame);
    EXPECT_TRUE(At(CameraViews::c_battle));
    // A frame of half a second would carry a step factor of 2.5: it stops at the target.
    menu->MoveCamera(CameraViews::c_menu, true);
    scene.Tick(0.5f);
    EXPECT_TRUE(At(CameraViews::c_menu));
}

TEST_F(TurnTest, ARestFindingARecruitAndAnItemAnnouncesTheRecruitFirst)
{
    StartCampaign();
    map->SetPlayerSector(57); // recruit 100, loot 100
    // Both chances are 100, so the finds do not depend on luck. The first number is for the item
    // and the second for the recruit.
    loop->LootAndRecruit(100, 100);
    ASSERT_NE(loop->GetNewRecruit(), nullptr);
    ASSERT_NE(loop->GetNewItem(), nullptr);
    // The name is copied now, because the recruit is gone from the loop once the popups are
    // closed.
    const std::string recruit = loop->GetNewRecruit()->m_name;
    menu->StartPopups(false);
    Frames(1);
    EXPECT_TRUE(At(CameraViews::c_popup));
    EXPECT_EQ(menu->m_popupCaption->m_text, "New Recruits");
    EXPECT_EQ(menu->m_popupTxt->GetText(), recruit);
    EXPECT_FALSE(menu->m_btnPopupOk->IsActiveSelf()) << "OK waits 0.67 s";
    // Together with the frame above this makes 42 frames, or 0.7 s, just past the wait of 0.67 s.
    Frames(41);
    EXPECT_TRUE(menu->m_btnPopupOk->IsActiveSelf());
    // Closing the recruit's popup leads to the item's, and only the second close returns to the
    // map.
    menu->BtnBackToIngame();
    Frames(1);
    EXPECT_EQ(menu->m_popupCaption->m_text, "New Items");
    menu->BtnBackToIngame();
    Frames(1);
    EXPECT_TRUE(At(CameraViews::c_ingame));
    EXPECT_EQ(loop->GetNewRecruit(), nullptr);
    EXPECT_EQ(loop->GetNewItem(), nullptr);
}

TEST_F(TurnTest, AnimatedMessagesReplaceEachOtherAtOnce)
{
    menu->DisplayAnimatedMessage("first");
    Frames(30);
    // The handle turns false when its object is destroyed, which a plain pointer could not show.
    // It is tested before the next frame runs, so the removal cannot wait for one.
    Handle<SceneObject> first = scene.FindComponent<AnimatedMessage>()->GetObject().GetHandle();
    menu->DisplayAnimatedMessage("second");
    EXPECT_FALSE(first) << "the old message goes at once";
    Frames(1);
    AnimatedMessage* msg = scene.FindComponent<AnimatedMessage>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->m_message, "second");
    // The copy's creation step ran after the text was handed over, so its label shows it.
    TextLabel* shown = msg->GetObject().GetComponentInChildren<TextLabel>(true);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->m_text, "second");
    EXPECT_EQ(msg->GetObject().GetLocalScale().x, 0) << "it grows from nothing";
}

TEST_F(TurnTest, TheLetterRevealShowsOneLetterAFrameAtMostWithAClickEach)
{
    TextAnim* txt = menu->m_popupTxt.Get();
    auto& audio = dynamic_cast<HeadlessAudio&>(scene.Audio());
    // Drops earlier sounds, so the count at the end belongs to this text alone.
    audio.TakePlayed();
    const std::string text(60, 'a');
    txt->SetText(text);
    int frames = 0;
    // The limit of 1000 frames ends the loop if the reveal does not finish.
    while (txt->IsRevealing() && frames < 1000)
    {
        scene.Tick(c_frame);
        ++frames;
    }
    EXPECT_EQ(menu->m_popupTxt->GetText(), text);
    // At 30 letters a second and 60 frames a second a letter takes two or three frames after the
    // first: two letters in one frame, or a letter skipped for long, falls outside.
    EXPECT_GE(frames, 119);
    // The first letter takes one frame and the other 59 take two or three each: 1 + 59 * 2 = 119
    // at the fastest and 1 + 59 * 3 = 178 at the slowest, with three frames to spare.
    EXPECT_LE(frames, 181);
    int clicks = 0;
    for (auto& p : audio.TakePlayed())
        clicks += (p.clip == "click" && p.volume == 0.1f);
    EXPECT_EQ(clicks, 60);

    // Letters are whole characters, never half a UTF-8 sequence; an empty text stops the reveal.
    txt->SetText("Ход");
    // The first letter is out and the second is not yet due. That letter takes two bytes in UTF-8,
    // so revealing byte by byte would show a broken character here.
    Frames(2);
    TextLabel* label = txt->GetObject().GetComponent<TextLabel>();
    EXPECT_EQ(label->m_text, "Х");
    txt->SetText("");
    // No frame runs between the two lines, so the empty text has to stop the reveal within the
    // call itself.
    EXPECT_FALSE(txt->IsRevealing());
    EXPECT_EQ(label->m_text, "");
}

TEST_F(TurnTest, AClosedPopupStopsRevealingAndTheNextOneRevealsAgain)
{
    auto& audio = dynamic_cast<HeadlessAudio&>(scene.Audio());
    // Counts the letter clicks since the last drain. Button clicks play louder and are left out,
    // but they are drained as well.
    auto letterClicks = [&audio]
    {
        int clicks = 0;
        for (auto& p : audio.TakePlayed())
            clicks += (p.clip == "click" && p.volume == 0.1f);
        return clicks;
    };
    TextLabel* label = menu->m_popupTxt->GetObject().GetComponent<TextLabel>();
    ASSERT_NE(label, nullptr);

    menu->BtnNewGame(); // the intro, far longer than a few frames of letters
    Frames(10);
    ASSERT_TRUE(menu->m_popupTxt->IsRevealing());
    const std::string shown = label->m_text;
    ASSERT_FALSE(shown.empty());
    menu->BtnBackToIngame();
    // Discards the clicks of the letters already shown, so the zero below covers just the time
    // after closing.
    audio.TakePlayed();
    Frames(120);
    EXPECT_FALSE(menu->m_popupTxt->IsRevealing());
    EXPECT_EQ(label->m_text, shown) << "the closed popup keeps what it showed";
    EXPECT_EQ(letterClicks(), 0) << "no letter clicks from a popup out of view";

    // The next popup shows in front of the camera and reveals with its clicks as usual.
    map->SetPlayerSector(57);
    // The chances are 100 for an item and 0 for a recruit, so a single popup with a known text
    // follows.
    loop->LootAndRecruit(100, 0);
    menu->StartPopups(false);
    Frames(1);
    ASSERT_TRUE(At(CameraViews::c_popup));
    const std::string item = menu->m_popupTxt->GetText();
    Frames(60);
    EXPECT_EQ(label->m_text, item);
    // The length is counted in characters, not bytes, because a letter clicks once however many
    // bytes it has.
    EXPECT_EQ(letterClicks(), static_cast<int>(Utf8::Length(item)));

    // Gliding away to the menu ends a reveal as well.
    menu->m_popupTxt->SetText(std::string(200, 'a'));
    Frames(5);
    menu->BtnMenu();
    audio.TakePlayed();
    // At 30 letters a second 200 letters need more than six seconds, so the reveal cannot have
    // ended by itself in this half second.
    Frames(30);
    EXPECT_FALSE(menu->m_popupTxt->IsRevealing());
    EXPECT_EQ(letterClicks(), 0);
}

TEST_F(TurnTest, AWonBattleIsAutosavedOnceWrittenBackAndALostOneIsNot)
{
    StartCampaign();
    Select(57);
    menu->BtnBattleTravel();
    EXPECT_FALSE(Prefs::HasKey("sg_0")) << "nothing is saved before the fight";
    WinBattle();
    ASSERT_TRUE(Prefs::HasKey("sg_0"));
    EXPECT_FALSE(menu->HasUnsavedProgress()) << "quitting after the report loses nothing";
    // Keeps the saved text, to compare it after the lost battle.
    const std::string won = Prefs::GetString("sg_0");

    // The autosave holds the won sector: loading it puts the squad there.
    map->SetPlayerSector(56);
    // The squad was just moved back to 56, so finding it on 57 afterwards must come from the save.
    ASSERT_TRUE(save->LoadGame(0));
    EXPECT_EQ(map->GetPlayerSectorIndex(), 57);

    // A lost battle keeps the day before, the retry hint's way back.
    menu->BtnBackToIngame();
    Frames(1);
    Select(58);
    menu->BtnBattleTravel();
    menu->BtnBeginBattle();
    // The reverse of WinBattle: the left team, the player's own, loses its health.
    for (CharacterControl* c : battle->GetSetUpFighters())
        if (c->m_teamLeft) c->m_healthPoints = 0;
    for (int i = 0; i < 600 && menu->IsBattleRunning(); ++i)
        Frames(1);
    ASSERT_FALSE(battle->IsBattleWon());
    // Neither the attack day nor the defeat may write the save, so it is still the text stored
    // after the win, and the day lost since counts as unsaved progress.
    EXPECT_EQ(Prefs::GetString("sg_0"), won);
    EXPECT_TRUE(menu->HasUnsavedProgress());
}

TEST_F(TurnTest, AScreenJustShownTakesNoTapsSoAQuickTapNeverBeginsAnUnseenBattle)
{
    StartCampaign();
    // Half a second on the map before the attack, so that the view change tested is the one the
    // attack makes.
    for (int i = 0; i < 30; ++i)
        Frames(1);
    Select(57);
    SceneObject* begin = nullptr;
    for (auto& h : menu->m_preBattleGui)
        if (h->GetName() == "BtnBeginBattle") begin = h.Get();
    ASSERT_NE(begin, nullptr);
    // Feeds one frame with the pointer down or up. The button's place on the screen is worked out
    // at each call, because the camera has jumped to the battle since the button was found.
    auto press = [&](bool a_down)
    {
        // Where the begin button stands, with the battlefield in view.
        const Vec3 s = scene.GetMainCamera()->WorldToScreenPoint(begin->GetPosition());
        scene.Input().BeginFrame({{s.x, s.y}, a_down, false}, 1080, 1920);
        Frames(1);
    };
    menu->BtnBattleTravel(); // Attack: the camera jumps to the formation
    press(true);
    press(false);
    EXPECT_FALSE(menu->IsBattleRunning()) << "a tap in the first frames of a screen is not taken";
    EXPECT_TRUE(menu->IsViewSettling());
    // Lets the settle time pass without a touch. The same press at the same button then starts the
    // battle, so the settling was all that held the first one back.
    for (float t = 0; t < GUIMainMenu::c_viewSettle; t += c_frame)
        Frames(1);
    EXPECT_FALSE(menu->IsViewSettling());
    press(true);
    press(false);
    EXPECT_TRUE(menu->IsBattleRunning()) << "once the formation has been seen, begin works";
}

TEST_F(TurnTest, WhileTheCameraGlidesTheScreensTakeNoTaps)
{
    StartCampaign();
    menu->BtnMenu(); // an animated glide up to the menu
    Frames(2);
    ASSERT_FALSE(At(CameraViews::c_menu));
    EXPECT_TRUE(menu->IsViewSettling());
    // While the view settles the input shield is active; it goes away once the settling ends.
    EXPECT_TRUE(menu->m_inputShield->IsActiveSelf());
    for (int i = 0; i < 300 && !At(CameraViews::c_menu); ++i)
        Frames(1);
    ASSERT_TRUE(At(CameraViews::c_menu));
    // The glide is over here, but the settle time still has to run before taps are taken again.
    for (float t = 0; t <= GUIMainMenu::c_viewSettle; t += c_frame)
        Frames(1);
    EXPECT_FALSE(menu->IsViewSettling());
    EXPECT_FALSE(menu->m_inputShield->IsActiveSelf());
}
