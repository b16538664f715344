// The in-game screen in front of the in-game view: the sector map with its markers and fog, the
// sector information panel, the action button, the map's menu panel and button.
#pragma once

class Scene;
class SceneObject;

class MapScreen
{
public:
    // Builds the screen and its GUIMap; a_hub carries the game's single components.
    static void Build(Scene& a_scene);

    // Layout, world units relative to the in-game view's centre.
    static constexpr float c_cell = 6.0f;       // one sector cell
    static constexpr float c_gridLeft = -24.0f; // lower-left corner of the 8 x 8 grid
    static constexpr float c_gridBottom = -6.0f;
};
