/*
 * Keeps the node counts in a linearly probed table with a power-of-two size: inserts add to the
 * nodes RankTree lists for a key, and ranks sum the nodes it lists for a prefix.
 */
#include "RankCounts.h"

#include "RankTree.h"

namespace
{
constexpr int c_initialBits = 10;
}

RankCounts::RankCounts()
    : m_slots(std::size_t{1} << c_initialBits, Slot{c_empty, 0}), m_shift(64 - c_initialBits)
{
}

std::size_t RankCounts::SlotOf(std::int64_t a_node) const
{
    // Fibonacci hashing: neighbouring nodes land far apart.
    const std::uint64_t mask = m_slots.size() - 1;
    // The product's top bits choose the slot: with 1024 slots m_shift is 54, which leaves 10 bits.
    std::size_t slot =
        static_cast<std::size_t>((static_cast<std::uint64_t>(a_node) * 0x9E3779B97F4A7C15ULL) >> m_shift);
    // Ends because AddToNode keeps at least half the slots empty.
    while (m_slots[slot].node != c_empty && m_slots[slot].node != a_node)
        slot = (slot + 1) & mask;
    return slot;
}

void RankCounts::Grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{c_empty, 0});
    old.swap(m_slots);
    // Must change together with the table size before SlotOf places the old entries again.
    --m_shift;
    for (const Slot& slot : old)
        if (slot.node != c_empty) m_slots[SlotOf(slot.node)] = slot;
}

void RankCounts::AddToNode(std::int64_t a_node, std::int64_t a_n)
{
    // A node of -1 would look like c_empty.
    if (a_node < 0) return;
    // At most half full, so probes stay short.
    if ((m_used + 1) * 2 > m_slots.size()) Grow();
    Slot& slot = m_slots[SlotOf(a_node)];
    if (slot.node == c_empty)
    {
        slot.node = a_node;
        ++m_used;
    }
    slot.n += a_n;
}

std::int64_t RankCounts::GetNode(std::int64_t a_node) const
{
    if (a_node < 0) return 0;
    const Slot& slot = m_slots[SlotOf(a_node)];
    return slot.node == a_node ? slot.n : 0;
}

void RankCounts::Insert(std::int64_t a_key)
{
    for (std::int64_t node : RankTree::UpdateNodes(a_key))
        AddToNode(node, 1);
}

RankAnswer RankCounts::RankOf(std::int64_t a_key) const
{
    // Starts at 1, so three better results give rank 4 and equal results share a rank.
    RankAnswer answer{1, GetNode(RankTree::c_totalNode)};
    for (std::int64_t node : RankTree::PrefixNodes(a_key))
        answer.m_rank += GetNode(node);
    return answer;
}
