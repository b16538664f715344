// Group commit for the stores: the first poster commits; posts arriving meanwhile queue and go
// together into the next transaction, committed by the first of them. Every post returns only
// after the transaction that carried it has finished. Each waiting post sleeps on its own
// condition: a finished commit wakes the posts it carried and the one that leads the next batch,
// no other (waking every waiter for every batch cost a context switch per waiter and batch).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "ResultStore.h"

struct PendingPost
{
    RunResult result;
    std::int64_t key = -1;
    std::optional<RankAnswer> answer; // set by the commit; empty when it failed
    bool done = false;
    std::condition_variable wake; // this post's turn: its batch is durable, or it leads the next
};

class GroupCommit
{
public:
    // Stores a batch in one transaction and sets each post's answer.
    using Commit = std::function<void(const std::vector<PendingPost*>&)>;

    // a_result's answer once a commit carried it.
    std::optional<RankAnswer> Post(const RunResult& a_result, std::int64_t a_key, const Commit& a_commit);

    // Posts queued for the next commit, and how often a waiting post has woken so far (a woken
    // post either returns or commits; the benchmark and a test read it).
    std::size_t GetQueued();
    std::uint64_t GetWakeUps();

private:
    std::mutex m_mutex;
    std::vector<PendingPost*> m_pending;
    bool m_committing = false;
    std::uint64_t m_wakeUps = 0;
};
