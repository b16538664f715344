// The battle controller: sets up the battlefield from the roster and a sector's enemy force,
// scatters the props, lets the player arrange the soldiers, starts the fight, notices its end and
// writes the results back into the roster records and the lifetime statistics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/CharacterControl.h"
#include "battle/FormationLayout.h"
#include "data/SoldierDef.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class SceneObject;
class GUI3dMaster;
class AudioBox;
class GUIMap;
class GameLoop;
class LoadSaveGame;
class SpriteView;

using SoldierList = std::vector<std::shared_ptr<SoldierDef>>;

class BattleControl : public ComponentT<BattleControl>
{
public:
    static constexpr const char* c_playerSoldierNames = "soldierPlayer";

    // Editor-set.
    Handle<SceneObject> m_soldierTemplate;
    Handle<SceneObject> m_enemyTemplate;
    Handle<SceneObject> m_messageTemplate;
    Handle<SceneObject> m_propParent;
    Vec2 m_leftMinSpawn, m_leftMaxSpawn;
    Vec2 m_rightMinSpawn, m_rightMaxSpawn;
    float m_dragHeightOffset = 0.25f;
    Handle<SpriteView> m_formationArea; // drawn over the left rectangle while soldiers are moved

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Lays out the battlefield for the living soldiers of a_soldiers against a_enemyCount enemies.
    void InitBattlefield(std::shared_ptr<SoldierList> a_soldiers, int a_enemyCount);
    void StartBattle();
    // True from StartBattle until the results have been written back into the roster.
    bool IsBattleActive() const { return m_isBattleActive; }
    // The fight runs: started and its end not yet detected.
    bool IsFightingActive() const { return m_isBattleActive && m_endBattleTime == 0; }
    bool IsBattleWon() const { return m_isBattleWon; }
    float GetDamageDoneByPlayer() const { return m_damageDoneByPlayer; }
    float GetDamageDoneByEnemy() const { return m_damageDoneByEnemy; }
    int GetAliveSoldiersCount() const;
    const std::vector<std::shared_ptr<SoldierDef>>& GetDeadSoldiers() const { return m_soldierDiedDefs; }
    void EndBattle();
    void DisplayAnimatedMessage(const std::string& a_msg);
    void PlaceProps(int a_sectorId);

    // "idle", "formation", "fighting" or "ending".
    std::string GetPhase() const;
    // The fighters of the running battle (none before the first start).
    const std::shared_ptr<FighterList>& GetFighters() const { return m_chars; }
    // Fighters set up and not yet started (the formation).
    std::vector<CharacterControl*> GetSetUpFighters() const;

    // The presets: every soldier of the set-up moves to its place in the formation.
    void BtnFormationLine();
    void BtnFormationWedge();
    void ApplyFormation(eFormation a_kind);
    // Where the soldiers stood at the last start, by roster record.
    std::vector<std::pair<std::shared_ptr<SoldierDef>, Vec2>> GetKeptFormation() const;
    // Soldiers gliding to a place: a drop outside the rectangle or a preset, as the player sees it.
    bool IsFormationMoving() const { return !m_glides.empty(); }

private:
    struct SetUpSoldier
    {
        Handle<SceneObject> object;
        std::weak_ptr<SoldierDef> record;
    };
    struct KeptPlace
    {
        std::weak_ptr<SoldierDef> record;
        Vec2 pos;
    };
    struct Glide
    {
        Handle<SceneObject> object;
        Vec2 from, to;
        float progress = 0; // 0..1
    };

    SceneObject* SpawnFighter(const SceneObject& a_template, const Vec2& a_min, const Vec2& a_max);
    void FormationDrag();
    // --- formation: set-up places, drops, presets and the area's drawing
    std::vector<SetUpSoldier> LivingSetUp() const;
    void ArrangeSetUp();
    void GlideTo(SceneObject& a_soldier, const Vec2& a_to);
    void StepGlides(float a_dt);
    void FinishGlides();
    void KeepFormation();
    void DropSoldier(SceneObject* a_soldier);
    void ShowFormationArea(float a_dt);

    std::shared_ptr<FighterList> m_chars;
    std::shared_ptr<SoldierList> m_soldierDefs;
    std::vector<std::shared_ptr<SoldierDef>> m_soldierDiedDefs;
    bool m_isBattleActive = false;
    bool m_isBattleWon = false;
    double m_endBattleTime = 0;
    float m_startHpPlayer = 0, m_startHpEnemy = 0;
    float m_damageDoneByPlayer = 0, m_damageDoneByEnemy = 0;
    int m_playerSectorIndex = 0;
    Handle<SceneObject> m_dragDropSoldier;
    std::vector<SetUpSoldier> m_setUp;
    std::vector<KeptPlace> m_keptFormation;
    std::vector<Glide> m_glides;
    float m_areaAlpha = 0;
    Vec3 m_mousePos{0, 0, 0};
    Handle<GUI3dMaster> m_guiMaster;
    Handle<AudioBox> m_audioBox;
    Handle<GUIMap> m_guiMap;
    Handle<GameLoop> m_gameLoop;
    Handle<LoadSaveGame> m_loadSave;
};
