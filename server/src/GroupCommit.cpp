#include "GroupCommit.h"

GroupCommit::GroupCommit(Commit a_commit) : m_commit(std::move(a_commit)) {}

GroupCommit::~GroupCommit()
{
    Stop();
}

bool GroupCommit::Submit(const RunResult& a_result, std::int64_t a_key, ResultStore::PostDone a_done)
{
    auto post = std::make_unique<PendingPost>();
    post->result = a_result;
    post->key = a_key;
    post->done = std::move(a_done);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) return false;
    // Started with the first post: a store that only ranks needs no thread.
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    m_pending.push_back(std::move(post));
    // A committer busy with a batch takes the queue when it is done; only a sleeping one is woken.
    if (m_waiting)
    {
        m_waiting = false;
        m_work.notify_one();
    }
    return true;
}

std::optional<RankAnswer> GroupCommit::Post(const RunResult& a_result, std::int64_t a_key)
{
    struct Waiter
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<RankAnswer> answer;
    };
    auto waiter = std::make_shared<Waiter>();
    const bool queued = Submit(a_result, a_key,
                               [waiter](std::optional<RankAnswer> a_answer)
                               {
                                   std::lock_guard<std::mutex> lock(waiter->mutex);
                                   waiter->answer = a_answer;
                                   waiter->finished = true;
                                   waiter->done.notify_one();
                               });
    if (!queued) return std::nullopt;
    std::unique_lock<std::mutex> lock(waiter->mutex);
    while (!waiter->finished)
    {
        waiter->done.wait(lock);
        ++m_wakeUps;
    }
    return waiter->answer;
}

void GroupCommit::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_waiting = false;
    }
    m_work.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void GroupCommit::Run()
{
    std::vector<std::unique_ptr<PendingPost>> batch;
    std::vector<PendingPost*> posts;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        while (m_pending.empty() && !m_stopping)
        {
            m_waiting = true;
            m_work.wait(lock);
        }
        if (m_pending.empty()) return; // stopping, and everything queued is committed
        batch.swap(m_pending);
        lock.unlock();
        posts.clear();
        for (const std::unique_ptr<PendingPost>& post : batch)
            posts.push_back(post.get());
        m_commit(posts);
        // In the order taken: each answer was computed as if the posts had come one by one.
        for (const std::unique_ptr<PendingPost>& post : batch)
            post->done(post->answer);
        batch.clear();
        lock.lock();
    }
}

std::size_t GroupCommit::GetQueued()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size();
}

std::uint64_t GroupCommit::GetWakeUps()
{
    return m_wakeUps.load();
}
