// The group commit: posts that queue behind a commit go together into the next one, and a finished
// commit wakes only the posts it carried, each once.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "GroupCommit.h"

TEST(GroupCommitTest, WakesOnlyThePostsWhoseBatchIsDone)
{
    constexpr int c_queued = 8;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex batchesMutex;
    std::vector<std::size_t> batches;
    const GroupCommit::Commit store = [&](const std::vector<PendingPost*>& a_batch)
    {
        bool first;
        {
            std::lock_guard<std::mutex> lock(batchesMutex);
            first = batches.empty();
            batches.push_back(a_batch.size());
        }
        if (first) released.wait(); // the first commit lasts until every other post queued
        for (PendingPost* post : a_batch)
            post->answer = RankAnswer{post->key, static_cast<std::int64_t>(a_batch.size())};
    };
    GroupCommit commit(store);

    std::vector<std::thread> posters;
    std::vector<std::optional<RankAnswer>> answers(c_queued + 1);
    posters.emplace_back([&] { answers[0] = commit.Post({60, 420, 3}, 0); });
    // The first post is committing once it is no longer queued.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (
        [&]
        {
            std::lock_guard<std::mutex> lock(batchesMutex);
            return batches.empty();
        }() &&
        std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    for (int i = 1; i <= c_queued; ++i)
        posters.emplace_back([&, i] { answers[i] = commit.Post({60 + i, 420, 3}, i); });
    while (commit.GetQueued() < c_queued && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_EQ(commit.GetQueued(), static_cast<std::size_t>(c_queued));
    release.set_value();
    for (std::thread& poster : posters)
        poster.join();

    EXPECT_EQ(batches, (std::vector<std::size_t>{1, c_queued})) << "the queued posts went in one batch";
    for (int i = 0; i <= c_queued; ++i)
    {
        ASSERT_TRUE(answers[i]) << i;
        EXPECT_EQ(answers[i]->m_rank, i) << "a post got another's answer";
    }
    // Each post woke once, when its batch was done.
    EXPECT_EQ(commit.GetWakeUps(), static_cast<std::uint64_t>(c_queued + 1)) << "posts woken for nothing";
}
