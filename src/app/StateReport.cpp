/*
 * Gathers what the scene holds at this moment into JSON. State sets the view, language and sounds,
 * then Campaign looks for the component of each screen in turn and adds a section only where it
 * finds one, so a reader must expect keys to be missing. Texts and Names walk the active objects
 * instead: one keeps the labels in view, the other the objects a tap would reach. Prefs stands
 * apart from the scene and lists the stored settings.
 */
#include "app/StateReport.h"

#include <utility>

#include "app/Tapping.h"
#include "battle/BattleControl.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GUIMap.h"
#include "campaign/GUIRest.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "online/GUIEnd.h"
#include "persistence/LoadSaveGame.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/MeshText.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/ConfirmPopup.h"
#include "presentation/TextAnim.h"
#include "scene/CameraViews.h"

using nlohmann::json;

std::string StateReport::ViewName(Scene& a_scene)
{
    Camera* cam = a_scene.GetMainCamera();
    if (!cam) return "none";
    const Vec3 pos = cam->GetObject().GetPosition();
    // Compares positions only, not where the camera looks. During a glide no position matches,
    // which is what gives "moving".
    for (const CameraView& v : CameraViews::c_all)
        if (CameraViews::Same(pos, v.position)) return v.name;
    return "moving";
}

json StateReport::State(Scene& a_scene, const std::vector<std::string>& a_sounds)
{
    json s = json::object();
    s["view"] = ViewName(a_scene);
    s["language"] = LNG::m_language;
    s["sounds"] = a_sounds;
    Campaign(a_scene, s);
    return s;
}

void StateReport::Campaign(Scene& a_scene, json& a_state)
{
    if (GameLoop* loop = a_scene.FindComponent<GameLoop>())
    {
        a_state["day"] = loop->GetDay();
        // Stays an empty array when the loop has no soldier list, so the key is there whenever the
        // loop is; the spare items below work alike.
        json soldiers = json::array();
        if (loop->GetSoldiers())
            for (const auto& s : *loop->GetSoldiers())
                soldiers.push_back({{"name", s->m_name},
                                    {"hp", s->m_hp},
                                    {"head", s->m_headId},
                                    {"body", s->m_bodyId},
                                    {"weapon", s->m_weaponId},
                                    {"shield", s->m_shieldId},
                                    {"helmet", s->m_helmetId},
                                    {"battles", s->m_battles},
                                    {"kills", s->m_kills}});
        a_state["soldiers"] = soldiers;
        json items = json::array();
        if (loop->GetUnusedItems())
            for (const auto& e : *loop->GetUnusedItems())
                items.push_back({{"ident", e->ident},
                                 {"type", static_cast<int>(e->type)},
                                 {"spriteId", e->spriteId},
                                 {"amount", e->amount}});
        a_state["spareItems"] = items;
    }
    if (GUIMap* map = a_scene.FindComponent<GUIMap>())
    {
        a_state["playerSector"] = map->GetPlayerSectorIndex();
        a_state["selectedSector"] = map->GetSelectedSectorIndex();
        const TextLabel* caption = map->m_txtSectorInfoButton.Get();
        // The button is reached as the parent of its caption. If either is missing, it is reported
        // as not shown.
        const SceneObject* button = caption ? caption->GetObject().GetParent() : nullptr;
        a_state["actionButton"] = {{"shown", button && button->IsActiveInHierarchy()},
                                   {"caption", caption ? caption->m_text : ""}};
        const TextLabel* info = map->m_txtSectorInfo.Get();
        // Hidden info gives an empty text, whereas the button's caption above is reported even
        // while the button is hidden.
        a_state["sectorInfo"] = info && info->GetObject().IsActiveInHierarchy() ? info->m_text : "";
        // Entries carry no index of their own; their place in the array is their place in the
        // map's list.
        json sectors = json::array();
        if (map->GetSectors())
            for (const auto& sq : *map->GetSectors())
                sectors.push_back({{"passable", sq->m_passable},
                                   {"enemyForce", sq->m_enemyForce},
                                   {"recruitChance", sq->m_recruitChance},
                                   {"lootChance", sq->m_lootChance}});
        a_state["map"] = sectors;
    }
    if (BattleControl* battle = a_scene.FindComponent<BattleControl>())
    {
        json fighters = json::array();
        std::vector<CharacterControl*> list;
        // While a battle is active its own list counts; otherwise the fighters set up for it are
        // reported, so a script can see them before the fight begins.
        if (battle->GetFighters() && battle->IsBattleActive())
        {
            // A handle can come back empty, and such a fighter is left out.
            for (const auto& h : *battle->GetFighters())
                if (CharacterControl* c = h.Get()) list.push_back(c);
        }
        else
            list = battle->GetSetUpFighters();
        for (CharacterControl* c : list)
        {
            // In world units, as tapxy and drag take them.
            const Vec3 p = c->GetObject().GetPosition();
            fighters.push_back({{"name", c->m_soldierName},
                                {"left", c->m_teamLeft},
                                {"hp", c->m_healthPoints},
                                {"x", p.x},
                                {"y", p.y}});
        }
        a_state["battle"] = {
            {"phase", battle->GetPhase()}, {"won", battle->IsBattleWon()}, {"fighters", fighters}};
    }
    if (GUIMainMenu* menu = a_scene.FindComponent<GUIMainMenu>())
    {
        // The popup's texts are given whether or not it is on the screen, so a text here does not
        // prove that it is open.
        const TextLabel* caption = menu->m_popupCaption.Get();
        const TextAnim* body = menu->m_popupTxt.Get();
        a_state["popup"] = {{"caption", caption ? caption->m_text : ""},
                            {"body", body ? body->GetText() : ""}};
        a_state["menuPage"] = menu->GetMenuPage();
    }
    if (ConfirmPopup* dialog = a_scene.FindComponent<ConfirmPopup>())
    {
        const TextLabel* caption = dialog->m_caption.Get();
        const TextLabel* body = dialog->m_body.Get();
        // Texts are blanked while the dialog is closed, so that one left from an earlier question
        // is not taken for a new one.
        a_state["dialog"] = {{"open", dialog->IsOpen()},
                             {"caption", dialog->IsOpen() && caption ? caption->m_text : ""},
                             {"body", dialog->IsOpen() && body ? body->m_text : ""}};
    }
    if (GUIRest* rest = a_scene.FindComponent<GUIRest>())
    {
        json captions = json::array();
        // A missing caption still adds an empty text, so the captions after it keep their places.
        for (const Handle<TextLabel>& h : rest->m_btnCaptions)
            captions.push_back(h.Get() ? h.Get()->m_text : "");
        a_state["rest"] = {
            {"active", rest->IsRestActive()}, {"picked", rest->GetBtnPressedIndex()}, {"captions", captions}};
    }
    if (GUIEnd* end = a_scene.FindComponent<GUIEnd>())
    {
        // The value column as shown so far, one entry per line.
        json lines = json::array();
        if (const TextLabel* values = end->m_txtValues.Get())
        {
            // Collects one line at a time; the exchange stores it and leaves an empty one to go on
            // with. "3\n\n5" gives "3", "" and "5".
            std::string line;
            for (char c : values->m_text)
                if (c == '\n')
                    lines.push_back(std::exchange(line, std::string()));
                else
                    line += c;
            // The last line has no break after it yet. A text that ends in a break leaves nothing
            // here, so no empty entry is added.
            if (!line.empty()) lines.push_back(line);
        }
        a_state["end"] = {{"lines", lines}};
    }
    // The numbers come from the stored settings, but are reported only when the scene has this
    // component. A key never written reads as 0.
    if (a_scene.FindComponent<LoadSaveGame>())
    {
        json stats = json::object();
        for (const char* key : {LoadSaveGame::c_prefAlltimeKills, LoadSaveGame::c_prefAlltimeDeaths,
                                LoadSaveGame::c_prefAlltimeDays, LoadSaveGame::c_prefBestRunDays,
                                LoadSaveGame::c_prefBestRunKills, LoadSaveGame::c_prefBestRunDeaths})
            stats[key] = Prefs::GetInt(key, 0);
        a_state["stats"] = stats;
    }
}

