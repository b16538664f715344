/*
 * Finds the object under the pointer with a ray from the main camera and publishes it for the
 * current frame. Update clears four handles, then fills those that match the pressed or held
 * buttons. A click also sends the object "Animate", which GUI3dButton answers with its click
 * animation, and plays this object's own sound. GetRatioMultiplier stands apart and only compares
 * the screen's shape with the design's.
 */
#include "presentation/GUI3dMaster.h"

#include <memory>
#include <string>

#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

void GUI3dMaster::Update()
{
    // Cleared before any early return, so a frame without a press or a hit leaves no object from
    // an earlier one.
    m_buttonClickedGO.Reset();
    m_buttonRightClickedGO.Reset();
    m_buttonGO.Reset();
    m_buttonRightGO.Reset();

    Scene& scene = GetScene();
    const InputState& input = scene.Input();
    const bool clicked = input.GetButtonDown(0);
    const bool rightClicked = input.GetButtonDown(1);
    const bool held = input.GetButton(0);
    const bool rightHeld = input.GetButton(1);

    // The origin doubles as "no pointer", so a press on the corner pixel is dropped too.
    const Vec3 p =
        (clicked || rightClicked || held || rightHeld) ? input.GetPointerPosition() : Vec3(0, 0, 0);
    if (p == Vec3(0, 0, 0)) return;

    const Camera* camera = scene.GetMainCamera();
    if (!camera)
    {
        // Logged for a fresh press only; a held button would repeat the line every frame.
        if (clicked || rightClicked) Log::Warning("GUI3dMaster: no main camera to cast the pointer ray from");
        return;
    }
    const auto hit =
        scene.Raycast(camera->ScreenPointToRay(p), c_maxRayDistance, static_cast<unsigned>(m_guiLayer));
    if (!hit || !hit->object) return;

    // Kept alive for the log line: a receiver of "Animate" may destroy the object.
    const std::shared_ptr<SceneObject> object = hit->object->shared_from_this();
    const Handle<SceneObject> handle = object->GetHandle();
    if (clicked) m_buttonClickedGO = handle;
    if (rightClicked) m_buttonRightClickedGO = handle;
    if (held) m_buttonGO = handle;
    if (rightHeld) m_buttonRightGO = handle;

    if (clicked || rightClicked)
    {
        object->SendMessage("Animate", "", false);
        if (AudioSource* sound = GetObject().GetComponent<AudioSource>()) sound->Play();
        if (m_debug) Log::Info("GUI3dMaster this has been clicked: " + object->GetName());
    }
    // Unlike the handles, this point is not cleared at the start of Update, so it keeps the last
    // hit.
    m_buttonPos = hit->point;
}

float GUI3dMaster::GetRatioMultiplier() const
{
    const InputState& input = GetScene().Input();
    const int width = input.GetScreenWidth();
    const int height = input.GetScreenHeight();
    // Each of these values ends up in a divisor below: m_designResX through the design aspect, the
    // other two directly.
    if (height <= 0 || m_designResX <= 0 || m_designResY <= 0)
    {
        Log::Warning("GUI3dMaster: no aspect ratio for screen " + std::to_string(width) + "x" +
                     std::to_string(height) + " and design " + std::to_string(m_designResX) + ":" +
                     std::to_string(m_designResY) + ", using 1");
        return 1.0f;
    }
    const float screenAspect = static_cast<float>(width) / static_cast<float>(height);
    const float designAspect = static_cast<float>(m_designResX) / static_cast<float>(m_designResY);
    // A 1920x1080 screen against a 4:3 design gives 1.778 / 1.333, about 1.33. Above 1 means wider
    // than the design, and GUI3dButton multiplies its x position by it.
    return screenAspect / designAspect;
}
