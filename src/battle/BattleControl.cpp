/*
 * Runs one fight from set-up to result. InitBattlefield copies fighters from templates and lets
 * the player arrange the left team by drag or formation button, StartBattle freezes that
 * arrangement and hands the fighters a shared list, and Update watches the health of both teams
 * until one has nobody standing. After a short delay EndBattle writes the outcome into the soldier
 * records and removes the fighters. Those records are shared with the caller of InitBattlefield
 * and outlive the fighter objects, so the places of one fight can be found again in the next. The
 * battle flag and the end time together decide which of these stages is running.
 */
#include "battle/BattleControl.h"

#include <algorithm>
#include <cmath>

#include "battle/CharAnim.h"
#include "battle/FighterMarker.h"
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

// The formation's own motion and drawing, seconds of frame time and world units.
constexpr float c_dropGlideSeconds = 0.2f; // a drop outside the rectangle slides back onto its edge
constexpr float c_dragSlack = 0.6f;        // how far past the rectangle a soldier follows the finger
constexpr float c_areaFadeSeconds = 0.4f;  // the drawn area fades out after a drag
const Color c_areaColor{0.45f, 0.75f, 1.0f, 1.0f};
const Color c_areaOutsideColor{1.0f, 0.5f, 0.4f, 1.0f};

// Zero is a valid sprite number, so a negative projectileSpriteId marks a weapon without a
// projectile. A fighter with no weapon or no CharacterControl counts as not ranged.
bool IsRangedFighter(const SceneObject& a_soldier)
{
    const CharacterControl* c = a_soldier.GetComponent<CharacterControl>();
    return c && c->GetWeapon() && c->GetWeapon()->projectileSpriteId >= 0;
}

Vec2 Flat(const Vec3& a_pos)
{
    return {a_pos.x, a_pos.y};
}
} // namespace

// The handles are looked up once here and tested at each use, so a scene without one of these
// components just goes without its part, such as sound or map props.
void BattleControl::Start()
{
    Scene& scene = GetScene();
    m_guiMaster = scene.FindComponentHandle<GUI3dMaster>();
    m_audioBox = scene.FindComponentHandle<AudioBox>();
    m_guiMap = scene.FindComponentHandle<GUIMap>();
    m_gameLoop = scene.FindComponentHandle<GameLoop>();
    m_loadSave = scene.FindComponentHandle<LoadSaveGame>();
}

// x and y are drawn in separate statements because C++ leaves the order of function arguments
// open, and the order of draws must stay fixed. The copy becomes a child of this object, which is
// how GetSetUpFighters finds it later.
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

// Keeps the caller's list rather than a copy, so EndBattle changes the very same records. A null
// list gives a field with enemies but no player soldiers.
void BattleControl::InitBattlefield(std::shared_ptr<SoldierList> a_soldiers, int a_enemyCount)
{
    m_soldierDefs = std::move(a_soldiers);
    m_soldierDiedDefs.clear();
    const SceneObject* soldierTemplate = m_soldierTemplate.Get();
    const SceneObject* enemyTemplate = m_enemyTemplate.Get();

    if (m_soldierDefs && soldierTemplate)
        for (const std::shared_ptr<SoldierDef>& record : *m_soldierDefs)
        {
            // A soldier without health stays in the list but gets no fighter.
            if (record->m_hp <= 0) continue;
            SceneObject* copy = SpawnFighter(*soldierTemplate, m_leftMinSpawn, m_leftMaxSpawn);
            // FormationDrag recognises a draggable soldier by this name; enemies are not given it
            // here.
            copy->SetName(c_playerSoldierNames);
            if (CharAnim* anim = copy->GetComponent<CharAnim>()) anim->SetLookAndItems(record);
            m_setUp.push_back({copy->GetHandle(), record});
        }
    // The drawn places replace the spawn draws, which are made all the same.
    ArrangeSetUp();

    if (enemyTemplate)
        for (int i = 0; i < a_enemyCount; ++i)
        {
            SceneObject* copy = SpawnFighter(*enemyTemplate, m_rightMinSpawn, m_rightMaxSpawn);
            // Drawn for a boss as well, though unused there, so the number of draws per enemy does
            // not depend on which ones are bosses.
            const int r = Random::Range(-1, 2);
            std::shared_ptr<SoldierDef> record;
            // The ninth and the seventeenth enemy are bosses: 8 enemies bring none, 9 bring one
            // and 17 bring two.
            const bool boss = i == 8 || i == 16;
            if (boss)
            {
                record = Soldiers::GetEndBossDef();
                copy->SetLocalScale({c_endBossScale, c_endBossScale, c_endBossScale});
            }
            else
                record = Soldiers::GetEnemyDef(a_enemyCount + r);
            if (CharAnim* anim = copy->GetComponent<CharAnim>()) anim->SetLookAndItems(record);
            if (FighterMarker* marker = copy->GetComponent<FighterMarker>(); marker && boss)
                marker->MakeBoss(LNG::Get("END_BOSS"));
        }

    // Comes last because it reseeds the random generator; placed earlier, it would change the
    // draws for the fighters.
    if (GUIMap* map = m_guiMap.Get()) PlaceProps(map->GetSelectedSectorIndex());
}

