/*
 * Polls the run service every frame to show or hide the button, and asks the same service for the
 * replay.
 */
#include "presentation/WatchBestRun.h"

#include "platform/Scene.h"
#include "presentation/AudioBox.h"

void WatchBestRun::Update()
{
    SceneObject* button = m_button.Get();
    if (!button) return;
    const SceneObject* with = m_showWith.Get();
    // With m_withOther set, a missing or inactive partner hides the button even while a best run
    // is kept.
    const bool show = GetScene().GetServices().runs->HasBestRun() &&
                      (!m_withOther || (with && with->IsActiveInHierarchy()));
    if (button->IsActiveSelf() != show) button->SetActive(show);
}

void WatchBestRun::BtnWatchBestRun()
{
    if (AudioBox* sound = GetScene().FindComponent<AudioBox>()) sound->Play("click", 0.5f);
    GetScene().GetServices().runs->WatchBestRun();
}
