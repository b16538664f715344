// The lists on screen: the roster rows under their caption, and the spare-item grid of one kind.
#include <string>
#include <vector>

#include "campaign/GameLoop.h"
#include "campaign/MirrorSprite.h"
#include "data/ResourceControl.h"
#include "localisation/LNG.h"
#include "platform/NumberFormat.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/AudioBox.h"

namespace
{
// Opens the grey span around a stat value. Each use in SpawnItem has to be closed with "</color>",
// or the grey would run on into the text that follows.
const char* const c_statsColour = "<color=#4E4E4E>";

// Old rows go at the end of the frame, but leave the walk at once: a new row of the same name
// must be the only one the pointer ray and name lookups can find.
void DestroyRows(std::vector<Handle<SceneObject>>& a_rows)
{
    // A handle whose row is already gone gives null and is skipped, so the list may outlive its
    // rows.
    for (Handle<SceneObject>& h : a_rows)
        if (SceneObject* row = h.Get())
        {
            row->SetActive(false);
            row->GetScene().Destroy(row);
        }
    a_rows.clear();
}
} // namespace

// Rebuilds the roster from nothing on each call, so it has to run again after a change to the
// soldiers. The flag and the plain caption are set before the roster is tested, which keeps them
// right even when there is no campaign yet.
void GameLoop::UpdateSoldierList(bool a_dead)
{
    m_showDeadList = a_dead;
    std::string caption = LNG::Get(a_dead ? "SOLDIERS_DEAD" : "SOLDIERS");
    TextLabel* captionLabel = m_soldierWindowCaption.Get();
    if (captionLabel) captionLabel->m_text = caption;
    if (!m_soldiers) return;

    DestroyRows(m_soldierList);
    const SceneObject* rowTemplate = m_soldierRowTemplate.Get();
    int n = 0;
    for (size_t i = 0; rowTemplate && i < m_soldiers->size(); ++i)
    {
        const SoldierDef& soldier = *(*m_soldiers)[i];
        // The living have 1 hp or more and the fallen exactly 0.
        if (a_dead ? soldier.m_hp != 0 : soldier.m_hp < 1) continue;

        // The name carries the index in m_soldiers, not the place on screen: if soldier 0 has
        // fallen, the first living row is "soldierlist_1" but stands in the top place.
        SceneObject* row = GetScene().Instantiate(*rowTemplate, rowTemplate->GetParent(),
                                                  "soldierlist_" + std::to_string(i));
        row->SetActive(true); // the template itself stays hidden
        // In the coordinates of the rows' parent, top row first, column after column.
        const ListGrid& g = m_rosterGrid;
        // The integer division and remainder must happen before the casts. With the default grid,
        // n = 13 gives column 1 and row 1, so x = 26.6 - 64.8 = -38.2 and y = -4.95 + 41.1 =
        // 36.15.
        row->SetLocalPosition({static_cast<float>(n / g.perColumn) * g.stepX + g.firstX,
                               static_cast<float>(n % g.perColumn) * g.stepY + g.firstY, 0.0f});
        if (TextLabel* label = row->GetComponentInChildren<TextLabel>()) label->m_text = soldier.m_name;
        if (SpriteView* icon = row->GetComponentInChildren<SpriteView>())
        {
            int index = static_cast<int>(m_hpSprites.size()) - 1; // the fallen icon
            if (!a_dead)
            {
                // Adding 12 before dividing rounds hp to the nearest step of 25: 12 hp gives 0.96
                // and picture 0, 13 hp gives 1, and 100 hp gives 4.48 and picture 4.
                const float level = (static_cast<float>(soldier.m_hp) + 12.0f) / 25.0f;
                index = static_cast<int>(level);
            }
            // With no pictures set, or hp beyond the last one, the row keeps the template's
            // picture.
            if (index >= 0 && index < static_cast<int>(m_hpSprites.size()))
                icon->m_sprite = m_hpSprites[static_cast<size_t>(index)];
        }
        m_soldierList.push_back(row->GetHandle());
        ++n;
    }

    // The number of rows is known only after the loop, hence the second write to the label; five
    // rows add "(5/24)".
    caption += " (" + NumberFormat::Int(n) + "/" + NumberFormat::Int(c_maxAliveSoldiers) + ")";
    if (captionLabel) captionLabel->m_text = caption;
}