// Seeds the generator with the sector number, so that a sector shows the same props in the same
// places on each visit.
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
            // A hidden prop takes one draw and a shown one takes more, so the layout of a sector
            // also depends on the order of the children: moving or adding one changes those after
            // it.
            const int r = Random::Range(0, 2);
            prop->SetActive(r == 0);
            if (r != 0) continue;
            const int side = Random::Range(0, 2);
            const float x = side == 1 ? Random::Range(m_rightMinSpawn.x, m_rightMaxSpawn.x)
                                      : Random::Range(m_leftMinSpawn.x, m_leftMaxSpawn.x);
            const float y = Random::Range(m_leftMinSpawn.y, m_leftMaxSpawn.y);
            prop->SetPosition({x, y, 0});
            // Props lower on the field get a higher order: y 2 gives 800 and y -3 gives 1300. This
            // holds for y below 10, beyond which fabs turns the order round.
            if (SpriteView* view = prop->GetComponent<SpriteView>())
                view->m_sortingOrder = static_cast<int>(std::fabs(y * 100 - 1000));
        }
    if (loop) loop->InitRandom(-1);
}

// Finds the fighters of both teams as children of this object, with no list of its own to keep up
// to date.
std::vector<CharacterControl*> BattleControl::GetSetUpFighters() const
{
    std::vector<CharacterControl*> out;
    GetObject().GetComponentsInChildren<CharacterControl>(out);
    return out;
}

