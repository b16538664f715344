// The sector map: the 8 x 8 table of sectors, the squad's sector and the selection, the sector
// information and action caption, markers and fog of war, scavenging chances and the enemy's
// reconquest.
#pragma once

#include <memory>
#include <vector>

#include "campaign/MapSquare.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class SceneObject;
class TextLabel;
class GUI3dMaster;
class AudioBox;
class GameLoop;

class GUIMap : public ComponentT<GUIMap>
{
public:
    static constexpr int c_sectorCount = 64;
    static constexpr int c_startSector = 56;
    // The strongest force a sector can hold: the new map's strongest, or a reconquest on the top row.
    static constexpr int c_maxEnemyForce = 21;

    // Editor-set.
    Vec3 m_bottomLeftCorner;
    Vec3 m_upRightCorner;
    Vec3 m_selectorOffset;
    Handle<SceneObject> m_selector;
    Handle<SceneObject> m_sectorPlayer;
    Handle<SceneObject> m_conqueredEnemySector;
    std::vector<Handle<SceneObject>> m_sectorNeutral;
    std::vector<Handle<SceneObject>> m_sectorEnemy;
    Handle<SceneObject> m_fogTemplate;
    Handle<TextLabel> m_txtSectorInfo;
    Handle<TextLabel> m_txtSectorInfoButton; // its object's parent is the action button
    Handle<SceneObject> m_guiSectorInfo;
    Handle<SceneObject> m_guiMenu;
    Handle<SceneObject> m_busyWheel;

    void Start() override;
    void LateUpdate() override;

    // A new map (a_squares none) or a restored table, with the squad on a_playerSector.
    void InitMap(std::shared_ptr<MapTable> a_squares, int a_playerSector);
    bool SetPlayerSector(int a_sector);
    // Moves onto the selected sector; true when it was the squad's own (a rest).
    bool TravelOrRest();
    void SelectSector(int a_x, int a_y);
    void UpdatePlayerSector();
    // Writes the selected sector's texts again (another language).
    void UpdateSectorTexts();
    void UpdateAvailableSectors(int a_conqSector);
    bool ConsumeSector(int a_sector);
    void RecoverSectorChances();
    int EnemyConquerRandomSector();

    int GetPlayerSectorIndex() const { return m_playerSector; }
    int GetSelectedSectorIndex() const { return m_selectedSector; }
    MapSquareRef GetPlayerSector() const { return GetSector(m_playerSector); }
    MapSquareRef GetSelectedSector() const { return GetSector(m_selectedSector); }
    MapSquareRef GetSector(int a_index) const;
    const std::shared_ptr<MapTable>& GetSectors() const { return m_squares; }
    int GetClearedSectorCount() const;
    int GetPassableSectorCount() const;
    int GetEnemySectorCount() const;
    void BlockInput(bool a_state) { m_blockInput = a_state; }
    bool IsInputBlocked() const { return m_blockInput; }
    void OnBtnMenu();

    // Whether a_sector is next to a_player (no wrapping across row ends).
    static bool IsNeighbour(int a_sector, int a_player);
    // The world anchor of a cell, where the selector and markers stand.
    Vec3 GetCellAnchor(int a_column, int a_row) const;
    // The centre of a cell in world units (where a tap selects it).
    Vec3 GetCellCentre(int a_index) const;
    // The fixed table a new campaign starts from.
    static std::shared_ptr<MapTable> CreateNewMapTable();

private:
    bool IsUsableSector(int a_sector) const;
    void PlaySound(const char* a_clip, float a_volume);

    std::shared_ptr<MapTable> m_squares;
    int m_playerSector = -1;
    int m_selectedSector = -1;
    bool m_blockInput = false;
    float m_xEigth = 0;
    float m_yEigth = 0;
    Handle<GUI3dMaster> m_guiMaster;
    Handle<AudioBox> m_audioBox;
    Handle<GameLoop> m_gameLoop;
    std::vector<Handle<SceneObject>> m_fog; // the fog copies of the last redraw
};
