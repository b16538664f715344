/*
 * Drives the campaign turn by turn: one press of the action button spends a day and becomes a
 * battle, a rest or a plain move. A move finishes within BtnBattleTravel, while battles and rests
 * run on their own and Update polls for their end, then hands over to AfterBattle or AfterRest,
 * which roll the reconquest, raise the popups and autosave. Screens are camera positions:
 * MoveCamera sets the target, UpdateCamera glides there and UpdateInputShield holds back taps
 * until the view has settled. A snapshot of the saved campaign decides whether a new game must ask
 * first.
 */
#include "campaign/GUIMainMenu.h"

#include <string>

#include "battle/BattleControl.h"
#include "campaign/GUIMap.h"
#include "campaign/GUIRest.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "online/GUIEnd.h"
#include "online/RunVerification.h"
#include "online/WebRequest.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Camera.h"
#include "platform/NumberFormat.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"
#include "presentation/ConfirmPopup.h"
#include "presentation/SteamStuff.h"
#include "presentation/TextAnim.h"
#include "scene/CameraViews.h"

const Vec3 GUIMainMenu::m_ingameCameraPos = CameraViews::c_ingame;
const Vec3 GUIMainMenu::m_menuCameraPos = CameraViews::c_menu;
const Vec3 GUIMainMenu::m_inventoryCameraPos = CameraViews::c_inventory;
const Vec3 GUIMainMenu::m_battleCameraPos = CameraViews::c_battle;
const Vec3 GUIMainMenu::m_popupCameraPos = CameraViews::c_popup;
const Vec3 GUIMainMenu::m_endPopupCameraPos = CameraViews::c_end;

namespace
{
constexpr int c_conquestOdds = 25; // one chance in 25 after a travel, a rest or a won battle
// Column 0 of row 7 (56 = 7 * 8 + 0), a passable sector without enemies in the map's starting
// table.
constexpr int c_startSector = 56;
// A rest applies this twice, once for the day and once for resting, so it heals 20 where a move or
// an attack heals 10.
constexpr float c_healPerDay = 10;
constexpr float c_travelPause = 1.0f;   // seconds the action button and the map stay blocked
constexpr float c_cameraSnapSqr = 0.1f; // the camera snaps home within sqrt(0.1) units
} // namespace

Camera* GUIMainMenu::GetCamera() const
{
    return GetScene().GetMainCamera();
}

void GUIMainMenu::PlaySound(const char* a_clip, float a_volume)
{
    if (AudioBox* box = m_audioBox.Get()) box->Play(a_clip, a_volume);
}

void GUIMainMenu::PlayClick(float a_volume)
{
    PlaySound("click", a_volume);
}

// Returns true only for the one name handled here; the argument is ignored.
bool GUIMainMenu::OnMessage(const std::string& a_name, const std::string&)
{
    if (a_name != "BtnExitReappear") return false;
    BtnExitReappear();
    return true;
}

