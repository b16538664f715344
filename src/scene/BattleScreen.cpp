#include "scene/BattleScreen.h"

#include <string>

#include "battle/BattleControl.h"
#include "battle/CharAnim.h"
#include "battle/CharacterControl.h"
#include "battle/Projectile.h"
#include "localisation/LNGText.h"
#include "platform/BoxCollider.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/AnimatedMessage.h"
#include "presentation/BattleMusic.h"
#include "scene/CameraViews.h"
#include "scene/CharacterParts.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

namespace
{
// Clips of every fighter: every clip above "idle", "dead" above everything, so that the
// fighters' requests without override can win. Frames are body poses within the look's group.
const std::vector<std::string> c_hpBarSprites = {"gui_hpbar_0", "gui_hpbar_1", "gui_hpbar_2", "gui_hpbar_3"};
constexpr int c_propCount = 10;

const Vec2 c_leftMin{175.6f, -3.2f}, c_leftMax{177.4f, -0.6f};
const Vec2 c_rightMin{178.6f, -3.2f}, c_rightMax{180.4f, -0.6f};

// The formation hint at the top of the view (5.625 x 10 units): two lines on a dark band.
constexpr float c_infoY = 4.1f;
constexpr float c_infoFont = 0.3f;
const Vec2 c_infoBox{5.0f, 0.7f};
constexpr float c_infoBandHeight = 0.95f;
const Color c_infoText{1.0f, 0.97f, 0.88f, 1};
const Color c_infoBand{0.10f, 0.12f, 0.10f, 0.72f};

SceneObject* FighterTemplate(Scene& a_scene, SceneObject* a_parent, const char* a_name, bool a_left,
                             SceneObject* a_projectile)
{
    SceneObject* root = a_scene.CreateObject(a_name, a_parent);
    root->SetActive(false);
    root->SetLayer(SceneLayers::c_buttons);              // a press on a soldier reports its root object
    if (!a_left) root->SetLocalEulerAngles({0, 180, 0}); // enemies face the squad until they run
    auto* box = root->AddComponent<BoxCollider>();
    box->m_center = {0, 0.75f, 0};
    box->m_size = {0.9f, 1.5f, 0.3f};

    auto* anim = root->AddComponent<CharAnim>();
    anim->m_animations = CharacterParts::FighterClips();
    auto* fighter = root->AddComponent<CharacterControl>();
    fighter->m_teamLeft = a_left;
    fighter->m_hpBarSprites = c_hpBarSprites;
    fighter->m_projectileTemplate = a_projectile->GetHandle();

    CharacterParts::Add(a_scene, *root, *anim);
    SceneObject* bar =
        SceneParts::Sprite(a_scene, "hpbar", root, "", {0, 1.75f, 0}, {0.8f, 0.12f}, "Characters", 0);
    anim->m_hpSprite = bar->GetComponentHandle<SpriteView>();
    fighter->m_hpBar = anim->m_hpSprite;
    bar->SetActive(false);
    return root;
}
} // namespace

void BattleScreen::Build(Scene& a_scene)
{
    const Vec3 view{CameraViews::c_battle.x, CameraViews::c_battle.y, 0};
    SceneObject* root = a_scene.CreateObject("BattleScreen");
    root->SetPosition(view);
    SceneParts::Sprite(a_scene, "battle_ground", root, "gui_battle_ground", {0, 0, 5},
                       SceneParts::FullBleed(CameraViews::c_battleOrthoSize), "Background", 0);

    SceneObject* templates = a_scene.CreateObject("battle_templates", root);
    SceneObject* projectile = SceneParts::Sprite(a_scene, "projectile_template", templates, "", {0, 0, 0},
                                                 {0.6f, 0.6f}, "Effects", 0);
    projectile->SetActive(false);
    projectile->AddComponent<Projectile>();
    SceneObject* soldier = FighterTemplate(a_scene, templates, "soldier_template", true, projectile);
    SceneObject* enemy = FighterTemplate(a_scene, templates, "enemy_template", false, projectile);

    SceneObject* message = a_scene.CreateObject("battle_message", templates);
    message->SetActive(false);
    message->AddComponent<AnimatedMessage>();
    TextLabel* text = SceneParts::Label(a_scene, "battle_message_text", message, "", {0, 0, 0}, 10, {60, 14});
    text->m_color = {1.0f, 0.9f, 0.4f, 1};
    text->m_sortingLayer = "Overlay";

    SceneObject* props = a_scene.CreateObject("battle_props", root);
    for (int i = 0; i < c_propCount; ++i)
        SceneParts::Sprite(a_scene, "prop_" + std::to_string(i), props, "chars_props_" + std::to_string(i),
                           {0, 0, 0}, {1.1f, 1.1f}, "Characters", 0);

    SceneObject* field = a_scene.CreateObject("Battlefield");
    auto* battle = field->AddComponent<BattleControl>();
    battle->m_soldierTemplate = soldier->GetHandle();
    battle->m_enemyTemplate = enemy->GetHandle();
    battle->m_messageTemplate = message->GetHandle();
    battle->m_propParent = props->GetHandle();
    battle->m_leftMinSpawn = c_leftMin;
    battle->m_leftMaxSpawn = c_leftMax;
    battle->m_rightMinSpawn = c_rightMin;
    battle->m_rightMaxSpawn = c_rightMax;

    // Music while the fight runs.
    a_scene.CreateObject("BattleMusic", root)->AddComponent<BattleMusic>();

    // The set-up's own parts: the begin button and the hint. Hidden until the turn shows the
    // formation; the rest screen lies in front of the same view and must not show them.
    SceneObject* begin = SceneParts::Button(a_scene, "BtnBeginBattle", root, "gui_button_action",
                                            {0, -4.3f, -1}, {3.2f, 0.9f}, SceneLayers::c_ui);
    TextLabel* caption =
        SceneParts::Label(a_scene, "begin_caption", begin, "", {0, 0, -0.1f}, 0.4f,
                          {3.04f, 0.76f}); // a margin inside the frame, at the battle's scale
    caption->GetObject().AddComponent<LNGText>()->m_lngKey = "BEGIN_BATTLE";
    begin->SetActive(false);

    // The hint sits on a dark band: the sky behind it is too pale for light or grey text.
    TextLabel* info =
        SceneParts::Label(a_scene, "battle_info", root, "", {0, c_infoY, -1}, c_infoFont, c_infoBox);
    info->m_color = c_infoText;
    info->m_sortingOrder = 2;
    info->GetObject().AddComponent<LNGText>()->m_lngKey = "BATTLE_INFO";
    SceneParts::Sprite(a_scene, "battle_info_band", &info->GetObject(), "gui_panel", {0, 0, 0.05f},
                       {c_infoBox.x + 0.3f, c_infoBandHeight}, "UI", 1)
        ->GetComponent<SpriteView>()
        ->m_color = c_infoBand;
    info->GetObject().SetActive(false);
}
