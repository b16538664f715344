#include "GroupCommit.h"

std::optional<RankAnswer> GroupCommit::Post(const RunResult& a_result, std::int64_t a_key,
                                            const Commit& a_commit)
{
    PendingPost post;
    post.result = a_result;
    post.key = a_key;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pending.push_back(&post);
    while (!post.done)
    {
        if (m_committing)
        {
            post.wake.wait(lock);
            ++m_wakeUps;
            continue;
        }
        m_committing = true;
        std::vector<PendingPost*> batch;
        batch.swap(m_pending);
        lock.unlock();
        a_commit(batch);
        lock.lock();
        m_committing = false;
        // Under the lock: a woken post returns and takes its condition with it.
        for (PendingPost* each : batch)
        {
            each->done = true;
            if (each != &post) each->wake.notify_one();
        }
        if (!m_pending.empty()) m_pending.front()->wake.notify_one();
    }
    return post.answer;
}

std::size_t GroupCommit::GetQueued()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size();
}

std::uint64_t GroupCommit::GetWakeUps()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wakeUps;
}
