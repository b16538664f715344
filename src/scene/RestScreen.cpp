#include "scene/RestScreen.h"

#include <string>

#include "campaign/GUIRest.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/AnimBox.h"
#include "scene/CameraViews.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

namespace
{
struct PlaceKind
{
    const char* look;
    float lootMultip;
    float recruitMultip;
};
// Every kind has its own picture; the factors trade loot against people.
constexpr PlaceKind c_placeKinds[] = {
    {"rest_place_0", 1.0f, 1.0f}, // abandoned farmstead
    {"rest_place_1", 1.5f, 0.5f}, // ruined armoury: gear, nobody left
    {"rest_place_2", 0.5f, 1.5f}, // village square: people, little to take
    {"rest_place_3", 1.3f, 0.7f}, // old battlefield
    {"rest_place_4", 0.7f, 1.3f}, // roadside tavern
    {"rest_place_5", 1.2f, 1.2f}, // merchant's camp: a lucky find
};

// The captions print their words in a faint black over the card: the card is nearly white so that
// they stay as dark as such a tint gets.
const Color c_card{1.0f, 0.99f, 0.96f, 1};
const Color c_frame{0.32f, 0.23f, 0.15f, 1};
const Color c_cardEdge{0.55f, 0.42f, 0.27f, 1};
const Color c_ink{0.2f, 0.14f, 0.08f, 1};
constexpr float c_captionX = -1.3f; // card-local centre of the caption, left of the picture
constexpr float c_captionFont = 0.34f;
const Vec2 c_captionBox{2.5f, 2.2f};
constexpr float c_frameSize = 1.6f;
constexpr float c_cardEdgeWidth = 0.06f;
constexpr float c_shakeDegrees = 8.0f; // the picked place rattles like a dice cup
} // namespace

void RestScreen::Build(Scene& a_scene)
{
    const Vec3 view{CameraViews::c_battle.x, CameraViews::c_battle.y, 0};
    SceneObject* root = a_scene.CreateObject("RestScreen");
    root->SetPosition(view);
    // Everything the player sees of the screen, so that its drawing layer switches in one go.
    SceneObject* ui = a_scene.CreateObject(GUIRest::c_uiCanvasName, root);

    GUIRest* rest = root->AddComponent<GUIRest>();
    for (const PlaceKind& k : c_placeKinds)
        rest->m_places.emplace_back(k.look, k.lootMultip, k.recruitMultip);

    for (int i = 0; i < GUIRest::c_placeCount; ++i)
    {
        const std::string n = std::to_string(i);
        const float y = c_rowY[i];
        // Cards leave alternately to the right and to the left.
        const float hideX = i % 2 == 0 ? c_cardHideX : -c_cardHideX;
        const Vec3 hideLocal{hideX, y, c_z};

        SceneObject* card = SceneParts::Button(a_scene, GUIRest::c_btnPrefix + n, ui, "gui_panel", hideLocal,
                                               {c_cardWidth, c_cardHeight}, SceneLayers::c_buttons);
        card->GetComponent<SpriteView>()->m_color = c_card;
        card->GetComponent<SpriteView>()->m_sortingOrder = 1;
        SceneParts::Panel(a_scene, "rest_btn_edge_" + n, card, {0, 0, 0.05f},
                          {c_cardWidth + 2 * c_cardEdgeWidth, c_cardHeight + 2 * c_cardEdgeWidth}, c_cardEdge)
            ->GetComponent<SpriteView>()
            ->m_sortingOrder = 0;
        auto* glide = card->AddComponent<AnimBox>();
        glide->m_posis = {{"show", view + Vec3(0, y, c_z)}, {"hide", view + hideLocal}};
        TextLabel* caption = SceneParts::Label(a_scene, "rest_btn_caption_" + n, card, "",
                                               {c_captionX, 0, -0.1f}, c_captionFont, c_captionBox);
        caption->m_color = c_ink;
        caption->m_sortingOrder = 4;

        SceneObject* place =
            SceneParts::Sprite(a_scene, "rest_place_view_" + n, ui, "", {c_pictureX, y, c_z - 0.2f},
                               {c_pictureSize, c_pictureSize}, "Default", 3);
        place->AddComponent<AnimBox>()->m_shakeIntensity = c_shakeDegrees;
        SceneParts::Panel(a_scene, "rest_place_frame_" + n, place, {0, 0, 0.05f}, {c_frameSize, c_frameSize},
                          c_frame)
            ->GetComponent<SpriteView>()
            ->m_sortingOrder = 2;

        rest->m_placeRenderers.push_back(place->GetComponentHandle<SpriteView>());
        rest->m_btnAnims.push_back(card->GetComponentHandle<AnimBox>());
        rest->m_btnCaptions.push_back(caption->GetObject().GetComponentHandle<TextLabel>());
    }

    const SceneObject* templates = a_scene.FindObject("battle_templates");
    SceneObject* soldier = templates ? templates->FindDescendant("soldier_template") : nullptr;
    if (soldier)
        rest->m_soldierTemplate = soldier->GetHandle();
    else
        Log::Warning("RestScreen: no soldier template under battle_templates; recruits will not show");
}
