#include "scene/EndScreen.h"

#include <cmath>
#include <string>

#include "localisation/LNG.h"
#include "localisation/LNGText.h"
#include "online/GUIEnd.h"
#include "platform/ClickHandler.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/AnimateColor.h"
#include "presentation/Rotate.h"
#include "scene/CameraViews.h"
#include "scene/MenuScreen.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"

namespace
{
// One firework burst: a ring of sparks that spins and flashes at its own pace.
struct Burst
{
    Vec3 pos; // relative to the view's centre
    float radius;
    float spin;  // degrees per second about z
    float flash; // flashes per second
    Color inner, outer;
};

constexpr Burst c_bursts[] = {
    {{-17, 38, 0}, 5.5f, 40, 0.9f, {1.0f, 0.85f, 0.3f, 1}, {1.0f, 0.45f, 0.2f, 1}},
    {{16, 41, 0}, 6.5f, -30, 0.7f, {0.5f, 0.9f, 1.0f, 1}, {0.3f, 0.5f, 1.0f, 1}},
    {{2, 44, 0}, 4.0f, 55, 1.2f, {1.0f, 0.6f, 0.9f, 1}, {0.9f, 0.3f, 0.6f, 1}},
    {{-18, -38, 0}, 6.0f, -45, 0.8f, {0.6f, 1.0f, 0.5f, 1}, {0.3f, 0.8f, 0.3f, 1}},
    {{17, -41, 0}, 5.0f, 35, 1.0f, {1.0f, 0.95f, 0.6f, 1}, {1.0f, 0.7f, 0.2f, 1}},
};
constexpr int c_sparksPerBurst = 12;
const Vec2 c_sparkSize{2.6f, 0.45f};

constexpr float c_captionSize = 3.2f;
constexpr float c_resultsTopY = 6;   // the first result line
constexpr float c_captionsRight = 2; // the captions end here, the values start beside them
constexpr float c_columnGap = 1;
constexpr float c_captionsWidth = 28;
constexpr float c_valuesWidth = 20; // room for a verified rank and its mark
const Vec2 c_okSize{26, 7};

const Color c_background{0.06f, 0.07f, 0.15f, 1}; // a night sky for the fireworks

SceneObject* Fireworks(Scene& a_scene, SceneObject* a_root)
{
    SceneObject* fireworks = a_scene.CreateObject("fireworks", a_root);
    int b = 0;
    for (const Burst& burst : c_bursts)
    {
        SceneObject* ring = a_scene.CreateObject("firework_burst_" + std::to_string(b++), fireworks);
        ring->SetLocalPosition(burst.pos);
        auto* rotate = ring->AddComponent<Rotate>();
        rotate->m_rotationPerSec = {0, 0, burst.spin};
        rotate->m_randomizePercent = 0.4f;
        for (int i = 0; i < c_sparksPerBurst; ++i)
        {
            const float angle = 360.0f * static_cast<float>(i) / c_sparksPerBurst;
            const float rad = angle * MathF::c_deg2Rad;
            // Every other spark sits further out, so a ring reads as a burst.
            const float r = burst.radius * (i % 2 == 0 ? 1.0f : 0.7f);
            SceneObject* spark =
                SceneParts::Sprite(a_scene, "spark_" + std::to_string(i), ring, "gui_spark",
                                   {MathF::Cos(rad) * r, MathF::Sin(rad) * r, 0}, c_sparkSize, "Effects", 1);
            spark->SetLocalEulerAngles({0, 0, angle});
            spark->SetLayer(SceneLayers::c_ignoreRaycast);
            const Color c = i % 2 == 0 ? burst.outer : burst.inner;
            auto* flash = spark->AddComponent<AnimateColor>();
            flash->m_fromColor = {c.r, c.g, c.b, 0};
            flash->m_toColor = c;
            flash->m_speed = burst.flash;
            spark->GetComponent<SpriteView>()->m_color = flash->m_fromColor;
        }
    }
    // Hidden from the start: the sparks' first frames (and their draws) belong to the end screen.
    fireworks->SetActive(false);
    return fireworks;
}
} // namespace

void EndScreen::Build(Scene& a_scene)
{
    SceneObject* root = a_scene.CreateObject("EndScreen");
    root->SetPosition({CameraViews::c_end.x, CameraViews::c_end.y, 0});
    auto* end = root->AddComponent<GUIEnd>();

    SceneParts::Panel(a_scene, "end_background", root, {0, 0, 1},
                      SceneParts::FullBleed(CameraViews::c_orthoSize), c_background);

    TextLabel* title = SceneParts::Label(a_scene, "end_title", root, "", {0, 24, 0}, 4.4f, {50, 12});
    title->m_color = MenuScreen::c_gold;
    title->GetObject().AddComponent<LNGText>()->m_lngKey = "END_TITLE";

    // Captions right-aligned against the values; both columns start on the same line.
    constexpr int c_captionLines = GUIEnd::c_lineCount;
    const float captionsY = c_resultsTopY - (c_captionLines - 1) * c_captionSize / 2;
    TextLabel* captions = SceneParts::Label(a_scene, "end_captions", root, "",
                                            {c_captionsRight - c_captionsWidth / 2, captionsY, 0},
                                            c_captionSize, {c_captionsWidth, c_captionSize * c_captionLines});
    captions->m_alignment = TextAlign::eRight;
    captions->m_color = MenuScreen::c_dim;
    captions->GetObject().AddComponent<LNGText>()->m_lngKey = "END_POPUP_CAPTIONS";
    SceneParts::Panel(a_scene, "end_results_panel", root, {0, captionsY, 0.5f},
                      {48, c_captionSize * (c_captionLines + 3)}, MenuScreen::c_card);

    TextLabel* values =
        SceneParts::Label(a_scene, "end_values", root, "",
                          {c_captionsRight + c_columnGap + c_valuesWidth / 2, c_resultsTopY, 0},
                          c_captionSize, {c_valuesWidth, c_captionSize * (c_captionLines + 1)});
    values->m_alignment = TextAlign::eLeft;
    values->m_color = MenuScreen::c_text;
    end->m_txtValues = values->GetObject().GetComponentHandle<TextLabel>();

    end->m_fireworks = Fireworks(a_scene, root)->GetHandle();

    // An OK like the popups' own: it only closes the screen, the statistics page follows.
    SceneObject* ok = MenuScreen::TextButton(a_scene, "RestartGame", root, "", {0, -26, 0}, c_okSize,
                                             MenuScreen::c_buttonPrimary, c_captionSize);
    TextLabel* okText = SceneParts::Label(a_scene, "RestartGame_text", ok, LNG::Get("POPUP_OK"),
                                          {0, 0, -0.1f}, 3.6f, MenuScreen::CaptionBox(c_okSize));
    okText->GetObject().AddComponent<LNGText>()->m_lngKey = "POPUP_OK";
    okText->m_color = MenuScreen::c_text;
    okText->m_sortingOrder = 2;
    const Handle<GUIEnd> handle = root->GetComponentHandle<GUIEnd>();
    ok->GetComponent<ClickHandler>()->m_onClick = [handle]
    {
        if (GUIEnd* e = handle.Get()) e->RestartGame();
    };
    // Shown when the last value is in.
    ok->SetActive(false);
    end->m_btnOk = ok->GetHandle();

    // Below it, once it shows: a replay of the best run so far.
    MenuScreen::WatchBestRunButton(a_scene, root, {0, -36, 0}, ok);
}
