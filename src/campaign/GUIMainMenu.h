// The campaign turn driver and the game's hub: turns the map's action button into a day (travel,
// rest or attack), hands the squad to the battle and back, rolls the enemy's reconquest, autosaves,
// queues the popups and ends a won campaign; moves the camera between the screens. The same class
// carries the menu pages, the popups and the soldier panel; its sources are split by concern:
//   campaign/GUIMainMenu.cpp                 fields, frame update, camera, the turn
//   presentation/GUIMainMenuMenu.cpp         start-up, menu pages, slots, statistics, log display
//   presentation/GUIMainMenuPopups.cpp       popups and animated messages
//   presentation/GUIMainMenuSoldierPanel.cpp soldier panel, inventory, the tap dispatch
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/ItemDef.h"
#include "platform/AdService.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/PrefStore.h"

class SceneObject;
class TextLabel;
class TextAnim;
class CharAnim;
class GameLoop;
class GUIMap;
class GUI3dMaster;
class LoadSaveGame;
class AudioBox;
class GUIRest;
class GUIEnd;
class SteamStuff;
class Camera;
class ConfirmPopup;

class GUIMainMenu : public ComponentT<GUIMainMenu>, public AdListener
{
public:
    // Editor-set.
    float m_menuSwitchSpeed = 5;
    Handle<TextLabel> m_debugText;
    Handle<SceneObject> m_messageTemplate;
    Handle<SceneObject> m_btnTravelRestAttack;
    Handle<SceneObject> m_btnPopupOk;
    Handle<SceneObject> m_btnsIngame;
    Handle<SceneObject> m_settingsParent, m_aboutParent, m_achievementsParent, m_privacyParent;
    Handle<SceneObject> m_mainMenuButtons, m_loadSaveButtons;
    Handle<SceneObject> m_closeBtn;
    Handle<SceneObject> m_soldierBtnParent;
    Handle<TextLabel> m_stdMenuCaption, m_dayCaption, m_popupCaption;
    Handle<TextAnim> m_popupTxt;
    Handle<TextLabel> m_achievementsStatsTxt, m_versionTxt;
    std::vector<Handle<SceneObject>> m_preBattleGui;
    std::array<Handle<TextLabel>, 3> m_itemsCounter; // spare weapons, shields, helmets
    Handle<TextLabel> m_txtSoldierName, m_txtSoldierDesc;
    Handle<CharAnim> m_soldierAnim;
    Handle<ConfirmPopup> m_confirmPopup; // asks before a tap would lose a campaign; the help notice
    Handle<SceneObject> m_inputShield;   // takes the taps while a screen is not yet settled in view

    // The six camera views.
    static const Vec3 m_ingameCameraPos, m_menuCameraPos, m_inventoryCameraPos, m_battleCameraPos,
        m_popupCameraPos, m_endPopupCameraPos;
    static constexpr float m_hidePopupBtnDur = 0.67f; // seconds the popup's OK button stays hidden

    // Lifecycle (start-up in GUIMainMenuMenu.cpp, the tap dispatch in GUIMainMenuSoldierPanel.cpp).
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    bool OnMessage(const std::string& a_name, const std::string& a_arg) override;

    // The turn.
    void BtnNewGame();
    void BtnBattleTravel();
    void BtnBeginBattle();
    int EnemyConquerSectorByChance();
    void StartPopups(bool a_showBattleReport);
    void GameOver();
    void MoveCamera(const Vec3& a_newPos, bool a_animate);
    void UpdateCamera();

    // Menu pages.
    void SwitchMenu(const std::string& a_lngKey);
    void BtnMenu();
    void BtnResume();
    void BtnLoadGame();
    void BtnSaveGame();
    void BtnLoadSaveGame(int a_slot);
    void BtnSettings();
    void BtnAbout();
    void BtnPrivacyPolicy();
    void BtnAchievements();
    void BtnExit();
    void BtnCloseLoadSaveSettingsAbout();
    void BtnExitReappear();
    void BtnBackToIngame();
    void InitLoadSaveMenu();
    void VexLog(const std::string& a_str);
    // The map's "?": what the map's symbols mean.
    void BtnHelp();
    // Exit, the main page's close button and the window's: asks first while a campaign runs.
    void RequestQuit();
    // Escape and the back gesture: closes the dialog, a popup or a page, or opens the menu from the
    // map. False when there was nothing to go back from.
    bool GoBack();

    // Popups.
    void UpdatePopups();
    void ShowIntroPopup();
    void DisplayAnimatedMessage(const std::string& a_msg);
    // A popup about the game's own data (a save that failed, entries set aside): shown over the
    // map or the menu as soon as the camera rests at one of them, and OK goes back there.
    void ShowNotice(const std::string& a_captionKey, const std::string& a_body);