void GameLoop::BtnDeadAliveSwitch()
{
    if (AudioBox* audio = m_audioBox.Get()) audio->Play("click", 1.0f);
    UpdateSoldierList(!m_showDeadList);
}

// Old rows are removed before the empty check, so using up the last spare item also clears the
// screen. The kind is stored first and is therefore current even when nothing is listed.
void GameLoop::UpdateInventory(eItemType a_type)
{
    m_curInventoryType = a_type;
    DestroyRows(m_unusedItemsList);
    if (!m_unusedItems || m_unusedItems->empty()) return;

    SceneObject* parent = m_inventoryItemsParent.Get();
    int cell = 1;
    for (size_t i = 0; i < m_unusedItems->size(); ++i)
    {
        const std::shared_ptr<ItemDef>& entry = (*m_unusedItems)[i];
        if (entry->type != a_type) continue;
        SceneObject* row = SpawnItem(entry);
        // A row that could not be made uses up no cell, so the grid has no gap.
        if (!row) continue;
        row->SetName("itemlist_" + std::to_string(i));
        // The row keeps its own scale, so the parent's transform scales the whole grid.
        row->SetParent(parent, false);
        // Line after line. Cell 0 is left to the scene's empty choice, so the list starts at cell 1.
        const ListGrid& g = m_inventoryGrid;
        // With the default grid, cell 1 lies at x = 21.5 - 54 = -32.5 on the first line, and cell
        // 6 starts the second line at x = -54, y = -92.
        row->SetLocalPosition({static_cast<float>(cell % g.perColumn) * g.stepX + g.firstX,
                               static_cast<float>(cell / g.perColumn) * g.stepY + g.firstY, 0.0f});
        m_unusedItemsList.push_back(row->GetHandle());
        ++cell;
    }
}

// Makes one filled row but neither places nor records it: the caller does both, as UpdateInventory
// does. Labels and pictures are found by object name, so renaming them in the template leaves them
// unfilled.
SceneObject* GameLoop::SpawnItem(const std::shared_ptr<ItemDef>& a_item)
{
    const SceneObject* rowTemplate = m_itemRowTemplate.Get();
    if (!rowTemplate || !a_item) return nullptr;
    SceneObject* row = GetScene().Instantiate(*rowTemplate);
    row->SetActive(true);
    const ItemDef& item = *a_item;

    std::vector<TextLabel*> labels;
    row->GetComponentsInChildren<TextLabel>(labels, true);
    for (TextLabel* label : labels)
    {
        const std::string& name = label->GetObject().GetName();
        if (name == "txt_name")
        {
            label->m_text = LNG::Get(item.ident);
            if (item.amount > 1) label->m_text += " (" + NumberFormat::Int(item.amount) + ")";
        }
        else if (name == "txt_stats")
        {
            // Armour wins over damage, so an item with both shows only ARM.
            if (item.armor > 0)
                label->m_text =
                    std::string("ARM: ") + c_statsColour + NumberFormat::Float(item.armor) + "</color>";
            else if (item.damage > 0)
                label->m_text =
                    std::string("DPS: ") + c_statsColour + NumberFormat::Int(MirrorSprite::GetDps(item)) +
                    "</color> RNG: " + c_statsColour + NumberFormat::Float(item.range) + "</color>";
            else
                label->m_text.clear();
        }
    }

    std::vector<SpriteView*> views;
    row->GetComponentsInChildren<SpriteView>(views, true);
    for (SpriteView* view : views)
    {
        const std::string& name = view->GetObject().GetName();
        if (name == "sprite_item")
        {
            if (item.type == eWeapon)
                view->m_sprite = ResourceControl::GetWeapon(item.spriteId);
            else if (item.type == eShield)
                view->m_sprite = ResourceControl::GetShield(item.spriteId);
            else if (item.type == eHelmet)
                view->m_sprite = ResourceControl::GetHelmet(item.spriteId);
        }
        else if (name == "sprite_stars")
        {
            // Stars count from 1 and the pictures from 0, so 4 stars use entry 3. A rating without
            // a picture leaves the template's own.
            const int stars = item.GetStarRating();
            if (stars >= 1 && stars <= static_cast<int>(m_starSprites.size()))
                view->m_sprite = m_starSprites[static_cast<size_t>(stars - 1)];
        }
    }
    return row;
}
