// Builds the whole authored scene: the camera and every screen side by side.
#pragma once

class Scene;

class GameScene
{
public:
    static void Build(Scene& a_scene);

private:
    // Every screen clips to its own region, and its bars keep to the edges of a tall phone.
    static void FitScreens(Scene& a_scene);
};
