// Group commit for the stores: the first poster commits; posts arriving meanwhile queue and go
// together into the next transaction, taken by whichever of them wakes first. Every post returns
// only after the transaction that carried it has finished.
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
};

class GroupCommit
{
public:
    // Stores a batch in one transaction and sets each post's answer.
    using Commit = std::function<void(const std::vector<PendingPost*>&)>;

    // a_result's answer once a commit carried it.
    std::optional<RankAnswer> Post(const RunResult& a_result, std::int64_t a_key, const Commit& a_commit);

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<PendingPost*> m_pending;
    bool m_committing = false;
};
