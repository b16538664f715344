// Builds the whole authored scene: the camera and every screen side by side.
#pragma once

class Scene;

class GameScene
{
public:
    static void Build(Scene& a_scene);
};
