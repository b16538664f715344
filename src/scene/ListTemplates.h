// The scene parts GameLoop builds its lists from: the roster panel on the in-game screen (caption,
// dead/alive switch, the rows' container with the row template), the inventory rows' container in
// front of the inventory view, the item row template, and the health and star pictures.
//
// Rows are placed by GameLoop in their container's own coordinates; each container's position and
// scale fit that grid onto its screen.
#pragma once

#include <array>

#include "platform/Math.h"

class Scene;
class GameLoop;

class ListTemplates
{
public:
    // Builds the parts and sets GameLoop's editor-set list fields.
    static void Build(Scene& a_scene, GameLoop& a_loop);

    // Health icons from low to full, then the fallen icon; star pictures for 1 to 5 stars.
    static constexpr std::array<const char*, 6> c_hpSprites = {"gui_hp_0", "gui_hp_1", "gui_hp_2",
                                                               "gui_hp_3", "gui_hp_4", "gui_hp_dead"};
    static constexpr std::array<const char*, 5> c_starSprites = {"gui_stars_1", "gui_stars_2", "gui_stars_3",
                                                                 "gui_stars_4", "gui_stars_5"};

    // Roster panel, world units relative to the in-game view's centre: the lower left of the screen,
    // under the map and beside the sector information. One column of rows, a page at a time; the
    // panel reaches down to the screen's bottom edge on a tall phone.
    static constexpr Vec3 c_rosterPanelCentre{-14.2f, -26.5f, 0};
    static constexpr Vec2 c_rosterPanelSize{26.8f, 46.2f};
    static constexpr float c_rowPitch = 6.4f; // a row is 6 high: 40 pixels on a 390-pixel-wide phone

    // Inventory grid, world units relative to the inventory view's centre: the room between the
    // legend and the back button, three cards a line, a page at a time.
    static constexpr float c_inventoryRoomTop = 34.0f;
    static constexpr float c_inventoryRoomBottom = -38.5f;
    static constexpr float c_cardWidth = 17.6f;
    static constexpr float c_cardHeight = 22.4f;
    static constexpr float c_cellStep = 18.5f;
    static constexpr float c_lineStep = 23.0f;
};
