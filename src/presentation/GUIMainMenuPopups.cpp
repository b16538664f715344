// GUIMainMenu: the popups (intro, battle report, pending news) and the short animated messages.
#include <string>

#include "battle/BattleControl.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/Utf8.h"
#include "presentation/AnimatedMessage.h"
#include "presentation/TextAnim.h"
#include "scene/CameraViews.h"

namespace
{
constexpr int c_listedFallen = 3; // names shown before "and N more"
} // namespace

// Keeps the caption key and the body function, not just finished text: RefreshTexts calls both
// again when the language changes while the popup is up. It only fills in the labels; moving the
// camera to the popup is left to the caller.
void GUIMainMenu::ShowPopup(const std::string& a_captionKey, std::function<std::string()> a_body)
{
    m_popupCaptionKey = a_captionKey;
    m_popupBody = std::move(a_body);
    if (TextLabel* caption = m_popupCaption.Get()) caption->m_text = LNG::Get(a_captionKey);
    // The parameter was moved from above, so the body has to be called through the member.
    if (TextAnim* txt = m_popupTxt.Get()) txt->SetText(m_popupBody());
}

// Shows at most one popup per call. The branches form a priority queue: each clears its own flag
// and falls through to the shared tail, and the flags still set wait until the camera stands at
// the map view again.
void GUIMainMenu::UpdatePopups()
{
    const double now = GetScene().GetTime().time;
    // Zero means no wait is running. This comes before the camera checks because during the wait
    // the camera is at the popup, where the rest of the method returns early.
    if (m_btnPopupOkReappearTime != 0 && now > m_btnPopupOkReappearTime)
    {
        if (SceneObject* ok = m_btnPopupOk.Get()) ok->SetActive(true);
        m_btnPopupOkReappearTime = 0;
    }
    Camera* cam = GetCamera();
    if (!cam) return;
    const Vec3 at = cam->GetObject().GetPosition();
    const bool ingame = CameraViews::Same(at, m_ingameCameraPos);
    GameLoop* loop = m_gameLoop.Get();

    // Notices go ahead of campaign news and are the only popups that can also open over the menu.
    // The test uses the camera's actual position, so nothing opens until it has arrived.
    if (!m_notices.empty() && (ingame || CameraViews::Same(at, m_menuCameraPos)))
    {
        PlaySound("fail", 0.5f);
        // Copied because the erase below destroys the entry, while the body function lives on in
        // m_popupBody.
        const std::string body = m_notices.front().second;
        ShowPopup(m_notices.front().first, [body] { return body; });
        m_notices.erase(m_notices.begin());
        // BtnBackToIngame returns here, so a notice read over the menu leads back to the menu. The
        // other popups leave this unset and return to the map.
        m_popupReturnPos = at;
    }
    else if (!ingame)
        return;
    else if (m_popupDeadSoldiers)
    {
        m_popupDeadSoldiers = false;
        // Queues the loading and saving hint as a follow-up, shown once the player is back on the
        // map.
        m_popupDeadSoldiersInfo = true;
        UpdateItemCounters();
        PlaySound("fail", 0.5f);
        std::string names;
        BattleControl* b = loop ? loop->GetBattleControl() : nullptr;
        const int n = b ? static_cast<int>(b->GetDeadSoldiers().size()) : 0;
        // The names are collected now, since the body may run again after the battle's list has
        // changed. With five fallen, three names are listed and the placeholder receives 2.
        for (int i = 0; i < n && i < c_listedFallen; ++i)
            names += b->GetDeadSoldiers()[i]->m_name + "\n";
        ShowPopup("FALLEN_SOLDIERS",
                  [names, n]
                  {
                      if (n <= c_listedFallen) return names;
                      const std::string more = std::to_string(n - c_listedFallen);
                      return names + Utf8::ReplaceAll(LNG::Get("AND_X_MORE"), "{0}", more) + "\n";
                  });
    }
    else if (m_popupDeadSoldiersInfo)
    {
        m_popupDeadSoldiersInfo = false;
        ShowPopup("LOAD_SAVE_INFO_TITLE", [] { return LNG::Get("LOAD_SAVE_INFO"); });
    }
    else if (m_popupNewSoldiers)
    {
        m_popupNewSoldiers = false;
        PlaySound("hello", 0.2f);
        const auto recruit = loop ? loop->GetNewRecruit() : nullptr;
        // Taken before ResetNewRecruit below; the body must not depend on the recruit still being
        // there.
        const std::string name = recruit ? recruit->m_name : "";
        ShowPopup("NEW_SOLDIERS", [name] { return name; });
        if (loop) loop->ResetNewRecruit();
    }
    else if (m_popupNewItems)
    {
        m_popupNewItems = false;
        PlaySound("success", 0.5f);
        const auto item = loop ? loop->GetNewItem() : nullptr;
        const std::string ident = item ? item->ident : "";
        // The identifier doubles as the language key and is looked up inside the body, so a
        // language switch translates the item name too.
        ShowPopup("NEW_ITEMS", [ident] { return ident.empty() ? std::string() : LNG::Get(ident); });
        if (loop) loop->ResetNewItem();
        UpdateItemCounters();
    }
    else if (m_popupLostSector)
    {
        m_popupLostSector = false;
        PlaySound("fail", 0.5f);
        ShowPopup("LOST_SECTOR", [] { return LNG::Get("LOST_SECTOR_MSG"); });
        m_enemyConqueredSector = -1;
    }
    else
        return;

    // OK stays hidden for m_hidePopupBtnDur seconds so that a tap meant for the map cannot dismiss
    // the popup unread. GoBack checks the same button, which holds the back key off as well.
    if (SceneObject* ok = m_btnPopupOk.Get()) ok->SetActive(false);
    m_btnPopupOkReappearTime = now + m_hidePopupBtnDur;
    MoveCamera(m_popupCameraPos, false);
}

// Opens directly, without the queue and without touching the OK button or its timer.
void GUIMainMenu::ShowIntroPopup()
{
    ShowPopup("INTRO_CAPTION", [] { return LNG::Get("INTRO_TEXT"); });
    MoveCamera(m_popupCameraPos, false);
}

// Only queues: UpdatePopups shows notices oldest first, one at a time. That makes it usable during
// start-up, before anything can be displayed. The body is finished text and keeps its language;
// only the caption is translated again.
void GUIMainMenu::ShowNotice(const std::string& a_captionKey, const std::string& a_body)
{
    m_notices.emplace_back(a_captionKey, a_body);
}

void GUIMainMenu::NoticeSaveFailed(PrefWriteError a_error)
{
    // An error without a key queues nothing.
    if (const char* key = LoadSaveGame::GetWriteErrorKey(a_error)) ShowNotice("SAVE_FAILED", LNG::Get(key));
}

void GUIMainMenu::DisplayAnimatedMessage(const std::string& a_msg)
{
    // Only one message exists at a time. The previous one goes even when there is no template to
    // build the next from.
    if (SceneObject* old = m_animMsg.Get()) GetScene().DestroyImmediate(old);
    const SceneObject* templ = m_messageTemplate.Get();
    if (!templ) return;
    SceneObject* copy = GetScene().Instantiate(*templ);
    copy->SetActive(true);
    // A handle rather than a pointer, so a message that has already been destroyed reads as null
    // next time.
    m_animMsg = copy->GetHandle();
    if (AnimatedMessage* msg = copy->GetComponent<AnimatedMessage>()) msg->m_message = a_msg;
}
