// The rank aggregate held in memory: the same (node, count) rows a store keeps in its rank_tree
// table, in an open-addressing hash table, so a rank is a few dozen memory reads instead of a
// database query. Not safe for concurrent use on its own: the owner locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ResultStore.h"

class RankCounts
{
public:
    RankCounts();

    // Adds a_n to the count of a_node (a node of RankTree, c_totalNode included).
    void AddToNode(std::int64_t a_node, std::int64_t a_n);
    std::int64_t GetNode(std::int64_t a_node) const;
    // Counts one more result with key a_key (RankTree::KeyOf).
    void Insert(std::int64_t a_key);
    // Rank and count of a result with key a_key among the counted ones.
    RankAnswer RankOf(std::int64_t a_key) const;
    // Nodes with a count.
    std::size_t GetNodeCount() const { return m_used; }

private:
    struct Slot
    {
        std::int64_t node;
        std::int64_t n;
    };
    static constexpr std::int64_t c_empty = -1;

    std::size_t SlotOf(std::int64_t a_node) const;
    void Grow();

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    int m_shift = 0;
};
