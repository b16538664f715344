// GUIMainMenu: start-up, the menu pages and their buttons, the save slots, the statistics page, the
// log display and the advertising callbacks.
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GUIRest.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "localisation/LNGText.h"
#include "online/GUIEnd.h"
#include "online/WebRequest.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"
#include "presentation/ConfirmPopup.h"
#include "presentation/GUI3dMaster.h"
#include "presentation/SteamStuff.h"
#include "presentation/TextAnim.h"
#include "scene/CameraViews.h"

namespace
{
// A menu page: the language key that names it and the root it shows.
struct MenuPage
{
    const char* key;
    Handle<SceneObject> GUIMainMenu::*root;
};

constexpr MenuPage c_pages[] = {
    {"MAIN_MENU", &GUIMainMenu::m_mainMenuButtons},
    {"LOAD_GAME", &GUIMainMenu::m_loadSaveButtons},
    {"SAVE_GAME", &GUIMainMenu::m_loadSaveButtons},
    {"SETTINGS", &GUIMainMenu::m_settingsParent},
    {"ABOUT", &GUIMainMenu::m_aboutParent},
    {"PRIVACY_POLICY", &GUIMainMenu::m_privacyParent},
    {"ACHIEVEMENTS", &GUIMainMenu::m_achievementsParent},
};

// How an advert ended, as the log line reads it.
struct AdResultName
{
    AdShowResult result;
    const char* name;
};

constexpr AdResultName c_adResults[] = {
    {AdShowResult::eFinished, "finished"},
    {AdShowResult::eSkipped, "skipped"},
    {AdShowResult::eFailed, "failed"},
};

constexpr float c_closeBtnPause = 0.5f; // a quick second tap on close must not quit the game
constexpr int c_debugLines = 200;       // the log display keeps the newest lines only
constexpr const char* c_adPrivacyKey = "gdpr.consent";

void Show(const Handle<SceneObject>& a_object, bool a_show)
{
    if (SceneObject* o = a_object.Get()) o->SetActive(a_show);
}

// bk - bx with its sign; stored counters are ints, their difference may not be.
std::string KillDeathDifference(int a_kills, int a_deaths)
{
    long long d = static_cast<long long>(a_kills) - a_deaths;
    if (d > INT_MAX) d = INT_MAX;
    if (d < INT_MIN) d = INT_MIN;
    return NumberFormat::SignedInt(static_cast<int>(d));
}

template <class T> void Find(Scene& a_scene, Handle<T>& a_handle, const char* a_name, std::string& a_missing)
{
    a_handle = a_scene.FindComponentHandle<T>();
    if (!a_handle) a_missing += std::string(a_missing.empty() ? "" : ", ") + a_name;
}
} // namespace

void GUIMainMenu::Start()
{
    if (TextLabel* debug = m_debugText.Get()) debug->m_text = "";

    Scene& scene = GetScene();
    std::string missing;
    Find(scene, m_guiMaster, "GUI3dMaster", missing);
    Find(scene, m_guiMap, "GUIMap", missing);
    m_gameLoop = GetObject().GetComponentHandle<GameLoop>();
    if (!m_gameLoop) missing += std::string(missing.empty() ? "" : ", ") + "GameLoop";
    Find(scene, m_loadSave, "LoadSaveGame", missing);
    Find(scene, m_audioBox, "AudioBox", missing);
    Find(scene, m_guiRest, "GUIRest", missing);
    Find(scene, m_guiEnd, "GUIEnd", missing);
    Find(scene, m_steam, "SteamStuff", missing);
    // The vignette is the main camera's own effect; MoveCamera reaches it through the camera.
    if (!GetCamera()) missing += std::string(missing.empty() ? "" : ", ") + "Camera";
    if (!missing.empty()) Log::Warning("GUIMainMenu: the scene has no " + missing);

    SwitchMenu("MAIN_MENU");
    Show(m_btnsIngame, false);
    m_textLanguage = LNG::GetLanguage();
    // A browser tab cannot close itself: no way to quit is offered there.
    if (!scene.App().CanQuit())
    {
        Show(m_closeBtn, false);
        if (SceneObject* exit =
                m_mainMenuButtons.Get() ? m_mainMenuButtons.Get()->FindChild("BtnExit") : nullptr)
            exit->SetActive(false);
    }
    if (TextLabel* version = m_versionTxt.Get()) version->m_text = scene.App().GetVersion();

    // Placed directly: the vignette and the camera size keep their scene values until a real move.
    if (Camera* cam = GetCamera()) cam->GetObject().SetPosition(m_menuCameraPos);
    m_gotoPos = m_menuCameraPos;

    // Told once: the store hands the report out a single time.
    if (std::optional<PrefSetAside> aside = Prefs::Store().TakeSetAside())
        ShowNotice("DATA_SET_ASIDE", LoadSaveGame::DescribeSetAside(*aside));

    if (AdService* ads = scene.GetServices().ads.get())
    {
        ads->SetListener(this);
        ads->SetMetaData(c_adPrivacyKey, "false"); // no consent to personalised adverts
        ads->Initialize(BuildSettings::c_adsGameId, false);
    }
}

