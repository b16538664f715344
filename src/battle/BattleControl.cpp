#include "battle/BattleControl.h"

#include <algorithm>
#include <cmath>

#include "battle/CharAnim.h"
#include "campaign/GUIMap.h"
#include "campaign/GameLoop.h"
#include "data/Soldiers.h"
#include "localisation/LNG.h"
#include "persistence/LoadSaveGame.h"
#include "platform/Camera.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "presentation/AnimatedMessage.h"
#include "presentation/AudioBox.h"
#include "presentation/GUI3dMaster.h"

namespace
{
constexpr float c_endBossScale = 1.15f;
constexpr float c_writeBackDelay = 3.0f; // seconds between the end of a fight and its write-back
const Vec3 c_messagePos{178, 0, -9};
} // namespace

void BattleControl::Start()
{
    Scene& scene = GetScene();
    m_guiMaster = scene.FindComponentHandle<GUI3dMaster>();
    m_audioBox = scene.FindComponentHandle<AudioBox>();
    m_guiMap = scene.FindComponentHandle<GUIMap>();
    m_gameLoop = scene.FindComponentHandle<GameLoop>();
    m_loadSave = scene.FindComponentHandle<LoadSaveGame>();
}

SceneObject* BattleControl::SpawnFighter(const SceneObject& a_template, const Vec2& a_min, const Vec2& a_max)
{
    SceneObject* copy = GetScene().Instantiate(a_template);
    copy->SetActive(true);
    const float x = Random::Range(a_min.x, a_max.x);
    const float y = Random::Range(a_min.y, a_max.y);
    copy->SetPosition({x, y, 0});
    copy->SetParent(&GetObject(), true);
    return copy;
}

void BattleControl::InitBattlefield(std::shared_ptr<SoldierList> a_soldiers, int a_enemyCount)
{
    m_soldierDefs = std::move(a_soldiers);
    m_soldierDiedDefs.clear();
    const SceneObject* soldierTemplate = m_soldierTemplate.Get();
    const SceneObject* enemyTemplate = m_enemyTemplate.Get();

    if (m_soldierDefs && soldierTemplate)
        for (const std::shared_ptr<SoldierDef>& record : *m_soldierDefs)
        {
            if (record->m_hp <= 0) continue;
            SceneObject* copy = SpawnFighter(*soldierTemplate, m_leftMinSpawn, m_leftMaxSpawn);
            copy->SetName(c_playerSoldierNames);
            if (CharAnim* anim = copy->GetComponent<CharAnim>()) anim->SetLookAndItems(record);
        }

    if (enemyTemplate)
        for (int i = 0; i < a_enemyCount; ++i)
        {
            SceneObject* copy = SpawnFighter(*enemyTemplate, m_rightMinSpawn, m_rightMaxSpawn);
            const int r = Random::Range(-1, 2);
            std::shared_ptr<SoldierDef> record;
            if (i == 8 || i == 16)
            {
                record = Soldiers::GetEndBossDef();
                copy->SetLocalScale({c_endBossScale, c_endBossScale, c_endBossScale});
            }
            else
                record = Soldiers::GetEnemyDef(a_enemyCount + r);
            if (CharAnim* anim = copy->GetComponent<CharAnim>()) anim->SetLookAndItems(record);
        }

    if (GUIMap* map = m_guiMap.Get()) PlaceProps(map->GetSelectedSectorIndex());
}

void BattleControl::PlaceProps(int a_sectorId)
{
    GameLoop* loop = m_gameLoop.Get();
    if (loop)
        loop->InitRandom(a_sectorId);
    else
        Random::InitState(a_sectorId);
    if (SceneObject* parent = m_propParent.Get())
        for (size_t i = 0; i < parent->GetChildCount(); ++i)
        {
            SceneObject* prop = parent->GetChild(i);
            const int r = Random::Range(0, 2);
            prop->SetActive(r == 0);
            if (r != 0) continue;
            const int side = Random::Range(0, 2);
            const float x = side == 1 ? Random::Range(m_rightMinSpawn.x, m_rightMaxSpawn.x)
                                      : Random::Range(m_leftMinSpawn.x, m_leftMaxSpawn.x);
            const float y = Random::Range(m_leftMinSpawn.y, m_leftMaxSpawn.y);
            prop->SetPosition({x, y, 0});
            if (SpriteView* view = prop->GetComponent<SpriteView>())
                view->m_sortingOrder = static_cast<int>(std::fabs(y * 100 - 1000));
        }
    if (loop) loop->InitRandom(-1);
}

std::vector<CharacterControl*> BattleControl::GetSetUpFighters() const
{
    std::vector<CharacterControl*> out;
    GetObject().GetComponentsInChildren<CharacterControl>(out);
    return out;
}

void BattleControl::StartBattle()
{
    m_startHpPlayer = 0;
    m_startHpEnemy = 0;
    std::vector<CharacterControl*> found = GetSetUpFighters();
    if (found.empty()) return;
    m_chars = std::make_shared<FighterList>();
    for (CharacterControl* c : found) m_chars->push_back(c->GetObject().GetComponentHandle<CharacterControl>());
    for (size_t i = 0; i < found.size(); ++i)
    {
        found[i]->StartBattle(m_chars, static_cast<int>(i));
        (found[i]->m_teamLeft ? m_startHpPlayer : m_startHpEnemy) += found[i]->m_healthPoints;
    }
    m_isBattleActive = true;
}

