#include "scene/ListTemplates.h"

#include "campaign/GameLoop.h"
#include "platform/BoxCollider.h"
#include "platform/ClickHandler.h"
#include "platform/ClipArea.h"
#include "platform/EdgeAnchor.h"
#include "platform/PagedList.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "scene/CameraViews.h"
#include "scene/MenuScreen.h"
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
const Color c_cardInk{0.16f, 0.13f, 0.09f, 1};
const Color c_starColour{1, 1, 1, 1};

// Roster rows: a row's origin is its left end. 15-pixel names and 40-pixel rows on a 390-pixel phone.
constexpr float c_rowWidth = 25.6f;
constexpr float c_rowHeight = 6.0f;
constexpr float c_captionHeight = 3.4f;
constexpr float c_barHeight = 6.0f; // the page buttons and the dead/alive switch under the rows
constexpr float c_margin = 0.6f;
constexpr float c_textSize = 2.3f;

// Item cards, around their centre: the name (two lines at most), the picture, the stars, the stats
// (DPS and RNG on two lines), each in its own band with a margin to the card's edge.
constexpr float c_cardText = 2.2f;
const Vec2 c_nameBox{ListTemplates::c_cardWidth - 1.2f, 2 * c_cardText + 0.2f};
const Vec2 c_statsBox{10.0f, 2 * c_cardText + 0.2f}; // narrow enough that "RNG" opens the second line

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

// A page button of a list: a small panel with an arrow, the list turns when it is tapped.
SceneObject* PageButton(Scene& a_scene, const std::string& a_name, SceneObject* a_parent, const Vec3& a_pos,
                        const char* a_arrow, PagedList& a_list, bool a_next)
{
    SceneObject* button = SceneParts::Button(a_scene, a_name, a_parent, "gui_button_switch", a_pos,
                                             {c_barHeight, c_barHeight}, SceneLayers::c_ui);
    button->GetComponent<SpriteView>()->m_color = c_switchColour;
    RowLabel(a_scene, a_name + "_text", button, {0, 0, -0.1f}, 3.0f,
             MenuScreen::CaptionBox({c_barHeight, c_barHeight}), TextAlign::eCenter, Color::White())
        ->m_text = a_arrow;
    SceneParts::TurnsPage(*button, a_list, a_next);
    return button;
}

void Anchor(SceneObject* a_object, float a_edge, float a_grow)
{
    EdgeAnchor* anchor = a_object->AddComponent<EdgeAnchor>();
    anchor->m_edge = {0, a_edge};
    anchor->m_grow = {0, a_grow};
}

void BuildRoster(Scene& a_scene, GameLoop& a_loop)
{
    const Vec3 view{CameraViews::c_ingame.x, CameraViews::c_ingame.y, 0};
    SceneObject* panel = a_scene.CreateObject("roster_panel");
    panel->SetPosition(view + ListTemplates::c_rosterPanelCentre);
    const Vec2 size = ListTemplates::c_rosterPanelSize;
    const float top = size.y / 2;
    const float left = -size.x / 2;

    // On a tall phone the panel keeps its top under the map and reaches down to the bottom edge:
    // its parts anchor themselves, the panel stays.
    Anchor(panel, 0, 0);
    Anchor(SceneParts::Panel(a_scene, "roster_panel_bg", panel, {0, 0, 0.5f}, size, c_panelColour), -0.5f,
           0.5f);

    TextLabel* caption =
        RowLabel(a_scene, "soldier_window_caption", panel, {0, top - c_margin - c_captionHeight / 2, 0},
                 c_textSize, {size.x - 2 * c_margin, c_captionHeight}, TextAlign::eCenter, c_captionColour);
    a_loop.m_soldierWindowCaption = caption->GetObject().GetComponentHandle<TextLabel>();

    // The room for the rows, between the caption and the bar under them.
    const float roomTop = top - c_margin - c_captionHeight;
    const float roomBottom = -top + c_margin + c_barHeight + c_margin / 2;
    SceneObject* room = a_scene.CreateObject("soldier_room", panel);
    room->SetLocalPosition({0, (roomTop + roomBottom) / 2, 0});
    room->AddComponent<ClipArea>()->m_size = {size.x, roomTop - roomBottom};
    Anchor(room, -0.5f, 0.5f);
    PagedList* list = room->AddComponent<PagedList>();
    list->m_rowPitch = ListTemplates::c_rowPitch;
    list->m_topInset = (ListTemplates::c_rowPitch - c_rowHeight) / 2 + c_rowHeight / 2;

    // The rows' container: one column from the room's top, GameLoop places the rows in it.
    SceneObject* rows = a_scene.CreateObject("soldier_rows", room);
    rows->SetLocalPosition({left + c_margin, (roomTop - roomBottom) / 2 - list->m_topInset, 0});
    list->m_content = rows->GetHandle();
    a_loop.m_rosterGrid = {24, 0, 0, 0, -ListTemplates::c_rowPitch};

    // The row template: collider on the row itself (taps report the row's name), the health icon
    // as its first sprite view, the name as a direct child (the soldier panel underlines it).
    SceneObject* row = a_scene.CreateObject("soldier_row_template", rows);
    row->SetActive(false);
    row->SetLayer(SceneLayers::c_ui);
    auto* box = row->AddComponent<BoxCollider>();
    box->m_center = {c_rowWidth / 2, 0, 0};
    box->m_size = {c_rowWidth, c_rowHeight, 0.2f};
    TintedSprite(a_scene, "hp_icon", row, ListTemplates::c_hpSprites[4], {2.4f, 0, -0.1f}, {3.4f, 3.4f}, "UI",
                 1, c_hpColour);
    RowLabel(a_scene, "txt_soldier", row, {4.8f + 10.2f, 0, -0.1f}, c_textSize,
             MenuScreen::CaptionBox({22, c_rowHeight}), TextAlign::eLeft, Color::White());
    TintedSprite(a_scene, "row_bg", row, "gui_panel", {c_rowWidth / 2, 0, 0.1f}, {c_rowWidth, c_rowHeight},
                 "Default", 2, c_rowColour);
    a_loop.m_soldierRowTemplate = row->GetHandle();

    // Under the rows: the page buttons with the switch between the living and the fallen.
    const float barY = -top + c_margin + c_barHeight / 2;
    const float arrowX = -left - c_margin - c_barHeight / 2;
    SceneObject* up =
        PageButton(a_scene, "BtnRosterPageUp", panel, {-arrowX, barY, 0}, "\u25b2", *list, false);
    SceneObject* down =
        PageButton(a_scene, "BtnRosterPageDown", panel, {arrowX, barY, 0}, "\u25bc", *list, true);
    const float switchWidth = 2 * (arrowX - c_barHeight / 2 - c_margin);
    SceneObject* button = SceneParts::Button(a_scene, "BtnDeadAliveSwitch", panel, "gui_button_switch",
                                             {0, barY, 0}, {switchWidth, c_barHeight}, SceneLayers::c_ui);
    button->GetComponent<SpriteView>()->m_color = c_switchColour;
    RowLabel(a_scene, "switch_caption", button, {0, 0, -0.1f}, c_textSize + 0.4f,
             MenuScreen::CaptionBox({switchWidth, c_barHeight}), TextAlign::eCenter,
             Color::White())
        ->m_text = "\u2665 \u21c4 \u2620"; // heart, arrows, skull: the same in every language
    Handle<GameLoop> loop = a_loop.GetObject().GetComponentHandle<GameLoop>();
    button->GetComponent<ClickHandler>()->m_onClick = [loop]
    {
        if (GameLoop* l = loop.Get()) l->BtnDeadAliveSwitch();
    };
    for (SceneObject* o : {up, down, button})
        Anchor(o, -1, 0);
}