// Glides are finished first so that KeepFormation stores the places the soldiers were heading for,
// not points halfway. The formation is kept before any fighter is started. With no fighters on the
// field the start health stays 0 and no battle begins.
void BattleControl::StartBattle()
{
    FinishGlides();
    KeepFormation();
    m_startHpPlayer = 0;
    m_startHpEnemy = 0;
    std::vector<CharacterControl*> found = GetSetUpFighters();
    if (found.empty()) return;
    m_chars = std::make_shared<FighterList>();
    for (CharacterControl* c : found) m_chars->push_back(c->GetObject().GetComponentHandle<CharacterControl>());
    // A second loop, so that the shared list is complete before the first fighter receives it. The
    // number passed along is the fighter's own index in that list.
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
    // An end time of 0 means the fight is still undecided; any other value is the moment of the
    // write-back.
    if (m_isBattleActive && m_endBattleTime == 0)
    {
        // A fighter stands as long as its health is not 0; one whose object is gone is not
        // counted.
        int left = 0, right = 0;
        if (m_chars)
            for (const Handle<CharacterControl>& h : *m_chars)
                if (const CharacterControl* c = h.Get(); c && c->m_healthPoints != 0) ++(c->m_teamLeft ? left : right);
        if (left == 0 || right == 0)
        {
            // Decided at second 20, the fight is written back in the first frame after second 23.
            // If both teams fall in the same frame, left is 0 and the battle counts as lost.
            m_endBattleTime = now + c_writeBackDelay;
            m_isBattleWon = left > 0;
            DisplayAnimatedMessage(LNG::Get(m_isBattleWon ? "YOU_WON" : "YOU_LOST"));
            if (AudioBox* box = m_audioBox.Get()) box->Play(m_isBattleWon ? "win" : "lose", 1);
        }
    }
    else if (m_isBattleActive && m_endBattleTime < now)
    {
        EndBattle();
        // Back to 0 for the next fight, which would otherwise skip the counting and be written
        // back at once.
        m_endBattleTime = 0;
    }
    if (!m_isBattleActive) StepGlides(GetScene().GetTime().deltaTime);

    // Remembering the sector makes this happen once per move of the player, not in each frame.
    if (GUIMap* map = m_guiMap.Get(); map && map->GetPlayerSectorIndex() != m_playerSectorIndex)
    {
        m_playerSectorIndex = map->GetPlayerSectorIndex();
        PlaceProps(m_playerSectorIndex);
    }
}

void BattleControl::LateUpdate()
{
    // The drag goes first, so the area is coloured by where the soldier stands in this frame and
    // sees a glide that a drop has just begun.
    FormationDrag();
    ShowFormationArea(GetScene().GetTime().deltaTime);
}

// A press on a soldier stores its handle, and the drag then lives on that handle until the button
// is released. A zero m_mousePos means that no pointer position has been taken yet for this drag.
void BattleControl::FormationDrag()
{
    GUI3dMaster* master = m_guiMaster.Get();
    if (m_isBattleActive || !master) return;
    Scene& scene = GetScene();
    SceneObject* pressed = master->GetClickedButton();
    if (pressed && pressed->GetName() == c_playerSoldierNames)
    {
        m_dragDropSoldier = pressed->GetHandle();
        // A soldier caught while gliding stays where the finger holds it.
        m_glides.erase(std::remove_if(m_glides.begin(), m_glides.end(),
                                      [&](const Glide& g) { return g.object.Get() == pressed; }),
                       m_glides.end());
    }
    else if (scene.Input().GetButtonUp(0))
    {
        // Must run before the handle is reset. A release with nothing dragged passes null, which
        // DropSoldier ignores.
        DropSoldier(m_dragDropSoldier.Get());
        m_dragDropSoldier.Reset();
        m_mousePos = {0, 0, 0};
    }
    SceneObject* soldier = m_dragDropSoldier.Get();
    if (!soldier) return;
    // The first frame of a drag only records the pointer; the soldier moves from the second frame
    // on.
    const Vec3 previous = m_mousePos;
    m_mousePos = scene.Input().GetPointerPosition();
    if (previous == Vec3(0, 0, 0)) return;
    Camera* cam = scene.GetMainCamera();
    if (!cam) return;
    // With the left edge at x -5, a finger at -7 holds the soldier at -5.6, and letting go slides
    // it back to -5.
    const Vec3 p = cam->ScreenToWorldPoint({m_mousePos.x, m_mousePos.y, 0});
    // The soldier follows the finger a little past the rectangle; the drop brings it back.
    const Vec2 at = FormationLayout::Clamp({p.x, p.y - m_dragHeightOffset},
                                           {m_leftMinSpawn.x - c_dragSlack, m_leftMinSpawn.y - c_dragSlack},
                                           {m_leftMaxSpawn.x + c_dragSlack, m_leftMaxSpawn.y + c_dragSlack});
    soldier->SetPosition({at.x, at.y, 0});
}

