// The rest screen in front of the battle view: the place kinds, the three framed place pictures and
// the three place cards (the buttons "rest_btn_0".."rest_btn_2") that glide in from the sides.
#pragma once

class Scene;

class RestScreen
{
public:
    // Builds the screen and its GUIRest; needs the battle screen's soldier template, so it comes after it.
    static void Build(Scene& a_scene);

    // Layout, world units relative to the battle view's centre (the view is 5.625 x 10 units).
    static constexpr float c_rowY[3] = {3.2f, 0.0f, -3.2f};
    static constexpr float c_cardWidth = 5.2f;
    static constexpr float c_cardHeight = 2.6f;
    static constexpr float c_cardHideX =
        6.6f; // a hidden card waits this far beside the view, out of sight at 3:4 too
    static constexpr float c_pictureX = 0.8f; // leaves room for the findings hopping out to both sides
    static constexpr float c_pictureSize = 1.4f;
    static constexpr float c_z = -2.0f; // in front of the battlefield and its begin button
};
