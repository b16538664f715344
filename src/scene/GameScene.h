// Builds the whole authored scene: the camera and every screen side by side.
#pragma once

class Scene;

// What a run asks of the scene beyond its authored content.
struct GameSceneOptions
{
    bool showLog = false; // the log display in the menu's corner (--debug)
};

class GameScene
{
public:
    static void Build(Scene& a_scene, const GameSceneOptions& a_options = {});

private:
    // Every screen clips to its own region, and its bars keep to the edges of a tall phone.
    static void FitScreens(Scene& a_scene);
};