void BattleControl::Update()
{
    const double now = GetScene().GetTime().time;
    if (m_isBattleActive && m_endBattleTime == 0)
    {
        int left = 0, right = 0;
        if (m_chars)
            for (const Handle<CharacterControl>& h : *m_chars)
                if (const CharacterControl* c = h.Get(); c && c->m_healthPoints != 0) ++(c->m_teamLeft ? left : right);
        if (left == 0 || right == 0)
        {
            m_endBattleTime = now + c_writeBackDelay;
            m_isBattleWon = left > 0;
            DisplayAnimatedMessage(LNG::Get(m_isBattleWon ? "YOU_WON" : "YOU_LOST"));
            if (AudioBox* box = m_audioBox.Get()) box->Play(m_isBattleWon ? "win" : "lose", 1);
        }
    }
    else if (m_isBattleActive && m_endBattleTime < now)
    {
        EndBattle();
        m_endBattleTime = 0;
    }

    if (GUIMap* map = m_guiMap.Get(); map && map->GetPlayerSectorIndex() != m_playerSectorIndex)
    {
        m_playerSectorIndex = map->GetPlayerSectorIndex();
        PlaceProps(m_playerSectorIndex);
    }
}

void BattleControl::LateUpdate()
{
    GUI3dMaster* master = m_guiMaster.Get();
    if (m_isBattleActive || !master) return;
    Scene& scene = GetScene();
    SceneObject* pressed = master->GetClickedButton();
    if (pressed && pressed->GetName() == c_playerSoldierNames)
        m_dragDropSoldier = pressed->GetHandle();
    else if (scene.Input().GetButtonUp(0))
    {
        m_dragDropSoldier.Reset();
        m_mousePos = {0, 0, 0};
    }
    SceneObject* soldier = m_dragDropSoldier.Get();
    if (!soldier) return;
    const Vec3 previous = m_mousePos;
    m_mousePos = scene.Input().GetPointerPosition();
    if (previous == Vec3(0, 0, 0)) return;
    Camera* cam = scene.GetMainCamera();
    if (!cam) return;
    const Vec3 p = cam->ScreenToWorldPoint({m_mousePos.x, m_mousePos.y, 0});
    soldier->SetPosition({std::clamp(p.x, m_leftMinSpawn.x, m_leftMaxSpawn.x),
                          std::clamp(p.y - m_dragHeightOffset, m_leftMinSpawn.y, m_leftMaxSpawn.y), 0});
}

int BattleControl::GetAliveSoldiersCount() const
{
    if (!m_soldierDefs) return 0;
    return static_cast<int>(std::count_if(m_soldierDefs->begin(), m_soldierDefs->end(),
                                          [](const std::shared_ptr<SoldierDef>& s) { return s->m_hp > 0; }));
}

void BattleControl::EndBattle()
{
    m_isBattleActive = false;
    if (!m_chars || m_chars->empty()) return;
    // The lifetime counters of the whole write-back reach the disk in one write.
    const Prefs::Batch counters;
    LoadSaveGame* stats = m_loadSave.Get();
    GameLoop* loop = m_gameLoop.Get();

    float remainingLeft = 0, remainingRight = 0;
    for (const Handle<CharacterControl>& h : *m_chars)
    {
        CharacterControl* c = h.Get();
        if (!c) continue;
        (c->m_teamLeft ? remainingLeft : remainingRight) += c->m_healthPoints;
        if (!m_soldierDefs) continue;
        auto it = std::find_if(m_soldierDefs->begin(), m_soldierDefs->end(),
                               [&](const std::shared_ptr<SoldierDef>& s) { return s->m_name == c->m_soldierName; });
        if (it == m_soldierDefs->end()) continue;
        const int j = static_cast<int>(it - m_soldierDefs->begin());
        SoldierDef& record = **it;
        if (stats) stats->AddAllTimeKills(c->m_kills);
        record.m_kills += c->m_kills;
        record.m_battles += 1;
        record.m_hp = static_cast<int>(std::clamp(c->m_healthPoints, 0.0f, 100.0f));
        if (record.m_hp != 0) continue;
        // The draw comes first, whatever the count says.
        const float x = Random::Range(0.0f, 1.0f);
        if (x < 0.5f || GetAliveSoldiersCount() == 0)
        {
            const int hp = Random::Range(1, 10);
            record.m_hp = hp;
        }
        else
        {
            if (stats) stats->AddAllTimeDeaths(1);
            if (loop) loop->RemoveItemsFromPlayer(j);
            m_soldierDiedDefs.push_back(*it);
        }
    }
    m_damageDoneByPlayer = m_startHpEnemy - remainingRight;
    m_damageDoneByEnemy = m_startHpPlayer - remainingLeft;
    for (const Handle<CharacterControl>& h : *m_chars)
        if (CharacterControl* c = h.Get()) GetScene().Destroy(&c->GetObject());
}

void BattleControl::DisplayAnimatedMessage(const std::string& a_msg)
{
    const SceneObject* templ = m_messageTemplate.Get();
    if (!templ) return;
    SceneObject* copy = GetScene().Instantiate(*templ);
    copy->SetActive(true);
    copy->SetPosition(c_messagePos);
    if (AnimatedMessage* msg = copy->GetComponent<AnimatedMessage>())
    {
        msg->m_message = a_msg;
        msg->m_idleDuration = 5;
        msg->m_targetScale = 0.1f;
    }
}

std::string BattleControl::GetPhase() const
{
    if (m_isBattleActive) return m_endBattleTime == 0 ? "fighting" : "ending";
    return GetSetUpFighters().empty() ? "idle" : "formation";
}
