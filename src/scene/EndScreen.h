// The end screen in front of the end view: the title, the result captions with their value column
// (GUIEnd fills it line by line), the fireworks and the OK button ("RestartGame") that leads to the
// statistics page.
#pragma once

class Scene;

class EndScreen
{
public:
    static void Build(Scene& a_scene);
};
