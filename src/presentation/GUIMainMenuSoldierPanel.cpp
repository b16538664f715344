// GUIMainMenu: the soldier panel on the map screen, the spare-item counters, the day caption, the
// inventory screen's slots, and the late frame update that turns taps on rows and links into calls.
#include <charconv>
#include <string>
#include <vector>

#include "battle/CharAnim.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GameLoop.h"
#include "data/Items.h"
#include "localisation/LNG.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "presentation/GUI3dMaster.h"

namespace
{
// Row names are a prefix plus an index, such as soldierlist_4. SelectSoldier builds them and
// LateUpdate takes them apart. RowIndex cuts at the first underscore, so a row prefix may contain
// no underscore but its last character.
constexpr const char* c_soldierRowPrefix = "soldierlist_";
constexpr const char* c_itemRowPrefix = "itemlist_";
constexpr const char* c_noItemName = "inventory_item_none";
constexpr const char* c_legalLinkName = "_btn_legal";
constexpr const char* c_privacyLinkName = "_btn_privacy";

// Health colours: red below 34, yellow up to 66, plain from 67.
constexpr int c_hpRedBelow = 34;
constexpr int c_hpYellowBelow = 67;
constexpr const char* c_hpRed = "<color=#FF6666>";
constexpr const char* c_hpYellow = "<color=#FFFF66>";
constexpr const char* c_armourColour = "<color=#AAAAFF>";

bool StartsWith(const std::string& a_text, const char* a_prefix)
{
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is not scanned.
    return a_text.rfind(a_prefix, 0) == 0;
}

// The row number after the first '_' of a row name; false when none is there.
bool RowIndex(const std::string& a_name, int& a_index)
{
    const size_t cut = a_name.find('_');
    if (cut == std::string::npos) return false;
    const char* first = a_name.data() + cut + 1;
    const char* last = a_name.data() + a_name.size();
    // Parsing stops at the first character that is not part of the number: itemlist_12 gives 12,
    // itemlist_ alone fails, and a number too large for an int fails as well.
    const auto [end, error] = std::from_chars(first, last, a_index);
    return error == std::errc() && end != first;
}

float ArmourOf(eItemType a_type, int a_id)
{
    // -1 marks an empty slot. An id without a definition also counts as no armour.
    if (a_id == -1) return 0;
    const std::shared_ptr<ItemDef> item = Items::GetItemDef(a_type, a_id);
    return item ? item->armor : 0.0f;
}
} // namespace

// Stores the selection and moves the underline, but leaves the panel alone; callers follow up with
// UpdateSoldierMenu. The index is kept even when there is no list to mark, and is not
// range-checked here.
void GUIMainMenu::SelectSoldier(int a_index)
{
    m_selectedSoldier = a_index;
    const SceneObject* parent = m_soldierBtnParent.Get();
    if (!parent) return;
    const std::string row = c_soldierRowPrefix + std::to_string(a_index);
    std::vector<TextLabel*> labels;
    parent->GetComponentsInChildren(labels, true);
    for (TextLabel* label : labels)
    {
        const SceneObject* owner = label->GetObject().GetParent();
        // Compares the whole row name, so selecting 1 does not mark row 10. Every label is
        // written, which also clears the previous selection. Only labels directly under the row
        // object count.
        label->m_underline = owner && owner->GetName() == row;
    }
}

// Rebuilds the panel from m_selectedSoldier, so it must run after any change to the selection or
// to what that soldier wears. Without a soldier the panel keeps its last contents.
void GUIMainMenu::UpdateSoldierMenu()
{
    const GameLoop* loop = m_gameLoop.Get();
    const std::shared_ptr<SoldierDef> s = loop ? loop->GetSoldier(m_selectedSoldier) : nullptr;
    if (!s) return;

    // Added up before the fraction is dropped: 0.6 and 0.6 show +1, where truncating each first
    // would show nothing.
    const float armour = ArmourOf(eHelmet, s->m_helmetId) + ArmourOf(eShield, s->m_shieldId);
    const int bonus = static_cast<int>(armour); // toward zero: 4.2 shows +4, 0.9 shows nothing

    std::string hp = NumberFormat::Int(s->m_hp);
    // Red has to be tested first, since those values are below the yellow limit too. 33 is red, 34
    // and 66 are yellow, 67 stays plain.
    if (s->m_hp < c_hpRedBelow)
        hp = c_hpRed + hp + "</color>";
    else if (s->m_hp < c_hpYellowBelow)
        hp = c_hpYellow + hp + "</color>";
    const std::string bonusText =
        bonus > 0 ? std::string(c_armourColour) + " +" + NumberFormat::Int(bonus) + "</color>"
                  : std::string();

    if (TextLabel* name = m_txtSoldierName.Get()) name->m_text = s->m_name;
    if (TextLabel* desc = m_txtSoldierDesc.Get())
        desc->m_text = LNG::Get("HEALTH_POINTS") + ":\n" + hp + " / 100" + bonusText + "\n" +
                       LNG::Get("BATTLES") + ":\n" + NumberFormat::Int(s->m_battles) + "\n" +
                       LNG::Get("KILLS") + ":\n" + NumberFormat::Int(s->m_kills);
    if (CharAnim* figure = m_soldierAnim.Get())
    {
        figure->SetLookAndItems(s);
        // Zero health means fallen, the same test OpenInventory uses to refuse equipping.
        figure->SetAnimation(s->m_hp != 0 ? "idle" : "dead", true);
    }
}