void GUIMainMenu::Update()
{
    const double now = GetScene().GetTime().time;
    GameLoop* loop = m_gameLoop.Get();
    GUIRest* rest = m_guiRest.Get();
    // The flag says a battle was begun, the loop says whether it still runs; only the two together
    // mean it has just ended. The preparation before BtnBeginBattle leaves the flag down, so it is
    // not mistaken for a finished battle.
    if (m_isBattleActive && loop && !loop->IsBattleActive())
        AfterBattle();
    else if (m_isRestActive && (!rest || !rest->IsRestActive()))
        AfterRest();

    // Back on the living after the fallen: the panel must not keep showing one who is not listed.
    if (loop)
    {
        const bool dead = loop->IsShowingDeadList();
        const auto shown = loop->GetSoldier(m_selectedSoldier);
        // m_listShowedDead still holds the previous frame's value here, so this fires only on the
        // frame where the list turns from the fallen to the living. It must be read before it is
        // overwritten below.
        if (m_listShowedDead && !dead && shown && shown->m_hp == 0 && loop->GetAliveSoldierCount() > 0)
        {
            SelectSoldier(loop->GetFirstAliveSoldierIndex());
            UpdateSoldierMenu();
        }
        m_listShowedDead = dead;
    }
    if (m_textLanguage != LNG::GetLanguage()) RefreshTexts();
    HandleKeys();

    // Ends the pause BtnBattleTravel began after a move: the button returns and the map takes
    // clicks again. Setting the time to 0 switches the timer off, so this runs once per move.
    if (m_btnTravelRestAttackReappearTime != 0 && now > m_btnTravelRestAttackReappearTime)
    {
        if (SceneObject* b = m_btnTravelRestAttack.Get()) b->SetActive(true);
        m_btnTravelRestAttackReappearTime = 0;
        if (GUIMap* map = m_guiMap.Get()) map->BlockInput(false);
    }

    RunVerification::Tick(now);
    // Polled each frame, but the text is rebuilt only when the rank differs from the one already
    // shown.
    if (const std::string verified = RunVerification::BestRankText(); verified != m_statsVerified)
    {
        m_statsVerified = verified;
        FillStatsText();
    }
    if (!WebRequest::m_result.empty())
    {
        std::string rank, count;
        if (WebRequest::ParseRank(WebRequest::m_result, rank, count))
        {
            // Put in place of each loading word in the statistics text. The search resumes behind
            // the inserted text, so a rank that itself contained the loading word could not make
            // the loop run forever.
            const std::string v = WebRequest::FormatRank(rank, count);
            const std::string loading = LNG::Get("LOADING");
            // An empty search text would never finish replacing.
            if (TextLabel* stats = m_achievementsStatsTxt.Get(); stats && !loading.empty())
                for (size_t at = stats->m_text.find(loading); at != std::string::npos;
                     at = stats->m_text.find(loading, at + v.size()))
                    stats->m_text.replace(at, loading.size(), v);
            if (GUIEnd* end = m_guiEnd.Get()) end->SetWebResult(v);
            m_statsRank = v;
        }
        // Emptied whether or not it could be parsed, so an unreadable answer is dropped instead of
        // being tried again each frame.
        WebRequest::m_result.clear();
    }

    // The shield comes last because it compares the camera's position with its target, and
    // UpdateCamera may have reached that target in this very frame.
    UpdatePopups();
    UpdateCamera();
    UpdateInputShield();
}

void GUIMainMenu::BtnNewGame()
{
    PlayClick();
    if (HasCampaignToLose())
    {
        const GameLoop* loop = m_gameLoop.Get();
        const int day = loop ? loop->GetDay() : 0;
        // The day is captured as a number while the words are looked up inside the function, so
        // the text can be built again in another language.
        Ask(
            "QUESTION_NEW_GAME",
            [day] {
                return LNG::Get("QUESTION_NEW_GAME_TEXT") + " (" + LNG::Get("DAY") + " " +
                       std::to_string(day) + ")";
            },
            "NEW_GAME", [this] { StartNewGame(); });
        return;
    }
    StartNewGame();
}

void GUIMainMenu::StartNewGame()
{
    GameLoop* loop = m_gameLoop.Get();
    GUIMap* map = m_guiMap.Get();
    if (!loop || !map) return;
    // The squad must be reset before the map: InitMap selects a sector, and its text takes its
    // colour from the number of living soldiers.
    loop->Init(0, nullptr, nullptr);
    map->InitMap(nullptr, c_startSector);
    GetScene().GetServices().runs->CampaignStarted("", "");
    ShowIntroPopup();
    SelectSoldier(0);
    UpdateSoldierMenu();
    UpdateItemCounters();
    UpdateDayText(loop->GetDay());
    // A fresh campaign has nothing to lose yet.
    RememberSavedCampaign();
}

// Only existence and passability of the sector are tested here. Reachability rests on
// GUIMap::SelectSector, which hides the action button for a sector that is neither the squad's own
// nor next to it.
void GUIMainMenu::BtnBattleTravel()
{
    GameLoop* loop = m_gameLoop.Get();
    GUIMap* map = m_guiMap.Get();
    if (!loop || !map) return;
    // Nothing may start while a battle or a rest runs.
    if (m_isBattleActive || m_isRestActive) return;
    MapSquareRef s = map->GetSelectedSector();
    if (!s || !s->m_passable) return;

    // The day is counted and the squad healed before the kind of turn is decided, so an attack
    // costs a day too and the soldiers enter it already healed.
    loop->NewDay();
    if (LoadSaveGame* save = m_loadSave.Get()) save->AddAllTimeDays(1);
    UpdateDayText(loop->GetDay());
    loop->HealSoldiers(static_cast<int>(c_healPerDay));

    // The squad does not move yet: AfterBattle places it in the sector only after a victory, and a
    // defeat leaves it where it stood. Saving also waits until then.
    if (s->m_enemyForce >= 1)
    {
        loop->InitBattle(s);
        ShowPreBattleGui(true);
        MoveCamera(m_battleCameraPos, false);
        PlaySound("drums", 0.8f);
        return;
    }

    // This call already moves the squad; true means the selected sector was its own, which makes
    // the day a rest.
    if (map->TravelOrRest())
    {
        loop->HealSoldiers(static_cast<int>(c_healPerDay));
        if (GUIRest* rest = m_guiRest.Get())
        {
            rest->Show(map->GetPlayerSector());
            // From here Update watches the rest screen, and AfterRest completes the day with the
            // reconquest roll and the autosave.
            m_isRestActive = true;
        }
        MoveCamera(m_battleCameraPos, false);
        return;
    }

    PlaySound("march", 0.4f);
    // Rolled after the squad has moved, so the enemy cannot pick the sector it has just entered,
    // and before AutoSave, so a lost sector is part of the saved day.
    m_enemyConqueredSector = EnemyConquerSectorByChance();
    if (m_enemyConqueredSector != -1) StartPopups(false);
    UpdateSoldierMenu();
    DisplayAnimatedMessage(LNG::Get("DAY") + " " + std::to_string(loop->GetDay()));
    // Button and map are blocked together so that a quick second tap cannot spend another day;
    // Update releases both when the time is up.
    if (SceneObject* b = m_btnTravelRestAttack.Get()) b->SetActive(false);
    m_btnTravelRestAttackReappearTime = GetScene().GetTime().time + c_travelPause;
    map->BlockInput(true);
    AutoSave();
}