void GUIMainMenu::OnEnable()
{
    const Handle<GUIMainMenu> self(std::static_pointer_cast<GUIMainMenu>(shared_from_this()));
    const std::thread::id mainThread = std::this_thread::get_id();
    m_logSubscription = Log::Subscribe(
        [self, mainThread](LogLevel, const std::string& a_line)
        {
            // The label is the main thread's; lines written elsewhere stay in the log file only.
            if (std::this_thread::get_id() != mainThread) return;
            if (GUIMainMenu* menu = self.Get()) menu->VexLog(a_line);
        });
    // Back from a pause: the service must reach us again (Start registers the first time).
    if (IsStarted())
        if (AdService* ads = GetScene().GetServices().ads.get()) ads->SetListener(this);
}

void GUIMainMenu::OnDisable()
{
    Log::Unsubscribe(m_logSubscription);
    m_logSubscription = 0;
    // The service keeps a plain pointer: it must not call a component that may be gone.
    if (AdService* ads = GetScene().GetServices().ads.get()) ads->SetListener(nullptr);
}

void GUIMainMenu::SwitchMenu(const std::string& a_lngKey)
{
    for (const MenuPage& page : c_pages)
    {
        bool shown = false;
        for (const MenuPage& other : c_pages)
            if (other.root == page.root && a_lngKey == other.key) shown = true;
        Show(this->*page.root, shown);
    }
    m_menuPage = a_lngKey;
    FitCloseButton();
    if (TextLabel* caption = m_stdMenuCaption.Get())
    {
        caption->m_text = LNG::Get(a_lngKey);
        // A language switch on the settings page then renames the page shown, not the main page.
        if (LNGText* follow = caption->GetObject().GetComponent<LNGText>()) follow->m_lngKey = a_lngKey;
    }
}

void GUIMainMenu::BtnMenu()
{
    PlayClick();
    m_loadMenu = true;
    SwitchMenu("MAIN_MENU");
    MoveCamera(m_menuCameraPos, true);
    const GameLoop* loop = m_gameLoop.Get();
    Show(m_btnsIngame, loop && loop->IsGameActive());
    UpdateSoldierMenu();
    InitLoadSaveMenu();
}

void GUIMainMenu::BtnResume()
{
    PlayClick();
    MoveCamera(m_ingameCameraPos, true);
}

void GUIMainMenu::BtnLoadGame()
{
    PlayClick();
    m_loadMenu = true;
    SwitchMenu("LOAD_GAME");
    MoveCamera(m_menuCameraPos, true);
    UpdateSoldierMenu();
    InitLoadSaveMenu();
}

void GUIMainMenu::BtnSaveGame()
{
    PlayClick();
    m_loadMenu = false;
    SwitchMenu("SAVE_GAME");
    MoveCamera(m_menuCameraPos, true);
    InitLoadSaveMenu();
}

void GUIMainMenu::BtnLoadSaveGame(int a_slot)
{
    PlayClick();
    const LoadSaveGame* store = m_loadSave.Get();
    if (!store) return;
    const std::string name = store->GetSavedGameName(a_slot);
    // Loading over unsaved progress, or saving over a used slot, asks first.
    if (m_loadMenu && !name.empty() && HasUnsavedProgress())
    {
        Ask(
            "QUESTION_LOAD", [] { return LNG::Get("QUESTION_UNSAVED"); }, "LOAD_GAME",
            [this, a_slot] { LoadOrSave(a_slot); });
        return;
    }
    if (!m_loadMenu && a_slot != 0 && !name.empty())
    {
        Ask(
            "QUESTION_OVERWRITE", [name] { return name + "\n\n" + LNG::Get("QUESTION_OVERWRITE_TEXT"); },
            "SAVE_GAME", [this, a_slot] { LoadOrSave(a_slot); });
        return;
    }
    LoadOrSave(a_slot);
}

