// The settings page's content under the menu's settings page root: the overall and music volume
// sliders ("slider_volume", "slider_music") with their captions and percentages, and the language
// buttons ("OnLngChange_en", "_de", "_ru", "_zh") under a language caption.
//
// A language button switches this page's labels and every other LNGText label at once. The menu's
// 3D labels (GUI3dText) look their key up once, when they are created, so they show the new
// language from the next start on; that is by design, not a fault to mend here.
//
// GUISettings sits on its own object outside the page: the page is hidden at start-up, and the
// stored volumes must be in force from then on.
#pragma once

class Scene;
class SceneObject;

class SettingsPage
{
public:
    static void Build(Scene& a_scene, SceneObject* a_parent);
};
