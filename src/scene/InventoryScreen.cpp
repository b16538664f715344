#include "scene/InventoryScreen.h"

#include "campaign/GUIMainMenu.h"
#include "localisation/LNGText.h"
#include "platform/BoxCollider.h"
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
constexpr float c_legendY = 38.5f;
constexpr float c_gridBottom = -37.5f; // the grid's room ends above the back button
const Vec3 c_backPos{0, -43.5f, 0};
const Vec2 c_backSize{30, 7};

// The empty choice takes the grid's cell 0, which the item list leaves free: cells are 21.5 x 22
// list units, the first line's cells centred at list y -70, the six columns centred on the screen.
constexpr float c_listCell = 21.5f;
constexpr float c_listLine = 22.0f;
constexpr float c_listCell0X = -54.0f;
constexpr float c_listColumnsCentre = (c_listCell0X + c_listCell0X + 5 * c_listCell) / 2;
constexpr float c_cardGap = 1.0f; // list units between neighbouring cards
constexpr float c_scale = ListTemplates::c_inventoryScale;
const Vec3 c_nonePos{(c_listCell0X - c_listColumnsCentre) * c_scale,
                     ListTemplates::c_inventoryTop - c_listLine / 2 * c_scale, 0};
const Vec2 c_noneSize{(c_listCell - c_cardGap) * c_scale, (c_listLine - c_cardGap) * c_scale};
constexpr Color c_noneFace{0.87f, 0.83f, 0.72f, 0.97f};
constexpr Color c_noneFrame{0.45f, 0.40f, 0.32f, 1};
constexpr Color c_noneSlash{0.80f, 0.22f, 0.18f, 1};

void Colour(SceneObject* a_object, const Color& a_color, int a_order)
{
    SpriteView* view = a_object->GetComponent<SpriteView>();
    view->m_color = a_color;
    view->m_sortingOrder = a_order;
}

// An empty item slot struck through: reported by the 3D button layer and handled by the menu.
void BuildNoItemChoice(Scene& a_scene, SceneObject* a_root)
{
    SceneObject* none = SceneParts::Sprite(a_scene, "inventory_item_none", a_root, "gui_slot", c_nonePos,
                                           c_noneSize, "UI", 1);
    Colour(none, c_noneFace, 1);
    none->SetLayer(SceneLayers::c_ui);
    none->AddComponent<BoxCollider>()->m_size = {c_noneSize.x, c_noneSize.y, 0.2f};
    GUI3dButton* pop = none->AddComponent<GUI3dButton>();
    pop->m_clickAnimSize = 1.06f;
    pop->m_changePosOnRatioChange = false;

    // An empty frame with a red bar across it.
    const Vec2 frame{c_noneSize.x * 0.55f, c_noneSize.x * 0.55f};
    Colour(SceneParts::Sprite(a_scene, "none_frame", none, "gui_slot_frame", {0, 0, -0.02f}, frame, "UI", 2),
           c_noneFrame, 2);
    Colour(SceneParts::Sprite(a_scene, "none_frame_inner", none, "gui_slot_frame", {0, 0, -0.03f},
                              {frame.x - 0.6f, frame.y - 0.6f}, "UI", 3),
           c_noneFace, 3);
    SceneObject* slash = SceneParts::Sprite(a_scene, "none_slash", none, "gui_bar", {0, 0, -0.04f},
                                            {frame.x * 1.3f, 0.5f}, "UI", 4);
    slash->SetLocalEulerAngles({0, 0, 45});
    Colour(slash, c_noneSlash, 4);
}
} // namespace

void InventoryScreen::Build(Scene& a_scene, GUIMainMenu& a_menu)
{
    const Vec3 view{CameraViews::c_inventory.x, CameraViews::c_inventory.y, 0};
    SceneObject* root = a_scene.CreateObject("InventoryScreen");
    root->SetPosition(view);

    Colour(SceneParts::Panel(a_scene, "inventory_background", root, {0, 0, 2},
                             SceneParts::FullBleed(CameraViews::c_orthoSize), MenuScreen::c_background),
           MenuScreen::c_background, 0);
    const float gridTop = ListTemplates::c_inventoryTop + 1;
    // The grid spans the screen's width: the card behind it runs past both sides, so that the
    // outer cards do not poke over its edges.
    SceneParts::Panel(a_scene, "inventory_card", root, {0, (gridTop + c_gridBottom) / 2, 1},
                      {64, gridTop - c_gridBottom}, MenuScreen::c_card);

    TextLabel* caption =
        SceneParts::Label(a_scene, "inventory_caption", root, "", {0, c_captionY, 0}, 4.5f, {50, 6});
    caption->m_color = MenuScreen::c_gold;
    caption->GetObject().AddComponent<LNGText>()->m_lngKey = "INVENTORY";
    TextLabel* legend =
        SceneParts::Label(a_scene, "inventory_desc", root, "", {0, c_legendY, 0}, 1.9f, {54, 3});
    legend->GetObject().AddComponent<LNGText>()->m_lngKey = "INVENTORY_DESC";

    BuildNoItemChoice(a_scene, root);
    SceneObject* back = MenuScreen::TextButton(a_scene, "BtnBackToIngame", root, "MAP", c_backPos, c_backSize,
                                               MenuScreen::c_buttonPrimary, 2.8f);
    MenuScreen::Bind(*back, a_menu, &GUIMainMenu::BtnBackToIngame);
}