json StateReport::Texts(Scene& a_scene)
{
    json list = json::array();
    a_scene.Walk(
        [&](SceneObject& o)
        {
            // Leaves out the children as well, which is why asking for the object's own flag is
            // enough.
            if (!o.IsActiveSelf()) return false;
            // Skips only this object: its children have positions of their own and may be in view.
            if (!Tapping::InView(a_scene, o.GetPosition())) return true;
            if (auto* t = o.GetComponent<TextLabel>(); t && t->IsActiveAndEnabled() && !t->m_text.empty())
                list.push_back({{"object", o.GetName()}, {"text", t->m_text}});
            // Not an alternative to the label above: an object with both kinds of text is listed
            // twice.
            if (auto* t = o.GetComponent<MeshText>(); t && t->IsActiveAndEnabled() && !t->m_text.empty())
                list.push_back({{"object", o.GetName()}, {"text", t->m_text}});
            return true;
        });
    return {{"texts", list}};
}

json StateReport::Names(Scene& a_scene)
{
    json list = json::array();
    a_scene.Walk(
        [&](SceneObject& o)
        {
            if (!o.IsActiveSelf()) return false;
            // The same test a tap uses, so covered objects and those off the screen are missing.
            // Objects that share a name are each listed.
            if (Tapping::ScreenPointOf(a_scene, o)) list.push_back(o.GetName());
            return true;
        });
    return {{"names", list}};
}

json StateReport::Prefs()
{
    // Each value keeps the type it is stored with, so a number does not turn into a text.
    json all = json::object();
    // No structured binding here: the browser's older clang cannot capture one in a lambda.
    for (const auto& entry : Prefs::Store().All())
        std::visit([&](const auto& v) { all[entry.first] = v; }, entry.second);
    return {{"prefs", all}};
}
