#include "scene/BattleScreen.h"

#include <string>

#include "battle/BattleControl.h"
#include "battle/BattleHud.h"
#include "battle/CharAnim.h"
#include "battle/CharacterControl.h"
#include "battle/FighterMarker.h"
#include "battle/Projectile.h"
#include "localisation/LNGText.h"
#include "platform/BoxCollider.h"
#include "platform/ClickHandler.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/AnimatedMessage.h"
#include "presentation/AudioBox.h"
#include "presentation/BattleMusic.h"
#include "presentation/BattleSpeed.h"
#include "presentation/DamagePop.h"
#include "scene/CameraViews.h"
#include "scene/CharacterParts.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

namespace
{
// Clips of every fighter: every clip above "idle", "dead" above everything, so that the
// fighters' requests without override can win. Frames are body poses within the look's group.

// Health bars by side, blue for the squad and orange for the enemy; the enemy's are striped too.
const std::vector<std::string> c_hpBarSpritesLeft = {"gui_hpbar_left_0", "gui_hpbar_left_1",
                                                     "gui_hpbar_left_2", "gui_hpbar_left_3"};
const std::vector<std::string> c_hpBarSpritesRight = {"gui_hpbar_right_0", "gui_hpbar_right_1",
                                                      "gui_hpbar_right_2", "gui_hpbar_right_3"};
const std::vector<std::string> c_hpBarSpritesBoss = {"gui_hpbar_boss_0", "gui_hpbar_boss_1",
                                                     "gui_hpbar_boss_2", "gui_hpbar_boss_3"};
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

// The fight's speed and skip buttons near the top of the view, under the count of the living and
// inside the width a narrow phone still shows; 0.75 units stay above 40 pixels on a 390x844 screen.
constexpr float c_paceY = 3.62f; // under the count of the living
const Vec2 c_paceButton{2.0f, 0.75f};
constexpr float c_paceX = 1.12f;
constexpr float c_paceFont = 0.3f;

// A button that calls a_handler on the battle's pace component.
SceneObject* PaceButton(Scene& a_scene, SceneObject* a_root, BattleSpeed& a_pace, const char* a_name,
                        float a_x, const char* a_lngKey, void (BattleSpeed::*a_handler)())
{
    SceneObject* button = SceneParts::Button(a_scene, a_name, a_root, "gui_button_action", {a_x, c_paceY, -1},
                                             c_paceButton, SceneLayers::c_ui);
    TextLabel* caption = SceneParts::Label(a_scene, std::string(a_name) + "_text", button, "", {0, 0, -0.1f},
                                           c_paceFont, {c_paceButton.x - 0.3f, c_paceButton.y - 0.15f});
    caption->m_sortingOrder = 2;
    if (a_lngKey) caption->GetObject().AddComponent<LNGText>()->m_lngKey = a_lngKey;
    Handle<BattleSpeed> pace = a_pace.GetObject().GetComponentHandle<BattleSpeed>();
    button->GetComponent<ClickHandler>()->m_onClick = [pace, a_handler]
    {
        if (BattleSpeed* p = pace.Get()) (p->*a_handler)();
    };
    button->SetActive(false);
    return button;
}

// --- telling the sides apart and following the fight ------------------------------------------
const Vec2 c_barSize{0.8f, 0.12f};
const Vec2 c_bossBarSize{1.0f, 0.19f};
const Vec2 c_markerSize{0.98f, 0.34f};
constexpr float c_bossNameY = 2.05f;
constexpr float c_bossNameFont = 0.26f;
const Color c_bossNameColor{1.0f, 0.86f, 0.5f, 1};
const Vec2 c_bossNameBand{1.7f, 0.34f};
const Vec2 c_messageBand{56, 15}; // world units before the message's own scale of 0.1
// Sorting: markers under every body and prop, bars over every body, numbers over the bars.
constexpr int c_markerOrder = 1;
constexpr int c_popOrder = 5000;
constexpr float c_popFont = 0.27f;

// The count of the living, centred at the top of the view: the corners stay free for buttons.
constexpr float c_countY = 4.42f;
constexpr float c_countFont = 0.44f;
const Vec2 c_countBox{2.2f, 0.6f};
const Color c_countBand{0.08f, 0.09f, 0.12f, 0.78f};
const Color c_countText{0.95f, 0.95f, 0.92f, 1};

// The presets under the hint band, only while the formation is set.
constexpr float c_presetY = 3.05f;
const Vec2 c_presetSize{2.0f, 0.72f};
constexpr float c_presetX = 1.15f;
constexpr float c_presetFont = 0.34f;
const Color c_presetFace{0.74f, 0.86f, 1.0f, 1};
const Color c_presetText{0.10f, 0.16f, 0.30f, 1};

// The formation area as drawn: the soldiers' feet stay inside the rectangle, their markers reach
// this far past it. It is drawn over the bodies, as most of the ground is hidden by them.
const Vec2 c_areaMargin{0.45f, 0.2f};

// The result banner lies over everything on a dark band, readable over the crowd and the grass.
void AddMessageBand(Scene& a_scene, SceneObject* a_text)
{
    SceneParts::Sprite(a_scene, "battle_message_band", a_text, "gui_panel", {0, 0, 0.05f}, c_messageBand,
                       "Overlay", 0)
        ->GetComponent<SpriteView>()
        ->m_color = c_countBand;
}

// The ground marker, the side's bar and, for an end boss, what sets it apart.
void AddSideMarks(Scene& a_scene, SceneObject& a_root, bool a_left)
{
    auto* marks = a_root.AddComponent<FighterMarker>();
    SceneObject* marker = SceneParts::Sprite(a_scene, "ground_marker", &a_root,
                                             a_left ? "gui_side_marker_left" : "gui_side_marker_right",
                                             {0, 0.03f, 0}, c_markerSize, "Default", c_markerOrder);
    marks->m_marker = marker->GetComponentHandle<SpriteView>();
    if (a_left) return;
    marks->m_bossMarkerSprite = "gui_side_marker_boss";
    marks->m_bossBarSprites = c_hpBarSpritesBoss;
    marks->m_bossBarSize = c_bossBarSize;
    TextLabel* name =
        SceneParts::Label(a_scene, "boss_name", &a_root, "", {0, c_bossNameY, 0}, c_bossNameFont, {3, 0.4f});
    name->m_color = c_bossNameColor;
    name->m_sortingLayer = "Effects";
    name->m_sortingOrder = c_popOrder - 1;
    // A dark band behind it: over silver helmets and the pale sky alike.
    SceneParts::Sprite(a_scene, "boss_name_band", &name->GetObject(), "gui_panel", {0, 0, 0.05f},
                       c_bossNameBand, "Effects", c_popOrder - 2)
        ->GetComponent<SpriteView>()
        ->m_color = c_countBand;
    name->GetObject().SetActive(false);
    marks->m_nameLabel = name->GetObject().GetComponentHandle<TextLabel>();
}

// A number that pops up over a fighter who is hit, with a dark copy behind it.
SceneObject* DamagePopTemplate(Scene& a_scene, SceneObject* a_parent)
{
    SceneObject* pop = a_scene.CreateObject("damage_pop", a_parent);
    pop->SetActive(false);
    auto* effect = pop->AddComponent<DamagePop>();
    TextLabel* shadow =
        SceneParts::Label(a_scene, "damage_pop_shadow", pop, "", {0.02f, -0.02f, 0}, c_popFont, {1.6f, 0.5f});
    shadow->m_color = {0, 0, 0, 0.85f};
    shadow->m_sortingLayer = "Effects";
    shadow->m_sortingOrder = c_popOrder;
    TextLabel* text =
        SceneParts::Label(a_scene, "damage_pop_text", pop, "", {0, 0, 0}, c_popFont, {1.6f, 0.5f});
    text->m_sortingLayer = "Effects";
    text->m_sortingOrder = c_popOrder + 1;
    effect->m_label = text->GetObject().GetComponentHandle<TextLabel>();
    effect->m_shadow = shadow->GetObject().GetComponentHandle<TextLabel>();
    return pop;
}

void BuildBattleHud(Scene& a_scene, SceneObject* a_root, SceneObject* a_templates)
{
    SceneObject* banner = a_scene.CreateObject("battle_count", a_root);
    banner->SetLocalPosition({0, c_countY, -1});
    TextLabel* count =
        SceneParts::Label(a_scene, "battle_count_text", banner, "", {0, 0, 0}, c_countFont, c_countBox);
    count->m_color = c_countText;
    count->m_sortingOrder = 2;
    SceneParts::Sprite(a_scene, "battle_count_band", banner, "gui_panel", {0, 0, 0.05f},
                       {c_countBox.x, c_countBox.y + 0.1f}, "UI", 1)
        ->GetComponent<SpriteView>()
        ->m_color = c_countBand;

    auto* hud = a_scene.CreateObject("BattleHud", a_root)->AddComponent<BattleHud>();
    hud->m_banner = banner->GetHandle();
    hud->m_countLabel = count->GetObject().GetComponentHandle<TextLabel>();
    hud->m_damagePopTemplate = DamagePopTemplate(a_scene, a_templates)->GetHandle();
}

// The formation area, drawn while soldiers are moved, and the two presets.
void BuildFormationAids(Scene& a_scene, SceneObject* a_root, BattleControl& a_battle)
{
    const Vec3 origin = a_root->GetPosition();
    const Vec2 centre{(c_leftMin.x + c_leftMax.x) / 2 - origin.x, (c_leftMin.y + c_leftMax.y) / 2 - origin.y};
    SceneObject* area = SceneParts::Sprite(
        a_scene, "formation_area", a_root, "gui_formation_area", {centre.x, centre.y, 4},
        {c_leftMax.x - c_leftMin.x + 2 * c_areaMargin.x, c_leftMax.y - c_leftMin.y + 2 * c_areaMargin.y},
        "Effects", 0);
    area->SetActive(false);
    a_battle.m_formationArea = area->GetComponentHandle<SpriteView>();

    SceneObject* presets = a_scene.CreateObject("battle_presets", a_root);
    presets->SetLocalPosition({0, c_presetY, -1});
    const Handle<BattleControl> battle = a_battle.GetObject().GetComponentHandle<BattleControl>();
    struct Preset
    {
        const char* name;
        const char* key;
        float x;
        void (BattleControl::*handler)();
    };
    for (const Preset& p :
         {Preset{"BtnFormationLine", "FORMATION_LINE", -c_presetX, &BattleControl::BtnFormationLine},
          Preset{"BtnFormationWedge", "FORMATION_WEDGE", c_presetX, &BattleControl::BtnFormationWedge}})
    {
        SceneObject* button = SceneParts::Button(a_scene, p.name, presets, "gui_button", {p.x, 0, 0},
                                                 c_presetSize, SceneLayers::c_ui);
        button->GetComponent<SpriteView>()->m_color = c_presetFace;
        button->GetComponent<ClickHandler>()->m_onClick = [battle, handler = p.handler]
        {
            if (BattleControl* b = battle.Get()) (b->*handler)();
        };
        TextLabel* caption =
            SceneParts::Label(a_scene, std::string(p.name) + "_caption", button, "", {0, 0, -0.1f},
                              c_presetFont, {c_presetSize.x - 0.2f, c_presetSize.y});
        caption->m_color = c_presetText;
        caption->m_sortingOrder = 2;
        caption->GetObject().AddComponent<LNGText>()->m_lngKey = p.key;
    }
    presets->SetActive(false);
}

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
    fighter->m_hpBarSprites = a_left ? c_hpBarSpritesLeft : c_hpBarSpritesRight;
    fighter->m_projectileTemplate = a_projectile->GetHandle();