void GUIMainMenu::LoadOrSave(int a_slot)
{
    GameLoop* loop = m_gameLoop.Get();
    LoadSaveGame* store = m_loadSave.Get();
    if (!loop || !store) return;
    // A battle or a rest in progress would be left behind, half set up, by a loaded campaign.
    if (m_isBattleActive || m_isRestActive || loop->IsBattleActive()) return;

    bool ok = false;
    if (m_loadMenu)
    {
        // A loaded campaign is a run of its own, starting from the stored value.
        const std::string key = LoadSaveGame::GetSlotKey(a_slot);
        const std::string stored = Prefs::GetString(key);
        ok = store->LoadGame(a_slot);
        if (ok) GetScene().GetServices().runs->CampaignStarted(key, stored);
    }
    else
        ok = a_slot != 0 && store->SaveGame(a_slot); // the autosave is never written by hand
    if (!ok)
    {
        if (!m_loadMenu && a_slot != 0 && store->GetWriteError() != PrefWriteError::eNone)
            NoticeSaveFailed(store->GetWriteError());
        return;
    }
    if (!m_loadMenu) m_autosaveFailed = false; // the store writes again, the autosave with it
    RememberSavedCampaign();

    MoveCamera(m_ingameCameraPos, true);
    SelectSoldier(loop->GetFirstAliveSoldierIndex());
    UpdateSoldierMenu();
    UpdateDayText(loop->GetDay());
    UpdateItemCounters();
    DisplayAnimatedMessage(LNG::Get(m_loadMenu ? "LOAD_GAME_SUCCESS" : "SAVE_GAME_SUCCESS"));
}

void GUIMainMenu::BtnSettings()
{
    PlayClick();
    SwitchMenu("SETTINGS");
    MoveCamera(m_menuCameraPos, true);
}

void GUIMainMenu::BtnAbout()
{
    PlayClick();
    SwitchMenu("ABOUT");
    MoveCamera(m_menuCameraPos, true);
}

void GUIMainMenu::BtnPrivacyPolicy()
{
    PlayClick();
    SwitchMenu("PRIVACY_POLICY");
    MoveCamera(m_menuCameraPos, true);
}

void GUIMainMenu::BtnAchievements()
{
    PlayClick();
    SwitchMenu("ACHIEVEMENTS");

    m_statsRank.clear();
    FillStatsText();

    // The world rank of the best run, asked for without posting it again.
    const LoadSaveGame* store = m_loadSave.Get();
    if (store && store->GetBestRunDays() > 0)
        WebRequest::PostOrGetHighscore(store->GetBestRunDays(), store->GetBestRunKills(),
                                       store->GetBestRunDeaths(), false);
    MoveCamera(m_menuCameraPos, true);
}

void GUIMainMenu::FillStatsText()
{
    const LoadSaveGame* store = m_loadSave.Get();
    const int bd = store ? store->GetBestRunDays() : 0;
    const int bk = store ? store->GetBestRunKills() : 0;
    const int bx = store ? store->GetBestRunDeaths() : 0;
    const int ad = store ? store->GetAllTimeDays() : 0;
    const int ak = store ? store->GetAllTimeKills() : 0;
    const int ax = store ? store->GetAllTimeDeaths() : 0;

    // Nine lines facing the captions' lines 2 to 10; line 4 faces the best game's header.
    std::string text =
        NumberFormat::Int(ad) + "\n" + NumberFormat::Int(ak) + "\n" + NumberFormat::Int(ax) + "\n\n";
    if (bd == 0)
    {
        const std::string none = LNG::Get("NOTFINISHEDYET");
        text += none + "\n" + none + "\n" + none + "\n" + none + "\n" + none;
    }
    else
        text += NumberFormat::Int(bd) + "\n" + NumberFormat::Int(bk) + "\n" + NumberFormat::Int(bx) + "\n" +
                KillDeathDifference(bk, bx) + "\n" +
                (!m_statsVerified.empty() ? m_statsVerified + " " + LNG::Get("VERIFIED_MARK")
                 : m_statsRank.empty()    ? LNG::Get("LOADING")
                                          : m_statsRank);
    if (TextLabel* stats = m_achievementsStatsTxt.Get()) stats->m_text = text;
}

