/*
 * Keeps the campaign's day, roster and stock of unused items, and applies the rules that change
 * them. Init either takes over a restored state or builds a new one, and both ways reseed Random
 * from the day and the list sizes. Soldiers and items are addressed by their position in
 * m_soldiers and m_unusedItems, and a stock position can shift when a stack runs out. Battles are
 * handed to BattleControl and watched from Update, while LootAndRecruit serves the rest. Start
 * must have run first, since battle and map are reached through the handles it finds.
 */
#include "campaign/GameLoop.h"

#include <algorithm>

#include "campaign/GUIMap.h"
#include "data/Items.h"
#include "data/Soldiers.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "presentation/AudioBox.h"

namespace
{
constexpr int c_hurtBelow = 70; // a soldier under 70 health counts as hurt
} // namespace

void GameLoop::Start()
{
    Scene& scene = GetScene();
    m_battleControl = scene.FindComponentHandle<BattleControl>();
    m_audioBox = scene.FindComponentHandle<AudioBox>();
    m_guiMap = scene.FindComponentHandle<GUIMap>();
}

void GameLoop::Update()
{
    BattleControl* battle = m_battleControl.Get();
    // The end of a battle is noticed by polling: the first frame in which BattleControl is gone or
    // no longer active clears the flag, so the list is updated once per battle.
    if (m_battleActive && (!battle || !battle->IsBattleActive()))
    {
        m_battleActive = false;
        UpdateSoldierList(false);
    }
}

// -1 asks for a seed made from the campaign state; any other value is used as it is. Day 3 with 5
// soldiers and 2 stacks gives 10 plus c_daySeedOffset, so the same state restored again starts the
// same run of random numbers.
void GameLoop::InitRandom(int a_customValue)
{
    int seed = a_customValue;
    if (a_customValue == -1)
    {
        const int roster = m_soldiers ? static_cast<int>(m_soldiers->size()) : 0;
        const int items = m_unusedItems ? static_cast<int>(m_unusedItems->size()) : 0; // entries, not copies
        seed = m_curDay + roster + items + c_daySeedOffset;
    }
    Random::InitState(seed);
}

void GameLoop::Init(int a_day, std::shared_ptr<SoldierList> a_soldiers,
                    std::shared_ptr<ItemList> a_unusedItems)
{
    m_curDay = a_day;
    Soldiers::Init();
    // Only day 0 with neither list counts as a new campaign. On a restore a missing list leaves
    // the present one in place, and the day does not advance.
    if (a_unusedItems || a_soldiers || m_curDay != 0)
    {
        if (a_soldiers) m_soldiers = std::move(a_soldiers);
        if (a_unusedItems) m_unusedItems = std::move(a_unusedItems);
        InitRandom(-1);
    }
    else
    {
        m_soldiers = std::make_shared<SoldierList>();
        m_unusedItems = std::make_shared<ItemList>();
        for (int i = 0; i < c_startSoldierCount; ++i)
            m_soldiers->push_back(Soldiers::GetSoldierDef(i));
        // Comes after the roster is filled because the seed counts it. It also raises the day, so
        // a new campaign begins on day 1.
        NewDay();
    }
    UpdateSoldierList(false);
}

int GameLoop::NewDay()
{
    // Raised before seeding, since the day is part of the seed.
    ++m_curDay;
    InitRandom(-1);
    if (GUIMap* map = m_guiMap.Get()) map->RecoverSectorChances();
    return m_curDay;
}

void GameLoop::HealSoldiers(int a_hp)
{
    // The fallen, at 0, are skipped, so healing cannot revive them. A soldier at 85 healed by 30
    // stops at 100.
    if (m_soldiers)
        for (auto& s : *m_soldiers)
            if (s->m_hp >= 1) s->m_hp = std::min(s->m_hp + a_hp, 100);
    UpdateSoldierList(false);
}

void GameLoop::InitBattle(MapSquareRef a_sector)
{
    m_battleSector = std::move(a_sector);
    if (BattleControl* battle = m_battleControl.Get())
        battle->InitBattlefield(m_soldiers, m_battleSector ? m_battleSector->m_enemyForce : 0);
}

