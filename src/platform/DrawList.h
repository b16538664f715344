// What the renderer draws in a frame, back to front: the sprite views, text labels and mesh texts of
// active objects, ordered by sorting layer, sorting order, draw queue and then scene order.
#pragma once

#include <array>
#include <string_view>
#include <vector>

class Scene;
class SceneObject;
class SpriteView;
class TextLabel;
class MeshText;

struct DrawItem
{
    const SpriteView* sprite = nullptr; // exactly one of the three is set
    const TextLabel* label = nullptr;
    const MeshText* meshText = nullptr;
    int layerRank = 0;
    int order = 0;
    int queue = 0;

    // The object whichever part it is sits on.
    const SceneObject& GetObject() const;
};

class DrawList
{
public:
    // Back to front. A name not in the table draws as "Default".
    static constexpr std::array<std::string_view, 6> c_sortingLayers = {"Background", "Default", "Characters",
                                                                        "Effects",    "UI",      "Overlay"};

    static int GetLayerRank(std::string_view a_sortingLayer);
    // Never a depth test: the order is the whole story.
    static std::vector<DrawItem> Collect(const Scene& a_scene);
    // Draw lists built since the program started: every drawing of a frame or a screenshot
    // begins with one, so a run without drawing leaves it where it was.
    static unsigned long long GetCollectCount() { return s_collects; }

private:
    static inline unsigned long long s_collects = 0;
};