void GUIMainMenu::RefreshTexts()
{
    m_textLanguage = LNG::GetLanguage();
    GameLoop* loop = m_gameLoop.Get();
    if (loop && loop->GetSoldiers())
    {
        UpdateDayText(loop->GetDay());
        loop->UpdateSoldierList(loop->IsShowingDeadList());
        SelectSoldier(m_selectedSoldier);
        UpdateSoldierMenu();
        // Not while the action button waits out a travel day: selecting would show it early.
        if (GUIMap* map = m_guiMap.Get(); map && m_btnTravelRestAttackReappearTime == 0)
            map->UpdateSectorTexts();
    }
    InitLoadSaveMenu();
    if (m_menuPage == "ACHIEVEMENTS") FillStatsText();
    if (m_popupBody)
    {
        if (TextLabel* caption = m_popupCaption.Get()) caption->m_text = LNG::Get(m_popupCaptionKey);
        if (TextAnim* txt = m_popupTxt.Get()) txt->ShowText(m_popupBody());
    }
}

void GUIMainMenu::BtnExit()
{
    PlayClick();
    RequestQuit();
}

void GUIMainMenu::RequestQuit()
{
    if (!GetScene().App().CanQuit()) return;
    if (!HasCampaignToLose()) return Quit();
    const bool unsaved = HasUnsavedProgress();
    Ask(
        "QUESTION_QUIT", [unsaved] { return LNG::Get(unsaved ? "QUESTION_UNSAVED" : "QUESTION_SAVED"); },
        "EXIT", [this] { Quit(); });
}

void GUIMainMenu::Quit()
{
    GetScene().App().Quit();
}

bool GUIMainMenu::Ask(const std::string& a_captionKey, std::function<std::string()> a_body,
                      const std::string& a_confirmKey, std::function<void()> a_onConfirm)
{
    ConfirmPopup* popup = m_confirmPopup.Get();
    // Without a dialog in the scene nothing can be asked: the answer is yes, as it always was.
    if (!popup)
    {
        a_onConfirm();
        return false;
    }
    ConfirmPopup::Request r;
    r.captionKey = a_captionKey;
    r.body = std::move(a_body);
    r.confirmKey = a_confirmKey;
    r.cancelKey = "QUESTION_CANCEL";
    r.onConfirm = std::move(a_onConfirm);
    popup->Open(std::move(r));
    return true;
}

void GUIMainMenu::BtnHelp()
{
    PlayClick();
    ConfirmPopup* popup = m_confirmPopup.Get();
    if (!popup) return;
    ConfirmPopup::Request r;
    r.captionKey = "HELP_CAPTION";
    r.body = [] { return LNG::Get("HELP_TEXT"); };
    r.confirmKey = "POPUP_OK";
    popup->Open(std::move(r));
}

void GUIMainMenu::HandleKeys()
{
    const InputState& input = GetScene().Input();
    if (input.GetKeyDown(Key::eClose))
    {
        // A second press of the window's close button while it asks means: really close.
        ConfirmPopup* popup = m_confirmPopup.Get();
        if (popup && popup->IsOpen() && popup->GetCaptionKey() == "QUESTION_QUIT")
            popup->Confirm();
        else
            RequestQuit();
    }
    if (input.GetKeyDown(Key::eEscape) || input.GetKeyDown(Key::eBack)) GoBack();
}