// --- formation -------------------------------------------------------------------------------
std::vector<BattleControl::SetUpSoldier> BattleControl::LivingSetUp() const
{
    // Entries whose object or record is gone are left out, so callers use both without testing
    // them again. The order of m_setUp is kept, and callers pair the result by index with their
    // own lists.
    std::vector<SetUpSoldier> out;
    for (const SetUpSoldier& s : m_setUp)
        if (s.object.Get() && !s.record.expired()) out.push_back(s);
    return out;
}

// Soldiers, ranged flags, places and kept flags all share one index. Nothing moves until the last
// loop, after each place is settled.
void BattleControl::ArrangeSetUp()
{
    const std::vector<SetUpSoldier> soldiers = LivingSetUp();
    std::vector<bool> ranged;
    for (const SetUpSoldier& s : soldiers)
        ranged.push_back(IsRangedFighter(*s.object.Get()));
    std::vector<Vec2> places =
        FormationLayout::Arrange(eFormation::eSpread, ranged, m_leftMinSpawn, m_leftMaxSpawn);

    // Soldiers who stood in the last fight take their places again; the others keep their rows
    // unless a kept place is in the way, and then take the nearest free point of the area's grid.
    std::vector<bool> kept(soldiers.size(), false);
    // Matches by record, not by fighter, since the fighters are new in each battle. A kept record
    // that has expired locks to null and cannot match, because LivingSetUp returns living records.
    for (size_t i = 0; i < soldiers.size(); ++i)
        for (const KeptPlace& k : m_keptFormation)
            if (k.record.lock() == soldiers[i].record.lock())
            {
                places[i] = FormationLayout::Clamp(k.pos, m_leftMinSpawn, m_leftMaxSpawn);
                kept[i] = true;
                break;
            }
    if (std::find(kept.begin(), kept.end(), true) != kept.end())
    {
        // The kept places are gathered before anyone else is placed, so they win even over
        // soldiers earlier in the list.
        std::vector<Vec2> taken;
        for (size_t i = 0; i < soldiers.size(); ++i)
            if (kept[i]) taken.push_back(places[i]);
        const std::vector<Vec2> grid = FormationLayout::Grid(m_leftMinSpawn, m_leftMaxSpawn);
        auto isFree = [&](const Vec2& a_at)
        {
            return std::none_of(taken.begin(), taken.end(),
                                [&](const Vec2& t) { return FormationLayout::Overlaps(t, a_at); });
        };
        for (size_t i = 0; i < soldiers.size(); ++i)
        {
            if (kept[i]) continue;
            if (!isFree(places[i]))
            {
                // The free point nearest to its own row place.
                const Vec2 own = places[i];
                // A negative best means nothing found yet. Squared distances are enough to
                // compare: from (1, 1), a free point at (2, 2) with 2 beats one at (1, 3) with 4,
                // and on a tie the earlier grid point stays. If no point is free, the soldier
                // keeps its row place despite the overlap.
                float best = -1;
                for (const Vec2& g : grid)
                {
                    const float d = (g.x - own.x) * (g.x - own.x) + (g.y - own.y) * (g.y - own.y);
                    if (isFree(g) && (best < 0 || d < best))
                    {
                        best = d;
                        places[i] = g;
                    }
                }
            }
            // Blocks this place for the soldiers that follow, so the list order decides who
            // chooses first.
            taken.push_back(places[i]);
        }
    }
    for (size_t i = 0; i < soldiers.size(); ++i)
        soldiers[i].object.Get()->SetPosition({places[i].x, places[i].y, 0});
}

void BattleControl::BtnFormationLine()
{
    if (AudioBox* box = m_audioBox.Get()) box->Play("click", 0.5f);
    ApplyFormation(eFormation::eLine);
}

void BattleControl::BtnFormationWedge()
{
    if (AudioBox* box = m_audioBox.Get()) box->Play("click", 0.5f);
    ApplyFormation(eFormation::eWedge);
}

