/*
 * Assembles the inventory view's static parts under one root: background, card, caption, legend,
 * the empty choice, two page buttons and the back button. The item grid itself comes from
 * ListTemplates, whose room and item container are looked up by name here, so ListTemplates::Build
 * has to run first. The empty choice is hung into that container and the page buttons drive the
 * room's PagedList, while the back button calls into the menu.
 */
#include "scene/InventoryScreen.h"

#include <string>
#include <utility>

#include "campaign/GUIMainMenu.h"
#include "localisation/LNGText.h"
#include "platform/BoxCollider.h"
#include "platform/ClickHandler.h"
#include "platform/PagedList.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/GUI3dButton.h"
#include "scene/CameraViews.h"
#include "scene/ListTemplates.h"
#include "scene/MenuScreen.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

namespace
{
// Layout in world units relative to the inventory view's centre; the screen is 56.25 x 100.
constexpr float c_captionY = 44;
// With a box 4.6 high the legend spans about 35.1 to 39.7, clear of the caption's box, which ends
// at 41.
constexpr float c_legendY = 37.4f;
constexpr float c_legendFont = 2.2f; // two lines where the language needs them
const Vec3 c_backPos{0, -44, 0};
const Vec2 c_backSize{28, 7};
constexpr float c_pageButton = 7;
// The back button reaches x = 14 and a page button spans 18.5 to 25.5, inside the screen's half
// width of 28.125.
constexpr float c_pageButtonX = 22;

// The empty choice takes the grid's cell 0, which the item list leaves free, and pages with it.
const Vec2 c_noneSize{ListTemplates::c_cardWidth, ListTemplates::c_cardHeight};
// The same values as the item cards' face in ListTemplates, so the empty choice looks like one of
// them.
constexpr Color c_noneFace{0.87f, 0.83f, 0.72f, 0.97f};
constexpr Color c_noneFrame{0.45f, 0.40f, 0.32f, 1};
constexpr Color c_noneSlash{0.80f, 0.22f, 0.18f, 1};

// Expects an object that carries a SpriteView, and replaces the sorting order given when the
// sprite was created.
void Colour(SceneObject* a_object, const Color& a_color, int a_order)
{
    SpriteView* view = a_object->GetComponent<SpriteView>();
    view->m_color = a_color;
    view->m_sortingOrder = a_order;
}

// An empty item slot struck through: reported by the 3D button layer and handled by the menu.
void BuildNoItemChoice(Scene& a_scene, SceneObject* a_items)
{
    // The grid has three columns centred on x = 0, so cell 0 lies one cell step to the left on the
    // container's own line.
    SceneObject* none = SceneParts::Sprite(a_scene, "inventory_item_none", a_items, "gui_slot",
                                           {-ListTemplates::c_cellStep, 0, 0}, c_noneSize, "UI", 1);
    Colour(none, c_noneFace, 1);
    none->SetLayer(SceneLayers::c_ui);
    none->AddComponent<BoxCollider>()->m_size = {c_noneSize.x, c_noneSize.y, 0.2f};
    GUI3dButton* pop = none->AddComponent<GUI3dButton>();
    pop->m_clickAnimSize = 1.06f;
    // It has to stay on its grid cell; only buttons in the screen's corners follow the sides.
    pop->m_changePosOnRatioChange = false;

    // An empty frame with a red bar across it.
    const Vec2 frame{c_noneSize.x * 0.55f, c_noneSize.x * 0.55f};
    Colour(SceneParts::Sprite(a_scene, "none_frame", none, "gui_slot_frame", {0, 0, -0.02f}, frame, "UI", 2),
           c_noneFrame, 2);
    // Smaller by 0.3 on each side and tinted like the card, which leaves the darker frame showing
    // as a thin rim.
    Colour(SceneParts::Sprite(a_scene, "none_frame_inner", none, "gui_slot_frame", {0, 0, -0.03f},
                              {frame.x - 0.6f, frame.y - 0.6f}, "UI", 3),
           c_noneFace, 3);
    // The frame's diagonal is about 1.41 times its side, so at 45 degrees a bar of 1.3 times ends
    // just inside the corners.
    SceneObject* slash = SceneParts::Sprite(a_scene, "none_slash", none, "gui_bar", {0, 0, -0.04f},
                                            {frame.x * 1.3f, 0.5f}, "UI", 4);
    slash->SetLocalEulerAngles({0, 0, 45});
    Colour(slash, c_noneSlash, 4);
}
} // namespace

