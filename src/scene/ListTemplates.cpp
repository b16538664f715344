#include "scene/ListTemplates.h"

#include "campaign/GameLoop.h"
#include "platform/BoxCollider.h"
#include "platform/ClickHandler.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "scene/CameraViews.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

namespace
{
const Color c_panelColour{0.12f, 0.14f, 0.12f, 0.92f};
const Color c_rowColour{0.2f, 0.24f, 0.2f, 0.95f};
const Color c_captionColour{1.0f, 0.85f, 0.35f, 1};
const Color c_switchColour{0.3f, 0.36f, 0.3f, 1};
const Color c_hpColour{1, 1, 1, 1}; // the icons carry their own colours
// Item cards are light: the stats print their numbers in dark grey.
const Color c_cardColour{0.87f, 0.83f, 0.72f, 0.97f};
const Color c_cardText{0.16f, 0.13f, 0.09f, 1};
const Color c_starColour{1, 1, 1, 1};

// Roster rows in list units: a row's origin is its left end, rows are 4.95 apart, columns 26.6.
constexpr float c_rowWidth = 25.4f;  // of the 26.6 between columns
constexpr float c_rowHeight = 4.1f;  // of the 4.95 between rows: a visible gap between neighbours
constexpr float c_listLeft = -64.8f; // the first column's left end
constexpr float c_listTop = 41.1f + c_rowHeight / 2;
constexpr float c_listBottom = 41.1f - 11 * 4.95f - c_rowHeight / 2;
constexpr float c_listRight = -38.2f + c_rowWidth;
constexpr float c_captionHeight = 4.2f;
constexpr float c_switchHeight = 3.8f;
constexpr float c_margin = 0.9f;

// Inventory cells in list units: a card's origin is its centre; columns 21.5 apart from -54 to 53.5.
constexpr float c_cardWidth = 20.5f;
constexpr float c_cardHeight = 21.0f;
constexpr float c_gridCentreX = (-54.0f + 53.5f) / 2;
constexpr float c_firstLineTop = -70.0f + 22.0f / 2;

SceneObject* TintedSprite(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                          const std::string& a_sprite, const Vec3& a_pos, const Vec2& a_size,
                          const std::string& a_layer, int a_order, const Color& a_colour)
{
    SceneObject* o = SceneParts::Sprite(a_scene, a_name, a_parent, a_sprite, a_pos, a_size, a_layer, a_order);
    o->GetComponent<SpriteView>()->m_color = a_colour;
    return o;
}

TextLabel* RowLabel(Scene& a_scene, const std::string& a_name, SceneObject* a_parent, const Vec3& a_pos,
                    float a_fontSize, const Vec2& a_box, TextAlign a_align, const Color& a_colour)
{
    TextLabel* label = SceneParts::Label(a_scene, a_name, a_parent, "", a_pos, a_fontSize, a_box);
    label->m_alignment = a_align;
    label->m_color = a_colour;
    return label;
}

void BuildRoster(Scene& a_scene, GameLoop& a_loop)
{
    const Vec3 view{CameraViews::c_ingame.x, CameraViews::c_ingame.y, 0};
    SceneObject* panel = a_scene.CreateObject("roster_panel");
    panel->SetPosition(view + ListTemplates::c_rosterPanelCentre);
    const Vec2 size = ListTemplates::c_rosterPanelSize;
    const float top = size.y / 2;
    const float left = -size.x / 2;

    SceneParts::Panel(a_scene, "roster_panel_bg", panel, {0, 0, 0.5f}, size, c_panelColour);

    TextLabel* caption =
        RowLabel(a_scene, "soldier_window_caption", panel, {0, top - c_margin - c_captionHeight / 2, 0}, 2.0f,
                 {size.x - 2 * c_margin, c_captionHeight}, TextAlign::eCenter, c_captionColour);
    a_loop.m_soldierWindowCaption = caption->GetObject().GetComponentHandle<TextLabel>();

    // The rows' container: the first column's left end at the panel's margin, the top row under
    // the caption.
    const float scale = ListTemplates::c_rosterScale;
    SceneObject* rows = a_scene.CreateObject("soldier_rows", panel);
    rows->SetLocalPosition(
        {left + c_margin - c_listLeft * scale, top - c_margin - c_captionHeight - c_listTop * scale, 0});
    rows->SetLocalScale({scale, scale, 1});

    // The row template: collider on the row itself (taps report the row's name), the health icon
    // as its first sprite view, the name as a direct child (the soldier panel underlines it).
    SceneObject* row = a_scene.CreateObject("soldier_row_template", rows);
    row->SetActive(false);
    row->SetLayer(SceneLayers::c_ui);
    auto* box = row->AddComponent<BoxCollider>();
    box->m_center = {c_rowWidth / 2, 0, 0};
    box->m_size = {c_rowWidth, c_rowHeight, 0.2f};
    TintedSprite(a_scene, "hp_icon", row, ListTemplates::c_hpSprites[4], {2.4f, 0, -0.1f}, {3.0f, 3.0f}, "UI",
                 1, c_hpColour);
    RowLabel(a_scene, "txt_soldier", row, {4.6f + 10.2f, 0, -0.1f}, 2.8f, {20.4f, c_rowHeight},
             TextAlign::eLeft, Color::White());
    TintedSprite(a_scene, "row_bg", row, "gui_panel", {c_rowWidth / 2, 0, 0.1f}, {c_rowWidth, c_rowHeight},
                 "Default", 2, c_rowColour);
    a_loop.m_soldierRowTemplate = row->GetHandle();

    // Under the rows: the switch between the living and the fallen.
    const float listBottom = top - c_margin - c_captionHeight - (c_listTop - c_listBottom) * scale;
    const float listWidth = (c_listRight - c_listLeft) * scale;
    SceneObject* button =
        SceneParts::Button(a_scene, "BtnDeadAliveSwitch", panel, "gui_button_switch",
                           {left + c_margin + listWidth / 2, listBottom - c_margin - c_switchHeight / 2, 0},
                           {listWidth, c_switchHeight}, SceneLayers::c_ui);
    button->GetComponent<SpriteView>()->m_color = c_switchColour;
    RowLabel(a_scene, "switch_caption", button, {0, 0, -0.1f}, 2.4f, {listWidth, c_switchHeight},
             TextAlign::eCenter,
             Color::White())
        ->m_text = "\u2665 \u21c4 \u2620"; // heart, arrows, skull: the same in every language
    Handle<GameLoop> loop = a_loop.GetObject().GetComponentHandle<GameLoop>();
    button->GetComponent<ClickHandler>()->m_onClick = [loop]
    {
        if (GameLoop* l = loop.Get()) l->BtnDeadAliveSwitch();
    };
}

void BuildInventory(Scene& a_scene, GameLoop& a_loop)
{
    const Vec3 view{CameraViews::c_inventory.x, CameraViews::c_inventory.y, 0};
    const float scale = ListTemplates::c_inventoryScale;
    SceneObject* items = a_scene.CreateObject("inventory_items");
    items->SetPosition(
        view + Vec3(-c_gridCentreX * scale, ListTemplates::c_inventoryTop - c_firstLineTop * scale, 0));
    items->SetLocalScale({scale, scale, 1});
    a_loop.m_inventoryItemsParent = items->GetHandle();

    // The item card, in list units around its centre. Stays hidden and out of every screen; copies
    // are made unparented and placed by whoever shows them.
    SceneObject* card = a_scene.CreateObject("item_row_template");
    card->SetActive(false);
    card->SetLayer(SceneLayers::c_ui);
    card->AddComponent<BoxCollider>()->m_size = {c_cardWidth, c_cardHeight, 0.2f};
    // All on the interface layer: a found item shown on the rest screen stays in front of the
    // battlefield's props.
    TintedSprite(a_scene, "card_bg", card, "gui_panel", {0, 0, 0.1f}, {c_cardWidth, c_cardHeight}, "UI", 0,
                 c_cardColour);
    // Top to bottom: the name (two lines at most), the picture, the stars, the stats (DPS and RNG
    // break onto two lines). Each part keeps to its own band of the card.
    RowLabel(a_scene, "txt_name", card, {0, 7.4f, -0.1f}, 2.8f, {c_cardWidth - 1.2f, 5.6f},
             TextAlign::eCenter, c_cardText)
        ->m_sortingOrder = 2;
    TintedSprite(a_scene, "sprite_item", card, "", {0, 0.6f, -0.1f}, {8.4f, 8.4f}, "UI", 1, Color::White());
    TintedSprite(a_scene, "sprite_stars", card, ListTemplates::c_starSprites[0], {0, -4.4f, -0.1f},
                 {9.5f, 1.55f}, "UI", 1, c_starColour);
    // Narrow enough that "RNG" always opens the second line.
    RowLabel(a_scene, "txt_stats", card, {0, -7.9f, -0.1f}, 2.5f, {11.5f, 5}, TextAlign::eCenter, c_cardText)
        ->m_sortingOrder = 2;
    a_loop.m_itemRowTemplate = card->GetHandle();
}
} // namespace

void ListTemplates::Build(Scene& a_scene, GameLoop& a_loop)
{
    a_loop.m_hpSprites.assign(c_hpSprites.begin(), c_hpSprites.end());
    a_loop.m_starSprites.assign(c_starSprites.begin(), c_starSprites.end());
    BuildRoster(a_scene, a_loop);
    BuildInventory(a_scene, a_loop);
}
