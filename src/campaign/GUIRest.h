// The rest screen: three scavenging places with their recruit and loot chances; a pick rolls the
// findings, shows them and closes the screen by itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "campaign/LootPlace.h"
#include "campaign/MapSquare.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class AnimBox;
class AudioBox;
class GameLoop;
class GUI3dMaster;
class SceneObject;
class SpriteView;
class SteamStuff;
class TextLabel;

class GUIRest : public ComponentT<GUIRest>
{
public:
    static constexpr int c_placeCount = 3;
    // The place buttons are named c_btnPrefix + index; button i belongs to view, animation and caption i.
    static constexpr const char* c_btnPrefix = "rest_btn_";
    // The interface layer is the descendant of this name; its renderers move to "Overlay" while open.
    static constexpr const char* c_uiCanvasName = "rest_ui";

    // Editor-set.
    std::vector<LootPlace> m_places;                  // every place kind to draw from
    std::vector<Handle<SpriteView>> m_placeRenderers; // one per button; an AnimBox on one shakes it
    std::vector<Handle<AnimBox>> m_btnAnims;          // the buttons, gliding to "show" and "hide"
    std::vector<Handle<TextLabel>> m_btnCaptions;
    Handle<SceneObject> m_soldierTemplate; // a battle fighter, copied to show a new recruit

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Opens the screen for the sector rested on.
    void Show(MapSquareRef a_sector);
    // Closes the screen and destroys what it showed.
    void Hide();
    // True from Show until the screen has closed itself.
    bool IsRestActive() const { return m_isActive; }
    void ActivatePlaces(bool a_active);
    // Picks place a_index (0..2); only the first pick of a rest counts.
    void BtnClick(int a_index);
    // Rolls with the picked place's chances and shows what was found.
    void DisplayNewThings();

    // A sector chance under a place factor: min(100, trunc(m * c + 0.5)), worked in float.
    static int GetChance(float a_multip, int32_t a_sectorChance);

    // For the automation and tests.
    const LootPlace* GetPickedPlace(int a_index) const;
    int GetBtnPressedIndex() const { return m_btnPressedIndex; }
    const MapSquareRef& GetPlayerSector() const { return m_playerSector; }
    const std::vector<Handle<SceneObject>>& GetTrash() const { return m_trash; }

private:
    // Draws the place for view a_view so that no earlier view shows the same picture.
    int DrawPlace(size_t a_view) const;
    void SetUiLayer(const std::string& a_sortingLayer);
    void ShowRecruit(const Vec3& a_at);
    void ShowItem(const Vec3& a_at);

    std::array<std::optional<LootPlace>, c_placeCount> m_pickedPlaces;
    MapSquareRef m_playerSector;
    int m_btnPressedIndex = -1;
    std::vector<Handle<SceneObject>> m_trash;
    bool m_isActive = false;
    // Engine times of the pending findings and closing; 0 = none pending.
    double m_displayTime = 0;
    double m_hideTime = 0;

    Handle<GameLoop> m_gameLoop;
    Handle<AudioBox> m_audioBox;
    Handle<GUI3dMaster> m_guiMaster;
    Handle<SteamStuff> m_steam;
    Handle<SceneObject> m_uiCanvas;
};
