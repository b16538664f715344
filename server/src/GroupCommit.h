// Group commit for the stores: a thread of its own commits the posts; posts that arrive while a
// commit is under way queue and go together into the next transaction (one sync for all). Each
// post is told its answer only once the transaction that carried it has finished: a poster that
// waits (Post) sleeps until then and is woken once, and one that does not (Submit) is called back
// from the committing thread. So a finished batch wakes only the posts it carried, and the event
// loops can post without a worker thread waiting for every post.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ResultStore.h"

struct PendingPost
{
    RunResult result;
    std::int64_t key = -1;
    std::optional<RankAnswer> answer; // set by the commit; empty when it failed
    ResultStore::PostDone done;
};

class GroupCommit
{
public:
    // Stores a batch in one transaction and sets each post's answer.
    using Commit = std::function<void(const std::vector<PendingPost*>&)>;

    explicit GroupCommit(Commit a_commit);
    // Stop().
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Queues a_result for the next commit; a_done runs on the committing thread once that commit
    // has finished. False (a_done dropped) after Stop().
    bool Submit(const RunResult& a_result, std::int64_t a_key, ResultStore::PostDone a_done);
    // a_result's answer once a commit carried it.
    std::optional<RankAnswer> Post(const RunResult& a_result, std::int64_t a_key);
    // Commits what is queued, then ends the committing thread. The store calls it before it takes
    // down what the commit uses.
    void Stop();

    // Posts queued for the next commit, and how often a poster that waits has woken so far (the
    // benchmark and a test read them).
    std::size_t GetQueued();
    std::uint64_t GetWakeUps();

private:
    void Run();

    const Commit m_commit;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::vector<std::unique_ptr<PendingPost>> m_pending;
    bool m_waiting = false; // the committer sleeps until a post comes
    bool m_stopping = false;
    std::atomic<std::uint64_t> m_wakeUps{0}; // counted without the committer's lock
    std::thread m_thread;
};
