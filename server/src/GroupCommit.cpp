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
            m_done.wait(lock);
            continue;
        }
        m_committing = true;
        std::vector<PendingPost*> batch;
        batch.swap(m_pending);
        lock.unlock();
        a_commit(batch);
        lock.lock();
        for (PendingPost* each : batch)
            each->done = true;
        m_committing = false;
        m_done.notify_all();
    }
    return post.answer;
}