void InventoryScreen::Build(Scene& a_scene, GUIMainMenu& a_menu)
{
    // Only x and y come from the camera's place; the parts lie around z = 0, with larger z further
    // back.
    const Vec3 view{CameraViews::c_inventory.x, CameraViews::c_inventory.y, 0};
    SceneObject* root = a_scene.CreateObject("InventoryScreen");
    root->SetPosition(view);

    Colour(SceneParts::Panel(a_scene, "inventory_background", root, {0, 0, 2},
                             SceneParts::FullBleed(CameraViews::c_orthoSize), MenuScreen::c_background),
           MenuScreen::c_background, 0);
    // The card behind the grid runs past both sides, so that the outer cards do not poke over its edges.
    const float gridTop = ListTemplates::c_inventoryRoomTop + 0.5f,
                gridBottom = ListTemplates::c_inventoryRoomBottom;
    // GameScene::FitScreens finds this panel by name to let it grow with the screen, so the name
    // must match there.
    SceneParts::Panel(a_scene, "inventory_card", root, {0, (gridTop + gridBottom) / 2, 1},
                      {64, gridTop - gridBottom}, MenuScreen::c_card);

    TextLabel* caption =
        SceneParts::Label(a_scene, "inventory_caption", root, "", {0, c_captionY, 0}, 4.5f, {50, 6});
    caption->m_color = MenuScreen::c_gold;
    caption->GetObject().AddComponent<LNGText>()->m_lngKey = "INVENTORY";
    TextLabel* legend = SceneParts::Label(a_scene, "inventory_desc", root, "", {0, c_legendY, 0},
                                          c_legendFont, {54, 2 * c_legendFont + 0.2f});
    legend->GetObject().AddComponent<LNGText>()->m_lngKey = "INVENTORY_DESC";

    SceneObject* room = SceneParts::Find(a_scene, "inventory_room");
    SceneObject* items = SceneParts::Find(a_scene, "inventory_items");
    if (items) BuildNoItemChoice(a_scene, items);
    // Without the room or its list the page buttons are left out, and the rest of the screen is
    // still built.
    if (PagedList* list = room ? room->GetComponent<PagedList>() : nullptr)
    {
        // Beside the back button: the previous and the next page of cards.
        const std::pair<const char*, float> pages[] = {{"BtnInventoryPageUp", -c_pageButtonX},
                                                       {"BtnInventoryPageDown", c_pageButtonX}};
        for (const auto& [name, x] : pages)
        {
            // The side decides the direction: x = -22 turns back, x = 22 turns forward.
            const bool next = x > 0;
            SceneObject* b =
                MenuScreen::TextButton(a_scene, name, root, "", {x, c_backPos.y, 0},
                                       {c_pageButton, c_pageButton}, MenuScreen::c_buttonFace, 1);
            TextLabel* arrow =
                SceneParts::Label(a_scene, std::string(name) + "_text", b, next ? "\u25bc" : "\u25b2",
                                  {0, 0, -0.1f}, 3.2f, MenuScreen::CaptionBox({c_pageButton, c_pageButton}));
            arrow->m_color = MenuScreen::c_text;
            arrow->m_sortingOrder = 2;
            SceneParts::TurnsPage(*b, *list, next);
        }
    }
    SceneObject* back = MenuScreen::TextButton(a_scene, "BtnBackToIngame", root, "MAP", c_backPos, c_backSize,
                                               MenuScreen::c_buttonPrimary, 2.8f);
    MenuScreen::Bind(*back, a_menu, &GUIMainMenu::BtnBackToIngame);
}
