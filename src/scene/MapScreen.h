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
    // A cell is a tap target of 40 pixels on a 390-pixel-wide phone.
    static constexpr float c_cell = 5.8f;       // one sector cell
    static constexpr float c_gridLeft = -23.2f; // lower-left corner of the 8 x 8 grid
    static constexpr float c_gridBottom = -2.9f;
};