// Adds up amounts rather than entries: two stacks of one type holding 2 and 3 show 5. With no
// stock list the counters show 0.
void GUIMainMenu::UpdateItemCounters()
{
    int counts[eMAX] = {};
    const GameLoop* loop = m_gameLoop.Get();
    // The type is used as an array index, so entries outside the enum's range are skipped.
    if (loop && loop->GetUnusedItems())
        for (const std::shared_ptr<ItemDef>& item : *loop->GetUnusedItems())
            if (item && item->type >= 0 && item->type < eMAX) counts[item->type] += item->amount;
    // Label i shows item type i, so the labels must be in the order of eItemType.
    for (size_t i = 0; i < m_itemsCounter.size(); ++i)
        if (TextLabel* label = m_itemsCounter[i].Get()) label->m_text = NumberFormat::Int(counts[i]);
}

void GUIMainMenu::UpdateDayText(int a_day)
{
    if (TextLabel* caption = m_dayCaption.Get())
        caption->m_text = LNG::Get("DAY") + " " + NumberFormat::Int(a_day);
}

void GUIMainMenu::ShowPreBattleGui(bool a_show)
{
    for (const Handle<SceneObject>& h : m_preBattleGui)
        if (SceneObject* o = h.Get()) o->SetActive(a_show);
}

// Takes the worn item off before the list is built. Leaving through BtnBackToIngame only moves the
// camera, so the slot then stays empty until an item is picked.
void GUIMainMenu::OpenInventory(eItemType a_type)
{
    PlayClick();
    GameLoop* loop = m_gameLoop.Get();
    if (!loop) return;
    // The fallen cannot be equipped: their slots only show what they carry.
    if (const auto s = loop->GetSoldier(m_selectedSoldier); !s || s->m_hp == 0) return;
    // The worn item goes back to the stock, so the list offers it like any other.
    loop->RemoveItemFromPlayer(m_selectedSoldier, a_type);
    // The map screen behind must not keep showing an item the soldier no longer carries.
    UpdateSoldierMenu();
    UpdateItemCounters();
    // Must follow the removal, or the list would be built without the item just taken off.
    loop->UpdateInventory(a_type);
    MoveCamera(m_inventoryCameraPos, false);
}

// Runs late so that GUI3dMaster has already cast its ray this frame. The clicked slot lasts one
// frame, so a press is handled once. Names that match nothing here are left to other listeners.
void GUIMainMenu::LateUpdate()
{
    const GUI3dMaster* master = m_guiMaster.Get();
    const SceneObject* clicked = master ? master->GetClickedButton() : nullptr;
    if (!clicked) return;
    // A copy: the calls below may rebuild the lists and destroy the row.
    const std::string name = clicked->GetName();
    GameLoop* loop = m_gameLoop.Get();

    if (StartsWith(name, c_soldierRowPrefix))
    {
        int index = 0;
        if (!RowIndex(name, index))
        {
            Log::Warning("GUIMainMenu: roster row " + name + " carries no number");
            return;
        }
        // The selection has to change first, because the panel refresh reads it.
        SelectSoldier(index);
        UpdateSoldierMenu();
        PlayClick();
    }
    else if (StartsWith(name, c_itemRowPrefix))
    {
        int index = 0;
        if (!RowIndex(name, index))
        {
            Log::Warning("GUIMainMenu: item row " + name + " carries no number");
            return;
        }
        // The index is the row's number in the item list, and the item goes to the soldier
        // selected on the map screen. Panel and counters are both refreshed, since the item moves
        // from the stock to the soldier.
        if (loop) loop->AssignItemToPlayer(m_selectedSoldier, index);
        UpdateSoldierMenu();
        UpdateItemCounters();
        MoveCamera(m_ingameCameraPos, false);
        PlayClick();
    }
    else if (name == c_noItemName)
    {
        // The row for wearing nothing carries no number, so the slot to clear comes from the
        // inventory type the game loop currently has open.
        if (loop) loop->RemoveItemFromPlayer(m_selectedSoldier, loop->GetCurInventoryType());
        UpdateSoldierMenu();
        UpdateItemCounters();
        MoveCamera(m_ingameCameraPos, false);
        PlayClick();
    }
    else if (name == c_legalLinkName)
        BtnAbout();
    else if (name == c_privacyLinkName)
        BtnPrivacyPolicy();
}
