// The inventory screen in front of the inventory view: caption, the stats legend, the room for the
// spare-item grid (six cells a line, built by the campaign state's list), the empty choice
// "inventory_item_none" in the grid's first cell, which leaves the slot empty, and the way back.
#pragma once

class Scene;
class GUIMainMenu;

class InventoryScreen
{
public:
    // Builds the screen and binds its back button to a_menu.
    static void Build(Scene& a_scene, GUIMainMenu& a_menu);
};
