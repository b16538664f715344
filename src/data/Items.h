// The fixed catalogue of the 32 items. Built on first use and then kept for the whole run; its
// records are handed out, never copied.
#pragma once

#include <memory>
#include <vector>

#include "data/ItemDef.h"

class Items
{
public:
    static constexpr int c_itemCount = 32;

    // Builds fresh records in table order, replacing the table; earlier holders keep theirs.
    static void Init();
    // The record of kind a_type with number a_id; nullptr when there is none (-1, past the
    // end of the kind, eMAX).
    static std::shared_ptr<ItemDef> GetItemDef(eItemType a_type, int a_id);
    // One draw over the whole table, every record equally likely.
    static std::shared_ptr<ItemDef> GetRandomItemDef();
    // The table in table order.
    static const std::vector<std::shared_ptr<ItemDef>>& GetAll();

private:
    static void BuildIfAbsent();

    static std::vector<std::shared_ptr<ItemDef>> m_itemDefs; // empty until built
};