void BuildInventory(Scene& a_scene, GameLoop& a_loop)
{
    const Vec3 view{CameraViews::c_inventory.x, CameraViews::c_inventory.y, 0};
    const float roomTop = ListTemplates::c_inventoryRoomTop,
                roomBottom = ListTemplates::c_inventoryRoomBottom;
    SceneObject* room = a_scene.CreateObject("inventory_room");
    room->SetPosition(view + Vec3(0, (roomTop + roomBottom) / 2, 0));
    room->AddComponent<ClipArea>()->m_size = {CameraViews::c_orthoSize * 2, roomTop - roomBottom};
    // From under the legend to above the back button, whatever the screen's height.
    EdgeAnchor* grow = room->AddComponent<EdgeAnchor>();
    grow->m_edge = {0, 0};
    grow->m_grow = {0, 1};
    PagedList* list = room->AddComponent<PagedList>();
    list->m_rowPitch = ListTemplates::c_lineStep;
    list->m_topInset = ListTemplates::c_lineStep / 2;

    SceneObject* items = a_scene.CreateObject("inventory_items", room);
    items->SetLocalPosition({0, (roomTop - roomBottom) / 2 - list->m_topInset, 0});
    list->m_content = items->GetHandle();
    a_loop.m_inventoryItemsParent = items->GetHandle();
    // Three cells a line, centred; cell 0 is the scene's empty choice.
    a_loop.m_inventoryGrid = {3, -ListTemplates::c_cellStep, 0, ListTemplates::c_cellStep,
                              -ListTemplates::c_lineStep};

    // The item card, around its centre. Stays hidden and out of every screen; copies are made
    // unparented and placed by whoever shows them.
    const float w = ListTemplates::c_cardWidth, h = ListTemplates::c_cardHeight;
    SceneObject* card = a_scene.CreateObject("item_row_template");
    card->SetActive(false);
    card->SetLayer(SceneLayers::c_ui);
    card->AddComponent<BoxCollider>()->m_size = {w, h, 0.2f};
    // All on the interface layer: a found item shown on the rest screen stays in front of the
    // battlefield's props.
    TintedSprite(a_scene, "card_bg", card, "gui_panel", {0, 0, 0.1f}, {w, h}, "UI", 0, c_cardColour);
    RowLabel(a_scene, "txt_name", card, {0, h / 2 - 1.0f - c_nameBox.y / 2, -0.1f}, c_cardText, c_nameBox,
             TextAlign::eCenter, c_cardInk)
        ->m_sortingOrder = 2;
    TintedSprite(a_scene, "sprite_item", card, "", {0, 1.3f, -0.1f}, {6.4f, 6.4f}, "UI", 1, Color::White());
    TintedSprite(a_scene, "sprite_stars", card, ListTemplates::c_starSprites[0], {0, -3.3f, -0.1f},
                 {9.0f, 1.5f}, "UI", 1, c_starColour);
    // Narrow enough that "RNG" always opens the second line.
    RowLabel(a_scene, "txt_stats", card, {0, -h / 2 + 1.0f + c_statsBox.y / 2, -0.1f}, c_cardText, c_statsBox,
             TextAlign::eCenter, c_cardInk)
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