bool GUIMainMenu::GoBack()
{
    if (ConfirmPopup* popup = m_confirmPopup.Get(); popup && popup->IsOpen())
    {
        popup->Cancel();
        return true;
    }
    // Nothing goes back while a battle is fought or a rest runs. A key, unlike a tap, points at no
    // button: it counts for the screen the camera is on its way to.
    if (m_isBattleActive || m_isRestActive) return false;
    const Vec3 at = m_gotoPos;
    if (CameraViews::Same(at, m_popupCameraPos))
    {
        // The same as OK, and not sooner: a pending popup's OK waits a moment to be read.
        const SceneObject* ok = m_btnPopupOk.Get();
        if (!ok || !ok->IsActiveSelf()) return false;
        BtnBackToIngame();
        return true;
    }
    if (CameraViews::Same(at, m_inventoryCameraPos))
    {
        BtnBackToIngame();
        return true;
    }
    if (CameraViews::Same(at, m_ingameCameraPos))
    {
        BtnMenu();
        return true;
    }
    if (CameraViews::Same(at, m_menuCameraPos))
    {
        const SceneObject* mainPage = m_mainMenuButtons.Get();
        if (mainPage && !mainPage->IsActiveSelf())
        {
            PlayClick();
            SwitchMenu("MAIN_MENU");
            return true;
        }
        // The main page: back to the campaign when there is one.
        const GameLoop* loop = m_gameLoop.Get();
        if (loop && loop->IsGameActive() && loop->GetSoldiers())
        {
            BtnResume();
            return true;
        }
        return false;
    }
    // The formation (the day is spent: there is no way back from it) and the end screen.
    return false;
}

void GUIMainMenu::BtnCloseLoadSaveSettingsAbout()
{
    PlayClick();
    const SceneObject* mainPage = m_mainMenuButtons.Get();
    if (mainPage && mainPage->IsActiveSelf())
    {
        Log::Info("Exit Button Pressed");
        RequestQuit();
        return;
    }
    SwitchMenu("MAIN_MENU");
    Show(m_closeBtn, false);
    Invoke("BtnExitReappear", c_closeBtnPause);
}

void GUIMainMenu::BtnExitReappear()
{
    Show(m_closeBtn, true);
    FitCloseButton();
}

void GUIMainMenu::FitCloseButton()
{
    // Where the game cannot quit, the close button only closes pages: on the main page it goes.
    if (!HasObject() || GetScene().App().CanQuit()) return;
    const SceneObject* mainPage = m_mainMenuButtons.Get();
    Show(m_closeBtn, mainPage && !mainPage->IsActiveSelf());
}

void GUIMainMenu::BtnBackToIngame()
{
    PlayClick();
    MoveCamera(m_popupReturnPos.value_or(m_ingameCameraPos), false);
    m_popupReturnPos.reset();
}

void GUIMainMenu::InitLoadSaveMenu()
{
    const SceneObject* page = m_loadSaveButtons.Get();
    const LoadSaveGame* store = m_loadSave.Get();
    if (!page || !store) return;
    // The page is usually hidden when its captions are written.
    std::vector<TextLabel*> slots;
    page->GetComponentsInChildren(slots, true);
    const std::string autosave = LNG::Get("AUTOSAVE_SLOT");
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const int slot = static_cast<int>(i);
        std::string text = store->GetSavedGameName(slot);
        if (text.empty()) text = slot == 0 ? autosave : "<" + LNG::Get("EMPTY_SLOT") + ">";
        if (!m_loadMenu && slot == 0) text = autosave;
        slots[i]->m_text = text;
    }
}

void GUIMainMenu::VexLog(const std::string& a_str)
{
    TextLabel* label = m_debugText.Get();
    if (!label) return;
    std::string text = a_str + "\n" + label->m_text;
    size_t end = 0;
    int lines = 0;
    while (lines < c_debugLines && end < text.size())
    {
        const size_t next = text.find('\n', end);
        if (next == std::string::npos) break;
        end = next + 1;
        ++lines;
    }
    if (lines == c_debugLines) text.resize(end);
    label->m_text = std::move(text);
}

void GUIMainMenu::OnAdReady(const std::string& a_placement)
{
    VexLog("Ads: ready, placement " + a_placement);
}

void GUIMainMenu::OnAdStarted(const std::string& a_placement)
{
    VexLog("Ads: started, placement " + a_placement);
}

void GUIMainMenu::OnAdError(const std::string& a_message)
{
    VexLog("Ads: error: " + a_message);
}

void GUIMainMenu::OnAdFinished(const std::string& a_placement, AdShowResult a_result)
{
    const char* result = "unknown";
    for (const AdResultName& r : c_adResults)
        if (r.result == a_result) result = r.name;
    VexLog("Ads: finished, placement " + a_placement + ", result " + result);
}
