// The menu screen in front of the menu view.
#pragma once

class Scene;

class MenuScreen
{
public:
    static void Build(Scene& a_scene);
};
