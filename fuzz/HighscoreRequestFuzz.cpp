// Feeds arbitrary bytes to the highscore service as the start of a connection, the way its event
// loops delimit a head (HttpHead::FindEnd) and hand it to the request handling, and checks what
// came back, on the path a post takes (no worker) as on every other: a well-formed HTTP answer; the end
// marker only on a 200 that the store answered, with the store's own numbers; nothing stored
// unless the answer says so; and only results a campaign can reach ever reach the store. A posted
// run's body is the bytes after its head, as far as its Content-Length says; a run is stored only
// from a POST of one within the cap, and answered 202 with the store's id.
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CampaignLimits.h"
#include "HighscoreServer.h"
#include "HttpHead.h"
#include "ResultStore.h"
#include "ServiceLog.h"

namespace
{
[[noreturn]] void Fail(const char* a_what, const std::string& a_answer)
{
    std::fprintf(stderr, "HighscoreRequestFuzz: %s\n--- answer ---\n%s\n", a_what, a_answer.c_str());
    std::abort();
}

// Ranks by counting, and refuses to be handed a result no campaign can reach.
class CountingStore : public ResultStore
{
public:
    std::optional<RankAnswer> Rank(const RunResult& a_result, bool a_post) override
    {
        const bool reachable = a_result.m_days >= CampaignLimits::c_minDays &&
                               a_result.m_days <= CampaignLimits::c_maxDays &&
                               a_result.m_kills >= CampaignLimits::c_minKills &&
                               a_result.m_kills <= CampaignLimits::c_maxKills && a_result.m_deaths >= 0 &&
                               a_result.m_deaths <= CampaignLimits::c_maxDeaths;
        if (!reachable) Fail("the store was handed a result no campaign can reach", "");
        if (a_post)
        {
            if (m_stored.size() >= 4096) m_stored.clear();
            m_stored.push_back(a_result);
            ++m_posts;
        }
        RankAnswer answer{1, static_cast<std::int64_t>(m_stored.size())};
        for (const RunResult& stored : m_stored)
            answer.m_rank += stored.IsBetterThan(a_result);
        ++m_asked;
        m_last = answer;
        return answer;
    }
    std::optional<std::int64_t> PostRun(const std::string& a_record) override
    {
        if (a_record.empty() || a_record.size() > HttpHead::c_maxBody)
            Fail("the store was handed a run past the cap", "");
        m_lastRecord = a_record;
        return ++m_runs;
    }
    bool GetRun(std::int64_t a_id, std::optional<StoredRun>& a_run) override
    {
        a_run.reset();
        if (a_id < 1 || a_id > m_runs) return true;
        StoredRun run;
        run.m_id = a_id;
        run.m_state = a_id % 2 ? "verified" : "refused";
        run.m_known = true;
        run.m_days = 50;
        run.m_kills = 400;
        run.m_reason = "damaged record";
        run.m_rank = 1;
        run.m_count = 1;
        a_run = run;
        return true;
    }
    bool GetRunRecord(std::int64_t a_id, std::optional<std::string>& a_record) override
    {
        a_record.reset();
        if (a_id >= 1 && a_id <= m_runs) a_record = "<record>";
        return true;
    }
    bool GetTopRuns(int, std::vector<StoredRun>& a_runs) override
    {
        a_runs.clear();
        std::optional<StoredRun> run;
        if (GetRun(1, run) && run) a_runs.push_back(*run);
        return true;
    }
    bool StoreBatch(const std::vector<RunResult>&) override { return false; }
    bool IsHealthy() override { return true; }
    bool AnswersRanksFromMemory() const override { return true; }