    // Soldier panel.
    void SelectSoldier(int a_index);
    void UpdateSoldierMenu();
    void UpdateItemCounters();
    void UpdateDayText(int a_day);
    void ShowPreBattleGui(bool a_show);
    void BtnWeapon() { OpenInventory(eWeapon); }
    void BtnShield() { OpenInventory(eShield); }
    void BtnHelmet() { OpenInventory(eHelmet); }

    // Advertising service listener: each writes one line to the log display.
    void OnAdReady(const std::string& a_placement) override;
    void OnAdStarted(const std::string& a_placement) override;
    void OnAdError(const std::string& a_message) override;
    void OnAdFinished(const std::string& a_placement, AdShowResult a_result) override;

    // The language key of the battle report's comment for these damage tallies.
    static const char* GetCommentKey(bool a_won, float a_damageDone, float a_damageReceived);

    // For the automation and tests.
    int GetSelectedSoldier() const { return m_selectedSoldier; }
    bool IsBattleRunning() const { return m_isBattleActive; }
    bool IsRestRunning() const { return m_isRestActive; }
    bool IsLoadMenu() const { return m_loadMenu; }
    // The key of the menu page shown, "" before the first switch.
    const std::string& GetMenuPage() const { return m_menuPage; }
    int GetEnemyConqueredSector() const { return m_enemyConqueredSector; }
    const Vec3& GetGotoPos() const { return m_gotoPos; }
    // The running campaign differs from what was last saved, loaded or started.
    bool HasUnsavedProgress() const;
    // The screen in view does not take taps yet: the camera glides, or has only just arrived.
    bool IsViewSettling() const;
    // Seconds a screen is in view before it takes taps.
    static constexpr float c_viewSettle = 0.15f;

private:
    void AfterBattle();
    void AfterRest();
    void OpenInventory(eItemType a_type);
    void PlayClick(float a_volume = 0.5f);
    void PlaySound(const char* a_clip, float a_volume);
    // The popup's caption key and body; the body is built again when the language changes.
    void ShowPopup(const std::string& a_captionKey, std::function<std::string()> a_body);
    // Writes the autosave; a failure is told once until a save works again.
    void AutoSave();
    void NoticeSaveFailed(PrefWriteError a_error);
    Camera* GetCamera() const;
    void StartNewGame();
    void LoadOrSave(int a_slot);
    void Quit();
    void RememberSavedCampaign();
    bool HasCampaignToLose() const;
    bool Ask(const std::string& a_captionKey, std::function<std::string()> a_body,
             const std::string& a_confirmKey, std::function<void()> a_onConfirm);
    void HandleKeys();
    void UpdateInputShield();
    void RefreshTexts();
    void FillStatsText();
    void FitCloseButton();

    Handle<GUIEnd> m_guiEnd;
    Handle<GUIRest> m_guiRest;
    Handle<GUIMap> m_guiMap;
    Handle<GameLoop> m_gameLoop;
    Handle<LoadSaveGame> m_loadSave;
    Handle<AudioBox> m_audioBox;
    Handle<SteamStuff> m_steam;
    Handle<GUI3dMaster> m_guiMaster;

    int m_selectedSoldier = 0;
    int m_enemyConqueredSector = -1;
    Vec3 m_gotoPos{0, 0, 0};
    double m_btnPopupOkReappearTime = 0;          // engine time, 0 = off
    double m_btnTravelRestAttackReappearTime = 0; // engine time, 0 = off
    bool m_isBattleActive = false;
    bool m_isRestActive = false;
    bool m_popupDeadSoldiers = false, m_popupDeadSoldiersInfo = false, m_popupNewSoldiers = false,
         m_popupNewItems = false, m_popupLostSector = false;
    bool m_loadMenu = false;
    std::vector<std::pair<std::string, std::string>> m_notices; // caption key, body; first shown first
    std::optional<Vec3> m_popupReturnPos; // where OK goes instead of the map, after a notice
    bool m_autosaveFailed = false;        // told already
    Handle<SceneObject> m_animMsg;
    std::string m_menuPage;
    int m_logSubscription = 0;
    std::string m_savedCampaign; // the campaign as last saved, loaded or started (LoadSaveGame's form)
    double m_viewShownAt = -1e9; // engine time the camera came to its view (the first one: long ago)
    bool m_viewArriving = false; // the camera glides; m_viewShownAt is set when it arrives
    std::string m_textLanguage;  // the language the code-built texts were written in
    bool m_listShowedDead = false;
    std::string m_popupCaptionKey;
    std::function<std::string()> m_popupBody;
    std::string m_statsRank;     // the world rank on the statistics page, "" while it loads
    std::string m_statsVerified; // the best run's verified rank the page shows, "" for none
};