// Ignores kept places and sends everyone to the pure formation. During a battle it does nothing,
// though the buttons still click.
void BattleControl::ApplyFormation(eFormation a_kind)
{
    if (m_isBattleActive) return;
    const std::vector<SetUpSoldier> soldiers = LivingSetUp();
    std::vector<bool> ranged;
    for (const SetUpSoldier& s : soldiers)
        ranged.push_back(IsRangedFighter(*s.object.Get()));
    const std::vector<Vec2> places = FormationLayout::Arrange(a_kind, ranged, m_leftMinSpawn, m_leftMaxSpawn);
    // Ends a running drag, which would otherwise pull its soldier back to the finger against the
    // glide.
    m_dragDropSoldier.Reset();
    m_mousePos = {0, 0, 0};
    for (size_t i = 0; i < soldiers.size(); ++i)
        GlideTo(*soldiers[i].object.Get(), places[i]);
}

std::vector<std::pair<std::shared_ptr<SoldierDef>, Vec2>> BattleControl::GetKeptFormation() const
{
    std::vector<std::pair<std::shared_ptr<SoldierDef>, Vec2>> out;
    for (const KeptPlace& k : m_keptFormation)
        if (std::shared_ptr<SoldierDef> record = k.record.lock()) out.emplace_back(record, k.pos);
    return out;
}

// A soldier has one glide at most, as two would both write its position. The new one starts from
// where the soldier stands now, even in the middle of an old glide.
void BattleControl::GlideTo(SceneObject& a_soldier, const Vec2& a_to)
{
    m_glides.erase(std::remove_if(m_glides.begin(), m_glides.end(),
                                  [&](const Glide& g) { return g.object.Get() == &a_soldier; }),
                   m_glides.end());
    m_glides.push_back({a_soldier.GetHandle(), Flat(a_soldier.GetPosition()), a_to, 0});
}

void BattleControl::StepGlides(float a_dt)
{
    for (Glide& g : m_glides)
    {
        SceneObject* soldier = g.object.Get();
        if (!soldier) continue;
        // A frame of 0.05 s brings progress to 0.25 and ease to 1 - 0.75 * 0.75 = 0.4375, so
        // nearly half the way is done in the first quarter of the time.
        g.progress = std::min(1.0f, g.progress + a_dt / c_dropGlideSeconds);
        const float ease = 1 - (1 - g.progress) * (1 - g.progress); // fast start, soft landing
        soldier->SetPosition(
            {g.from.x + (g.to.x - g.from.x) * ease, g.from.y + (g.to.y - g.from.y) * ease, 0});
    }
    m_glides.erase(std::remove_if(m_glides.begin(), m_glides.end(),
                                  [](const Glide& g) { return !g.object.Get() || g.progress >= 1; }),
                   m_glides.end());
}

void BattleControl::FinishGlides()
{
    for (Glide& g : m_glides)
        if (SceneObject* soldier = g.object.Get()) soldier->SetPosition({g.to.x, g.to.y, 0});
    m_glides.clear();
}

void BattleControl::KeepFormation()
{
    // Returning before the clear keeps the previous formation when a battle starts without newly
    // set-up soldiers.
    if (m_setUp.empty()) return;
    m_keptFormation.clear();
    for (const SetUpSoldier& s : LivingSetUp())
        m_keptFormation.push_back({s.record, Flat(s.object.Get()->GetPosition())});
    // The set-up list serves one fight; the next InitBattlefield fills it again.
    m_setUp.clear();
}

void BattleControl::DropSoldier(SceneObject* a_soldier)
{
    if (!a_soldier) return;
    const Vec2 at = Flat(a_soldier->GetPosition());
    const Vec2 inside = FormationLayout::Clamp(at, m_leftMinSpawn, m_leftMaxSpawn);
    // Inside the rectangle Clamp changes nothing, so the exact comparison is enough and the
    // soldier stays where it was dropped.
    if (inside.x != at.x || inside.y != at.y) GlideTo(*a_soldier, inside);
}