// Second half of an attack: BtnBattleTravel has set the battle up, and this starts it. The flag is
// raised after StartBattle because Update takes a raised flag with no running battle for a battle
// that has ended.
void GUIMainMenu::BtnBeginBattle()
{
    PlayClick();
    GameLoop* loop = m_gameLoop.Get();
    if (!loop || m_isBattleActive) return;
    loop->StartBattle();
    ShowPreBattleGui(false);
    m_isBattleActive = true;
}

// Returns the sector taken, or -1 both when the roll misses and when the map finds no sector to
// take. The roll gives 0 to 24 and only 0 counts, a chance of 4 percent.
int GUIMainMenu::EnemyConquerSectorByChance()
{
    const int roll = Random::Range(0, c_conquestOdds);
    if (roll != 0) return -1;
    GUIMap* map = m_guiMap.Get();
    return map ? map->EnemyConquerRandomSector() : -1;
}

void GUIMainMenu::AfterBattle()
{
    // Cleared before anything can return early, otherwise Update would call this again on the next
    // frame.
    m_isBattleActive = false;
    GameLoop* loop = m_gameLoop.Get();
    GUIMap* map = m_guiMap.Get();
    BattleControl* b = loop ? loop->GetBattleControl() : nullptr;
    if (!loop || !map || !b) return;
    if (b->IsBattleWon())
    {
        bool ended = false;
        if (SteamStuff* steam = m_steam.Get())
        {
            steam->WonBattle();
            if (b->GetDeadSoldiers().empty()) steam->UnlockAchievement("FLAWLESS_VICTORY");
        }
        // The sector just won still counts as an enemy one, since SetPlayerSector has not cleared
        // its force yet. A count of 1 therefore means that it was the last and the campaign is
        // won.
        if (map->GetEnemySectorCount() == 1)
        {
            GameOver();
            ended = true;
        }
        else
        {
            // Moving in sets the sector's force to 0. The reconquest roll follows so that it
            // spares the squad's new position, not its old one.
            map->SetPlayerSector(map->GetSelectedSectorIndex());
            m_enemyConqueredSector = EnemyConquerSectorByChance();
        }
        const int d = loop->GetDay();
        // The first day that passes both tests is 7 (7 % 3 = 1), then 10, 13 and so on; days 5 and
        // 6 fail the second one.
        if (d >= 5 && d % 3 == 1) GetScene().GetServices().ads->Show("video");
        // GameOver has already set up a new campaign and turned the camera to the end screen, so
        // the battle report and the autosave below must not run.
        if (ended) return;
    }
    // The soldier selected before may have fallen, so the panel goes to the first one alive.
    SelectSoldier(loop->GetFirstAliveSoldierIndex());
    UpdateSoldierMenu();
    StartPopups(true);
    UpdateSoldierMenu();
    // Returns the selection to the squad's sector; after a defeat it still lay on the sector
    // attacked.
    map->UpdatePlayerSector();
    // A won sector is kept like a travel day: quitting after the report must not lose it. A lost
    // battle is not saved, so the autosave still holds the day before (the retry hint's way back).
    if (b->IsBattleWon()) AutoSave();
}