    CharacterParts::Add(a_scene, *root, *anim);
    SceneObject* bar = SceneParts::Sprite(a_scene, "hpbar", root, "", {0, 1.75f, 0}, c_barSize, "Effects", 0);
    anim->m_hpSprite = bar->GetComponentHandle<SpriteView>();
    fighter->m_hpBar = anim->m_hpSprite;
    bar->SetActive(false);
    AddSideMarks(a_scene, *root, a_left);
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
    text->m_sortingOrder = 1;
    AddMessageBand(a_scene, &text->GetObject());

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
    BuildFormationAids(a_scene, root, *battle);
    BuildBattleHud(a_scene, root, templates);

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

    // Speed and skip, shown by their component while the fight runs.
    auto* pace = root->AddComponent<BattleSpeed>();
    SceneObject* speed =
        PaceButton(a_scene, root, *pace, "BtnBattleSpeed", -c_paceX, nullptr, &BattleSpeed::BtnBattleSpeed);
    SceneObject* skip = PaceButton(a_scene, root, *pace, "BtnBattleSkip", c_paceX, "BATTLE_SKIP",
                                   &BattleSpeed::BtnBattleSkip);
    pace->m_speedButton = speed->GetHandle();
    pace->m_skipButton = skip->GetHandle();
    pace->m_speedCaption = SceneParts::Find(a_scene, "BtnBattleSpeed_text")->GetComponentHandle<TextLabel>();
}