void BattleControl::ShowFormationArea(float a_dt)
{
    SpriteView* area = m_formationArea.Get();
    if (!area) return;
    const SceneObject* dragged = m_isBattleActive ? nullptr : m_dragDropSoldier.Get();
    const bool moving = !m_isBattleActive && (dragged || !m_glides.empty());
    // Full at once while a soldier is dragged or glides, then down by a quarter per 0.1 s. A
    // battle start ends the moving state too, so the area fades out into the fight.
    m_areaAlpha = moving ? 1.0f : std::max(0.0f, m_areaAlpha - a_dt / c_areaFadeSeconds);
    area->GetObject().SetActive(m_areaAlpha > 0);
    bool outside = false;
    if (dragged)
    {
        const Vec2 at = Flat(dragged->GetPosition());
        const Vec2 inside = FormationLayout::Clamp(at, m_leftMinSpawn, m_leftMaxSpawn);
        outside = inside.x != at.x || inside.y != at.y;
    }
    Color c = outside ? c_areaOutsideColor : c_areaColor;
    c.a *= m_areaAlpha;
    area->m_color = c;
}

// Counts records, not fighters, so health lost in a running fight shows here only after EndBattle
// has written it back.
int BattleControl::GetAliveSoldiersCount() const
{
    if (!m_soldierDefs) return 0;
    return static_cast<int>(std::count_if(m_soldierDefs->begin(), m_soldierDefs->end(),
                                          [](const std::shared_ptr<SoldierDef>& s) { return s->m_hp > 0; }));
}

void BattleControl::EndBattle()
{
    // Cleared before the early return, so the battle ends even with an empty fighter list.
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
        // Fighter and record are joined by name, so names must be unique within the list. An enemy
        // finds no record and is skipped, but its health has already been added to the sum above.
        auto it =
            std::find_if(m_soldierDefs->begin(), m_soldierDefs->end(),
                         [&](const std::shared_ptr<SoldierDef>& s) { return s->m_name == c->m_soldierName; });
        if (it == m_soldierDefs->end()) continue;
        const int j = static_cast<int>(it - m_soldierDefs->begin());
        SoldierDef& record = **it;
        if (stats) stats->AddAllTimeKills(c->m_kills);
        record.m_kills += c->m_kills;
        record.m_battles += 1;
        // The cast drops the fraction: 62.7 is stored as 62, and 0.4 becomes 0 and goes on to the
        // draw for the fallen.
        record.m_hp = static_cast<int>(std::clamp(c->m_healthPoints, 0.0f, 100.0f));
        if (record.m_hp != 0) continue;
        // The draw comes first, whatever the count says.
        const float x = Random::Range(0.0f, 1.0f);
        // A fallen soldier survives on a draw below 0.5, or when no record has health left. If two
        // soldiers both fall and both draw 0.8, the first dies because the second record still
        // holds its old health; the second then finds a count of 0 and lives.
        if (x < 0.5f || GetAliveSoldiersCount() == 0)
        {
            const int hp = Random::Range(1, 10);
            record.m_hp = hp;
        }
        else
        {
            if (stats) stats->AddAllTimeDeaths(1);
            if (loop) loop->RemoveItemsFromPlayer(j);
            // The record also stays in m_soldierDefs, so this loop does not shift the indexes it
            // passes on.
            m_soldierDiedDefs.push_back(*it);
        }
    }
    // Damage is the health missing since StartBattle: 300 at the start and 40 left make 260.
    m_damageDoneByPlayer = m_startHpEnemy - remainingRight;
    m_damageDoneByEnemy = m_startHpPlayer - remainingLeft;
    // A separate loop, after the health, kills and names have been read from the fighters.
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

// "ending" covers the delay between the decision and the write-back. Outside a battle, fighters on
// the field of either team mean "formation".
std::string BattleControl::GetPhase() const
{
    if (m_isBattleActive) return m_endBattleTime == 0 ? "fighting" : "ending";
    return GetSetUpFighters().empty() ? "idle" : "formation";
}