    long m_posts = 0, m_asked = 0;
    std::int64_t m_runs = 0;
    std::string m_lastRecord;
    RankAnswer m_last;

private:
    std::vector<RunResult> m_stored;
};

struct Service
{
    Service()
    {
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ServiceLog::StartBackground(devNull);
        config.m_queriesPerMinute = 0; // limits would soon answer everything with 429
        config.m_postsPerMinute = 0;
        config.m_eventLoops = 1;
        server = std::make_unique<HighscoreServer>(config, store);
    }
    ServiceConfig config;
    CountingStore store;
    std::unique_ptr<HighscoreServer> server;
    const std::string peer = "192.0.2.7";
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* a_data, std::size_t a_size)
{
    static Service s_service;
    const std::string input(reinterpret_cast<const char*>(a_data), a_size);
    const long postsBefore = s_service.store.m_posts;
    const long askedBefore = s_service.store.m_asked;
    const std::int64_t runsBefore = s_service.store.m_runs;

    // As a connection reads it: a head ends at its blank line, within the byte limit, and a CR or LF
    // out of place or a head past the limit is refused there.
    const std::size_t limit = static_cast<std::size_t>(s_service.config.m_maxRequestBytes);
    std::string answer;
    std::size_t searched = 0;
    bool bad = false;
    const std::size_t length = HttpHead::FindEnd(std::string_view(input).substr(0, limit), searched, bad);
    if (bad || (length == 0 && input.size() >= limit))
    {
        HttpHead unread;
        const int status = bad ? 400 : HttpHead::StatusForOversized(std::string_view(input).substr(0, limit));
        s_service.server->Answer(unread, status, s_service.peer, true, HighscoreServer::Clock::now(), answer);
    }
    else if (length > 0)
    {
        // As the connection does: a head that posts goes to AnswerPost (no worker), any other to
        // Answer.
        auto head = std::make_shared<HttpHead>();
        const int refusal =
            head->Parse(std::string_view(input).substr(0, length), &HighscoreServer::TakesBody);
        const bool bodyComplete = input.size() - length >= head->GetBodyLength();
        if (refusal == 0 && head->GetBodyLength() > 0)
        {
            if (!HighscoreServer::TakesBody(head->GetMethod(), head->GetPath()))
                Fail("a body read for a request that takes none", "");
            if (bodyComplete) head->SetBody(input.substr(length, head->GetBodyLength()));
        }
        if (refusal == 0 && !bodyComplete)
        {
            // The connection reads on for the rest of the body first.
        }
        else if (refusal == 0 && s_service.server->PostsWithoutWaiting(*head))
        {
            bool answered = false;
            s_service.server->AnswerPost(head, s_service.peer, false, HighscoreServer::Clock::now(),
                                         [&](std::string a_answer, bool)
                                         {
                                             answer = std::move(a_answer);
                                             answered = true;
                                         });
            // This store commits at once, so the answer is in before AnswerPost returns.
            if (!answered) Fail("a post was never answered", "");
        }
        else
            s_service.server->Answer(*head, refusal, s_service.peer, false, HighscoreServer::Clock::now(),
                                     answer);
    }

    const bool storedRun = s_service.store.m_runs != runsBefore;
    if (answer.empty())
    {
        // Only a head (or a body) still incomplete gets no answer yet.
        HttpHead waiting;
        const bool bodyToCome =
            length != 0 &&
            waiting.Parse(std::string_view(input).substr(0, length), &HighscoreServer::TakesBody) == 0 &&
            input.size() - length < waiting.GetBodyLength();
        if (length != 0 && !bodyToCome) Fail("a complete head got no answer", answer);
        if (storedRun) Fail("a run stored, and nothing answered", answer);
        if (s_service.store.m_asked != askedBefore) Fail("the store was asked, and nothing answered", answer);
        return 0;
    }
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) Fail("not an HTTP answer", answer);
    const int status = std::atoi(answer.substr(9, 3).c_str());
    if (status < 100 || status > 599) Fail("no status code", answer);
    const std::string::size_type bodyAt = answer.find("\r\n\r\n");
    if (bodyAt == std::string::npos) Fail("no end of the answer's head", answer);
    const std::string body = answer.substr(bodyAt + 4);

    const bool asked = s_service.store.m_asked != askedBefore;
    const bool posted = s_service.store.m_posts != postsBefore;
    HttpHead probe;
    const bool readable = length > 0 && probe.Parse(std::string_view(input).substr(0, length),
                                                    &HighscoreServer::TakesBody) == 0;
    if (storedRun)
    {
        // Only a strictly read POST of a run, with the bytes after its head as the record.
        if (!readable || !HighscoreServer::TakesBody(probe.GetMethod(), probe.GetPath()))
            Fail("a run stored from a request that posts none", answer);
        if (s_service.store.m_lastRecord != input.substr(length, probe.GetBodyLength()))
            Fail("a run stored with other bytes than its body", answer);
        if (status != 202 || body != "{\"id\":" + std::to_string(s_service.store.m_runs) + "}\n")
            Fail("a stored run answered other than 202 with its id", answer);
    }
    else if (status == 202)
        Fail("a 202 for a run not stored", answer);
    if (asked && !readable) Fail("the store was asked for a head that is not read strictly", answer);
    if (readable)
    {
        // What a lax reading would let through never reaches the store.
        const std::string head = input.substr(0, length);
        if (head.find('\0') != std::string::npos || head.find("\r\n ") != std::string::npos ||
            head.find("\r\n\t") != std::string::npos)
            Fail("a head with a NUL byte or a folded line was read", answer);
    }
    if (input.rfind("HEAD ", 0) == 0)
    {
        // The head of a GET's answer, no body; and HEAD changes nothing. (A head refused as
        // unreadable never counted as a HEAD: its refusal has a body.)
        if (!body.empty() && readable) Fail("a body in a HEAD answer", answer);
        if (posted) Fail("a HEAD stored a result", answer);
        return 0;
    }
    if (body.find(HighscoreServer::c_endMarker) != std::string::npos)
    {
        if (status != 200 || !asked) Fail("an end marker the store did not answer", answer);
        const RankAnswer& last = s_service.store.m_last;
        const std::string expected =
            std::to_string(last.m_rank) + "/" + std::to_string(last.m_count) + HighscoreServer::c_endMarker;
        if (body != expected) Fail("an answer other than the store's", answer);
    }
    else if (asked)
        Fail("the store answered and the answer has no end marker", answer);
    if (posted && status != 200) Fail("a post stored and then refused", answer);
    return 0;
}
