// The running campaign: day, roster, spare items, the scavenging hand-offs and the battle flag.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleControl.h"
#include "campaign/MapSquare.h"
#include "data/ItemDef.h"
#include "data/SoldierDef.h"
#include "platform/Component.h"
#include "platform/Handle.h"

class GUIMap;
class AudioBox;
class SceneObject;
class TextLabel;

using ItemList = std::vector<std::shared_ptr<ItemDef>>;

class GameLoop : public ComponentT<GameLoop>
{
public:
    static constexpr int c_startSoldierCount = 3;    // the squad of a new campaign
    static constexpr int c_maxAliveSoldiers = 24;    // recruiting stops here
    static constexpr int c_recruitsAboveCleared = 4; // recruits join while alive < cleared sectors + this
    static constexpr int c_daySeedOffset = 42;

    // Editor-set: the roster and inventory lists' pictures, templates and containers.
    std::vector<std::string> m_hpSprites;
    std::vector<std::string> m_starSprites;
    Handle<SceneObject> m_soldierRowTemplate;
    Handle<SceneObject> m_itemRowTemplate;
    Handle<SceneObject> m_inventoryItemsParent;
    Handle<TextLabel> m_soldierWindowCaption;
    // Editor-set: where rows go in their container. The defaults are two columns of twelve roster
    // rows and lines of six inventory cells; a phone layout shows one long column, paged.
    struct ListGrid
    {
        int perColumn; // rows (roster) or cells (inventory) before the next column or line
        float firstX, firstY;
        float stepX, stepY; // between columns (roster) or cells (inventory); between rows or lines
    };
    static constexpr ListGrid c_defaultRosterGrid{12, -64.8f, 41.1f, 26.6f, -4.95f};
    static constexpr ListGrid c_defaultInventoryGrid{6, -54.0f, -70.0f, 21.5f, -22.0f};
    ListGrid m_rosterGrid = c_defaultRosterGrid;
    ListGrid m_inventoryGrid = c_defaultInventoryGrid;

    void Start() override;
    void Update() override;

    // A new campaign (day 0, no lists) or a restored one (the lists are taken, not copied).
    void Init(int a_day, std::shared_ptr<SoldierList> a_soldiers, std::shared_ptr<ItemList> a_unusedItems);
    // Seeds the generator with the day seed (-1) or with a_customValue.
    void InitRandom(int a_customValue);
    int NewDay();
    void HealSoldiers(int a_hp);
    void InitBattle(MapSquareRef a_sector);
    void StartBattle();
    void LootAndRecruit(int a_lootChance, int a_recruitChance);
    std::shared_ptr<SoldierDef> AddRandomSoldier();
    std::shared_ptr<ItemDef> AddRandomItemToInventory();
    void AddItemToInventory(eItemType a_type, int a_index);
    void RemoveItemFromInventory(int a_index);
    void AssignItemToPlayer(int a_soldierIndex, int a_itemIndex);
    void RemoveItemFromPlayer(int a_soldierIndex, eItemType a_itemType);
    void RemoveItemsFromPlayer(int a_soldierIndex);
    // The lists on screen (GameLoopLists.cpp): the roster rows of the living (false) or the fallen
    // (true), the switch between them, the spare items of one kind, and one item row.
    void UpdateSoldierList(bool a_dead);
    void BtnDeadAliveSwitch();
    void UpdateInventory(eItemType a_type);
    SceneObject* SpawnItem(const std::shared_ptr<ItemDef>& a_item);

    int GetAliveSoldierCount() const;
    int GetHurtSoldierCount() const;
    int GetFirstAliveSoldierIndex() const;
    std::shared_ptr<SoldierDef> GetSoldier(int a_index) const;
    bool IsGameActive() const { return m_curDay > 0 || m_soldiers != nullptr; }
    const std::shared_ptr<SoldierList>& GetSoldiers() const { return m_soldiers; }
    const std::shared_ptr<ItemList>& GetUnusedItems() const { return m_unusedItems; }
    int GetDay() const { return m_curDay; }
    bool IsBattleActive() const { return m_battleActive; }
    BattleControl* GetBattleControl() const { return m_battleControl.Get(); }
    const std::shared_ptr<ItemDef>& GetNewItem() const { return m_newItem; }
    const std::shared_ptr<SoldierDef>& GetNewRecruit() const { return m_newRecruit; }
    void ResetNewItem() { m_newItem = nullptr; }
    void ResetNewRecruit() { m_newRecruit = nullptr; }
    eItemType GetCurInventoryType() const { return m_curInventoryType; }
    bool IsShowingDeadList() const { return m_showDeadList; }
    const MapSquareRef& GetBattleSector() const { return m_battleSector; }

private:
    // The slot of a soldier that holds items of a_type, or nullptr for eMAX.
    static int32_t* SlotFor(SoldierDef& a_soldier, eItemType a_type);

    int m_curDay = 0;
    Handle<BattleControl> m_battleControl;
    Handle<GUIMap> m_guiMap;
    Handle<AudioBox> m_audioBox;
    std::vector<Handle<SceneObject>> m_soldierList;
    std::shared_ptr<SoldierList> m_soldiers;
    std::vector<Handle<SceneObject>> m_unusedItemsList;
    std::shared_ptr<ItemList> m_unusedItems;
    bool m_battleActive = false;
    MapSquareRef m_battleSector;
    std::shared_ptr<ItemDef> m_newItem;
    std::shared_ptr<SoldierDef> m_newRecruit;
    eItemType m_curInventoryType = eMAX;
    bool m_showDeadList = false;
};