void GameLoop::StartBattle()
{
    if (BattleControl* battle = m_battleControl.Get()) battle->StartBattle();
    m_battleActive = true;
}

// A roll runs from 0 to 99 and wins when below the chance: 30 wins on 0 to 29, 100 on every roll
// and 0 on none. Both rolls are drawn up front, so neither result changes how the other is drawn.
void GameLoop::LootAndRecruit(int a_lootChance, int a_recruitChance)
{
    const int lootRoll = Random::Range(0, 100);
    const int recruitRoll = Random::Range(0, 100);
    GUIMap* map = m_guiMap.Get();
    if (lootRoll < a_lootChance) m_newItem = AddRandomItemToInventory();
    // A recruit also needs the living squad to be smaller than the cleared sectors plus
    // c_recruitsAboveCleared; without a map the cleared count is 0.
    const int cleared = map ? map->GetClearedSectorCount() : 0;
    if (recruitRoll < a_recruitChance && GetAliveSoldierCount() < cleared + c_recruitsAboveCleared)
        m_newRecruit = AddRandomSoldier();
    UpdateSoldierList(false);
    // Runs whether or not anything was found, and acts on the squad's sector as the map knows it.
    if (map) map->ConsumeSector(map->GetPlayerSectorIndex());
}

std::shared_ptr<SoldierDef> GameLoop::AddRandomSoldier()
{
    // Only the living count towards this limit. The fallen stay in m_soldiers, so their names
    // remain taken below.
    if (GetAliveSoldierCount() > c_maxAliveSoldiers - 1) return nullptr;
    if (!m_soldiers) m_soldiers = std::make_shared<SoldierList>();
    if (static_cast<int>(m_soldiers->size()) >= Soldiers::GetSoldierDefCount())
    {
        std::shared_ptr<SoldierDef> r = Soldiers::CreateRandomSoldierDef();
        m_soldiers->push_back(r);
        return r;
    }
    // Ends because the roster is shorter than the list of definitions: with 10 distinctly named
    // definitions and 9 soldiers at least one name is free, and the draw repeats until it hits
    // one.
    for (;;)
    {
        std::shared_ptr<SoldierDef> r = Soldiers::GetRandomSoldierDef();
        const bool taken =
            std::any_of(m_soldiers->begin(), m_soldiers->end(),
                        [&](const std::shared_ptr<SoldierDef>& s) { return s->m_name == r->m_name; });
        if (taken) continue;
        m_soldiers->push_back(r);
        return r;
    }
}

std::shared_ptr<ItemDef> GameLoop::AddRandomItemToInventory()
{
    std::shared_ptr<ItemDef> d = Items::GetRandomItemDef();
    AddItemToInventory(d->type, d->spriteId);
    return d;
}

// A stack is identified by type and spriteId together, so a repeat raises its amount and a new
// kind is appended. Positions already in use therefore stay valid. If the lookup gives no
// definition, the stock is left as it was.
void GameLoop::AddItemToInventory(eItemType a_type, int a_index)
{
    std::shared_ptr<ItemDef> d = Items::GetItemDef(a_type, a_index);
    if (!d) return;
    if (!m_unusedItems) m_unusedItems = std::make_shared<ItemList>();
    for (auto& e : *m_unusedItems)
    {
        if (e->type == a_type && e->spriteId == a_index)
        {
            e->amount += 1;
            return;
        }
    }
    d->amount = 1;
    m_unusedItems->push_back(d);
}

void GameLoop::RemoveItemFromInventory(int a_index)
{
    if (!m_unusedItems || a_index < 0 || a_index >= static_cast<int>(m_unusedItems->size()))
    {
        Log::Info("tried to remove item from inventory that wasn't there, index: " + std::to_string(a_index));
        return;
    }
    auto& e = (*m_unusedItems)[a_index];
    e->amount -= 1;
    // Erasing the last copy moves every later stack down by one, so positions read before this
    // call may be stale.
    if (e->amount <= 0) m_unusedItems->erase(m_unusedItems->begin() + a_index);
}