void GUIMainMenu::AfterRest()
{
    m_isRestActive = false;
    // Must come before StartPopups, which reads m_enemyConqueredSector to decide whether a loss is
    // announced.
    m_enemyConqueredSector = EnemyConquerSectorByChance();
    StartPopups(false);
    UpdateSoldierMenu();
    if (GUIMap* map = m_guiMap.Get()) map->UpdatePlayerSector();
    AutoSave();
    MoveCamera(m_ingameCameraPos, false);
}

void GUIMainMenu::AutoSave()
{
    LoadSaveGame* save = m_loadSave.Get();
    if (!save) return;
    // Slot 0 holds the autosave. Success also clears the failure flag, so a later failure is told
    // again; a save that fails without a write error stays silent.
    if (save->SaveGame(0))
    {
        m_autosaveFailed = false;
        RememberSavedCampaign();
    }
    else if (save->GetWriteError() != PrefWriteError::eNone && !m_autosaveFailed)
    {
        // Every day would tell it again while the disk stays full.
        m_autosaveFailed = true;
        NoticeSaveFailed(save->GetWriteError());
    }
}

// Raises a flag for each kind of news and, after a battle, opens the report at once. Without the
// report only recruits, items and a lost sector are looked at, and the flag for the fallen keeps
// its value.
void GUIMainMenu::StartPopups(bool a_showBattleReport)
{
    GameLoop* loop = m_gameLoop.Get();
    if (!loop) return;
    m_popupNewSoldiers = loop->GetNewRecruit() != nullptr;
    m_popupNewItems = loop->GetNewItem() != nullptr;
    m_popupLostSector = m_enemyConqueredSector != -1;
    if (!a_showBattleReport) return;
    BattleControl* b = loop->GetBattleControl();
    if (!b) return;
    m_popupDeadSoldiers = !b->GetDeadSoldiers().empty();
    const float dP = b->GetDamageDoneByPlayer();
    const float dE = b->GetDamageDoneByEnemy();
    // The key is kept instead of the finished sentence, and the tallies are copied, so the body
    // can be rebuilt in another language without asking the battle again.
    const std::string comment = GetCommentKey(b->IsBattleWon(), dP, dE);
    ShowPopup(b->IsBattleWon() ? "YOU_WON" : "YOU_LOST",
              [dP, dE, comment]
              {
                  return LNG::Get("DAMAGE_DONE") + ": " + NumberFormat::Float(dP) + "\n" +
                         LNG::Get("DAMAGE_RECEIVED") + ": " + NumberFormat::Float(dE) + "\n\n" +
                         LNG::Get(comment);
              });
    MoveCamera(m_popupCameraPos, false);
}

// The limits are strict: 90 done against 30 received is a ratio of exactly 3 and gives
// COMMENT_WIN_2, while 40 against 40 gives COMMENT_WIN_0. With nothing done and nothing received
// the ratio is not a number, every comparison fails and COMMENT_WIN_0 remains.
const char* GUIMainMenu::GetCommentKey(bool a_won, float a_damageDone, float a_damageReceived)
{
    if (!a_won) return "COMMENT_LOSE";
    // A float ratio on purpose: no damage received is an infinite ratio, no damage at all none.
    const float ratio = a_damageDone / a_damageReceived;
    if (ratio > 3) return "COMMENT_WIN_3";
    if (ratio > 2) return "COMMENT_WIN_2";
    if (a_damageDone > a_damageReceived) return "COMMENT_WIN_1";
    return "COMMENT_WIN_0";
}

void GUIMainMenu::GameOver()
{
    GameLoop* loop = m_gameLoop.Get();
    GUIMap* map = m_guiMap.Get();
    if (!loop || !map) return;
    // Days, kills and deaths are read before loop->Init below starts a new campaign over them.
    const int days = loop->GetDay();
    if (SteamStuff* steam = m_steam.Get()) steam->GameOver(days);
    LoadSaveGame* save = m_loadSave.Get();
    RunResult result = save ? save->GetRunResult() : RunResult{};
    result.days = days;
    result.won = true;
    const int kills = result.kills;
    const int deaths = result.deaths;
    WebRequest::PostOrGetHighscore(days, kills, deaths, true);
    // False without a save component; the same answer goes to the run service and to the
    // verification.
    const bool best = save && save->SetBestRun(days, kills, deaths);
    GetScene().GetServices().runs->CampaignEnded(result, best);
    // The service replays the record to give the run a rank it can vouch for.
    if (const std::optional<std::string> record = GetScene().GetServices().runs->FinishedRecord())
        RunVerification::Post(*record, best, GetScene().GetTime().time);
    if (GUIEnd* end = m_guiEnd.Get()) end->Go(days, kills, deaths);
    // A fresh campaign is laid out behind the end screen, so leaving that screen finds a playable
    // map.
    loop->Init(0, nullptr, nullptr);
    map->InitMap(nullptr, c_startSector);
    UpdateItemCounters();
    SelectSoldier(0);
    UpdateSoldierMenu();
    UpdateDayText(loop->GetDay());
    MoveCamera(m_endPopupCameraPos, false);
    RememberSavedCampaign();
}