// Returns a pointer into the soldier itself, so writing through it changes the gear worn. Types
// without a slot give null, which callers must check.
int32_t* GameLoop::SlotFor(SoldierDef& a_soldier, eItemType a_type)
{
    switch (a_type)
    {
    case eWeapon:
        return &a_soldier.m_weaponId;
    case eShield:
        return &a_soldier.m_shieldId;
    case eHelmet:
        return &a_soldier.m_helmetId;
    default:
        return nullptr;
    }
}

void GameLoop::AssignItemToPlayer(int a_soldierIndex, int a_itemIndex)
{
    if (!m_soldiers || !m_unusedItems || a_soldierIndex < 0 || a_itemIndex < 0 ||
        a_soldierIndex >= static_cast<int>(m_soldiers->size()) ||
        a_itemIndex >= static_cast<int>(m_unusedItems->size()))
        return;
    // Holds its own reference, because the calls below may reallocate the list or erase this
    // entry. With helmet 2 worn and a single helmet 5 in stock, the stock goes from 5 to 5 and 2,
    // then to 2 alone.
    std::shared_ptr<ItemDef> e = (*m_unusedItems)[a_itemIndex];
    SoldierDef& s = *(*m_soldiers)[a_soldierIndex];
    // The fallen gave their gear back to the stock; an item put on one would never come back.
    if (s.m_hp == 0) return;
    int32_t* slot = SlotFor(s, e->type);
    if (!slot) return;
    // The worn item goes back first: it raises a count or appends, so a_itemIndex still holds e.
    AddItemToInventory(e->type, *slot);
    *slot = e->spriteId;
    RemoveItemFromInventory(a_itemIndex);
}

void GameLoop::RemoveItemFromPlayer(int a_soldierIndex, eItemType a_itemType)
{
    if (!m_soldiers || a_soldierIndex < 0 || a_soldierIndex >= static_cast<int>(m_soldiers->size())) return;
    SoldierDef& s = *(*m_soldiers)[a_soldierIndex];
    int32_t* slot = SlotFor(s, a_itemType);
    if (!slot) return;
    // The slot still has to hold the item's id here; it is set to -1, meaning empty, only
    // afterwards.
    AddItemToInventory(a_itemType, *slot);
    *slot = -1;
}

void GameLoop::RemoveItemsFromPlayer(int a_soldierIndex)
{
    RemoveItemFromPlayer(a_soldierIndex, eHelmet);
    RemoveItemFromPlayer(a_soldierIndex, eShield);
    RemoveItemFromPlayer(a_soldierIndex, eWeapon);
}

// Treats 0 as the mark of the fallen, while HealSoldiers and GetHurtSoldierCount test for at least
// 1. The counts agree as long as health is not stored below 0.
int GameLoop::GetAliveSoldierCount() const
{
    if (!m_soldiers) return 0;
    return static_cast<int>(std::count_if(m_soldiers->begin(), m_soldiers->end(),
                                          [](const std::shared_ptr<SoldierDef>& s) { return s->m_hp != 0; }));
}

// Counts health from 1 to 69; the fallen are left out.
int GameLoop::GetHurtSoldierCount() const
{
    if (!m_soldiers) return 0;
    return static_cast<int>(std::count_if(m_soldiers->begin(), m_soldiers->end(),
                                          [](const std::shared_ptr<SoldierDef>& s)
                                          { return s->m_hp >= 1 && s->m_hp < c_hurtBelow; }));
}

// Also returns 0 when nobody is alive or there is no roster, so the result alone does not prove
// that soldier 0 is living.
int GameLoop::GetFirstAliveSoldierIndex() const
{
    if (!m_soldiers) return 0;
    for (size_t i = 0; i < m_soldiers->size(); ++i)
        if ((*m_soldiers)[i]->m_hp > 0) return static_cast<int>(i);
    return 0;
}

// Gives out the roster's own entry, not a copy, so changes made through it are changes to the
// squad. An index out of range gives null.
std::shared_ptr<SoldierDef> GameLoop::GetSoldier(int a_index) const
{
    if (!m_soldiers || a_index < 0 || a_index >= static_cast<int>(m_soldiers->size())) return nullptr;
    return (*m_soldiers)[a_index];
}