void GUIMainMenu::MoveCamera(const Vec3& a_newPos, bool a_animate)
{
    // Set even when there is no camera; UpdateCamera and UpdateInputShield both measure against
    // it.
    m_gotoPos = a_newPos;
    // A popup left behind stops revealing: no letters and no clicks from a screen out of view.
    if (!CameraViews::Same(a_newPos, m_popupCameraPos))
        if (TextAnim* txt = m_popupTxt.Get()) txt->Stop();
    Camera* cam = GetCamera();
    if (!cam) return;
    // A screen comes into view: it takes taps once the player has had a moment to see it.
    if (!CameraViews::Same(cam->GetObject().GetPosition(), a_newPos))
    {
        // A jump starts the settling time now. For a glide this value is provisional, as
        // UpdateInputShield sets it again on arrival.
        m_viewShownAt = GetScene().GetTime().time;
        m_viewArriving = a_animate;
        // Raised here and not left to the next Update, so a tap in between cannot reach the new
        // screen.
        if (SceneObject* shield = m_inputShield.Get()) shield->SetActive(true);
    }
    if (!a_animate) cam->GetObject().SetPosition(a_newPos);
    const bool battle = CameraViews::Same(a_newPos, m_battleCameraPos);
    // Vignette and zoom change at once, even if the camera still has to glide.
    cam->m_vignette = battle;
    cam->m_orthographicSize = battle ? CameraViews::c_battleOrthoSize : CameraViews::c_orthoSize;
}

void GUIMainMenu::UpdateCamera()
{
    Camera* cam = GetCamera();
    if (!cam) return;
    SceneObject& o = cam->GetObject();
    const Vec3 pos = o.GetPosition();
    if (CameraViews::Same(pos, m_gotoPos)) return;
    const Vec3 d = m_gotoPos - pos;
    // Each frame covers a share of what remains: at speed 5 a frame of 0.02 seconds moves a tenth
    // of it. Such steps shrink without ever arriving, hence the snap for the last bit.
    if (d.SqrMagnitude() > c_cameraSnapSqr)
    {
        // At most the whole way in one step: a long frame must not overshoot.
        float step = GetScene().GetTime().deltaTime * m_menuSwitchSpeed;
        if (step > 1) step = 1;
        o.SetPosition(pos + d * step);
    }
    else
        o.SetPosition(m_gotoPos);
}

void GUIMainMenu::UpdateInputShield()
{
    const Camera* cam = GetCamera();
    if (!cam) return;
    // Any distance from the target counts as gliding, and the settling time starts on the first
    // frame without one.
    if (!CameraViews::Same(cam->GetObject().GetPosition(), m_gotoPos))
        m_viewArriving = true;
    else if (m_viewArriving)
    {
        m_viewArriving = false;
        m_viewShownAt = GetScene().GetTime().time;
    }
    if (SceneObject* shield = m_inputShield.Get()) shield->SetActive(IsViewSettling());
}

bool GUIMainMenu::IsViewSettling() const
{
    if (m_viewArriving) return true;
    return GetScene().GetTime().time - m_viewShownAt < c_viewSettle;
}

// Call this whenever the running campaign equals a saved or fresh one; HasUnsavedProgress compares
// against this copy.
void GUIMainMenu::RememberSavedCampaign()
{
    if (const LoadSaveGame* save = m_loadSave.Get()) m_savedCampaign = save->GetCampaignContent();
}

bool GUIMainMenu::HasUnsavedProgress() const
{
    const LoadSaveGame* save = m_loadSave.Get();
    if (!save) return false;
    const std::string now = save->GetCampaignContent();
    // Empty content means there is no campaign to compare, so nothing counts as unsaved.
    return !now.empty() && now != m_savedCampaign;
}

bool GUIMainMenu::HasCampaignToLose() const
{
    const GameLoop* loop = m_gameLoop.Get();
    if (!loop || !loop->GetSoldiers()) return false;
    // From day 2 on the player is asked even right after a save; on day 1 only if something has
    // changed since the snapshot.
    return loop->GetDay() > 1 || HasUnsavedProgress();
}
