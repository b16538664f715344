/*
 * Turns parsed HTTP heads into serialized response bytes. On the waiting path, Answer has Dispatch
 * pick an entry of c_routes, its handler fills a Reply, and Finish settles keep-alive, serializes
 * the message and logs or counts it. A script GET that posts can take AnswerPost instead, which
 * runs the same CheckScript, hands the result to the store and finishes inside the store's
 * callback. MayBlock and PostsWithoutWaiting tell the caller from the head alone which path suits.
 * Handlers share the result store and, except for the health check, draw on one of two per-client
 * rate limiters.
 */
#include "HighscoreServer.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/serializer.hpp>

#include <sched.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <random>
#include <thread>

#include "ClientAddress.h"
#include "HighscoreQuery.h"
#include "HttpHead.h"
#include "HttpListener.h"
#include "ResultStore.h"
#include "ServiceLog.h"

namespace http = boost::beast::http;

namespace
{
constexpr double c_burstMinutes = 0.1; // a burst may spend six seconds' worth at once
constexpr double c_minBurst = 5;
constexpr std::size_t c_maxClients = 100000;
constexpr int c_maxAutoLoops = 8; // past this, more loops only compete with the workers

// The CPUs this process may run on (fewer than the machine's under taskset or a container's limit).
int UsableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity call can fail, for instance when the kernel's CPU mask is larger than
    // cpu_set_t. The fallback, hardware_concurrency, may return 0 for unknown, hence the floor of
    // 1.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The burst grows with the rate but has a floor: 120 per minute gives 12, while 30 per minute
// would give 3 and is raised to 5.
double BurstOf(double a_perMinute)
{
    return std::max(c_minBurst, a_perMinute * c_burstMinutes);
}

// Joins four random_device draws as decimal text. The constructor calls it once for m_refusals, so
// each server object gets a salt of its own.
std::string RandomSalt()
{
    std::random_device device;
    std::string salt;
    for (int i = 0; i < 4; ++i)
        salt += std::to_string(device());
    return salt;
}

const char* StatusText(int a_status)
{
    switch (a_status)
    {
    case 400:
        return "bad request\n";
    case 404:
        return "not found\n";
    case 413:
        return "request too large\n";
    case 414:
        return "request line too long\n";
    case 505:
        return "HTTP version not supported\n";
    default:
        return "error\n";
    }
}

// Replaces status, content type and body but keeps the other fields, so an Allow, Retry-After or
// CORS field set before the call survives.
void SetText(http::response<http::string_body>& a_message, int a_status, std::string a_body)
{
    a_message.result(static_cast<unsigned>(a_status));
    a_message.set(http::field::content_type, "text/plain");
    a_message.body() = std::move(a_body);
}

// a_text made safe inside HTML text and quoted attributes.
std::string EscapeHtml(std::string_view a_text)
{
    std::string out;
    for (const char c : a_text)
    {
        // Each input character is looked at once, so the '&' of an entity already written to out
        // is not escaped again.
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// a_text as one query value: everything but unreserved characters and '/' and ':' escaped.
std::string EscapeQueryValue(std::string_view a_text)
{
    static constexpr char c_hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : a_text)
    {
        // The cast matters for bytes above 127: a negative char is undefined for isalnum and would
        // give a negative index into c_hex. '?' is 0x3F and becomes "%3F".
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == ':')
            out += c;
        else
        {
            out += '%';
            out += c_hex[u >> 4];
            out += c_hex[u & 15];
        }
    }
    return out;
}

// a_format of a Unix time in UTC.
std::string UtcTime(std::int64_t a_unixSeconds, const char* a_format)
{
    const std::time_t time = static_cast<std::time_t>(a_unixSeconds);
    std::tm parts{};
    // gmtime_r returns null when the year does not fit in the tm; the page then shows a dash.
    if (!gmtime_r(&time, &parts)) return "-";
    // The longer format used here, date and time with " UTC", takes 20 characters plus the
    // terminator for a four-digit year. A longer format needs a larger buffer.
    char text[32];
    std::strftime(text, sizeof text, a_format, &parts);
    return text;
}

// "/highscore2/runs/ID" or ".../ID/record" below a_base: the id (0 when it is neither) and which.
std::int64_t ParseRunPath(std::string_view a_path, std::string_view a_base, bool& a_record)
{
    // Relies on the prefix match in FindRoute: a_path is longer than a_base plus its slash, so
    // substr stays in range. "/highscore2/runs/42/record" leaves "42/record".
    std::string_view rest = a_path.substr(a_base.size() + 1);
    constexpr std::string_view c_record = "/record";
    a_record = rest.size() > c_record.size() && rest.substr(rest.size() - c_record.size()) == c_record;
    if (a_record) rest.remove_suffix(c_record.size());
    // Eighteen digits always fit in 64 bits, so stoll below cannot throw for range. Refusing a
    // leading zero also refuses "0" itself, which keeps 0 free to mean "no id".
    if (rest.empty() || rest.size() > 18 || rest.front() == '0' ||
        rest.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    return std::stoll(std::string(rest));
}

void SetJson(http::response<http::string_body>& a_message, int a_status, const nlohmann::json& a_body)
{
    a_message.result(static_cast<unsigned>(a_status));
    a_message.set(http::field::content_type, "application/json");
    // dump() throws when a string is not valid UTF-8. Answer catches that and sends a 500 in place
    // of the half-filled message.
    a_message.body() = a_body.dump() + "\n";
}

// The answer's bytes through Beast's serializer; a HEAD gets the head alone (its Content-Length
// still the GET's).
void AppendMessage(http::response<http::string_body>& a_message, bool a_headOnly, std::string& a_out)
{
    http::serializer<false, http::string_body> serializer(a_message);
    // Splitting keeps the head in buffers separate from the body, so a loop that ends at
    // is_header_done has appended no body bytes.
    serializer.split(a_headOnly);
    boost::beast::error_code error;
    do
    {
        serializer.next(error,
                        [&](boost::beast::error_code&, const auto& a_buffers)
                        {
                            std::size_t bytes = 0;
                            for (const auto buffer : boost::beast::buffers_range_ref(a_buffers))
                            {
                                a_out.append(static_cast<const char*>(buffer.data()), buffer.size());
                                bytes += buffer.size();
                            }
                            // Reports how much was taken. Without it the serializer would offer
                            // the same buffers again and the loop would not end.
                            serializer.consume(bytes);
                        });
    } while (!error && !(a_headOnly ? serializer.is_header_done() : serializer.is_done()));
}
} // namespace

// The two c_runsPath entries never match the same path: the first wants it exactly, the second
// wants something below it. The script is not marked as blocking because that depends on its query
// and on the store, which MayBlock looks at itself.
const HighscoreServer::Route HighscoreServer::c_routes[] = {
    {c_scriptPath, &HighscoreServer::AnswerScript, false},
    {c_healthPath, &HighscoreServer::AnswerHealth, true},
    {c_runsPath, &HighscoreServer::AnswerPostRun, true, false, "POST"},
    {c_runsPath, &HighscoreServer::AnswerRun, true, true},
    {c_topPath, &HighscoreServer::AnswerTop, true},
};

// Has to agree with the POST entry in c_routes: a posting route left out here would get no body
// read, and AnswerPostRun refuses an empty one.
bool HighscoreServer::TakesBody(std::string_view a_method, std::string_view a_path)
{
    return a_method == "POST" && a_path == c_runsPath;
}

HighscoreServer::HighscoreServer(const ServiceConfig& a_config, ResultStore& a_store)
    : m_config(a_config), m_store(a_store),
      m_queryLimit(a_config.m_queriesPerMinute, BurstOf(a_config.m_queriesPerMinute), c_maxClients),
      m_postLimit(a_config.m_postsPerMinute, BurstOf(a_config.m_postsPerMinute), c_maxClients),
      m_refusals(RandomSalt())
{
    // A positive configured count is taken as it is, even above c_maxAutoLoops. Otherwise 4 usable
    // CPUs give 4 loops and 32 give 8.
    m_eventLoops = m_config.m_eventLoops > 0 ? m_config.m_eventLoops : std::min(UsableCpus(), c_maxAutoLoops);
    // Created last because it takes the finished loop count and a reference to this server. It is
    // given the member m_config, not the constructor's argument, which may be gone sooner.
    m_listener = std::make_unique<HttpListener>(m_config, *this, m_eventLoops);
}

// Defined here, where HttpListener is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
HighscoreServer::~HighscoreServer() = default;

bool HighscoreServer::Bind()
{
    return m_listener->Bind(m_config.m_host, m_config.m_port);
}

int HighscoreServer::GetPort() const
{
    return m_listener->GetPort();
}

bool HighscoreServer::Serve()
{
    return m_listener->Run();
}

void HighscoreServer::Stop()
{
    m_listener->Stop();
}

bool HighscoreServer::MayBlock(const HttpHead& a_head) const
{
    const Route* route = FindRoute(a_head.GetPath(), a_head.GetMethod());
    // Without a route, Dispatch answers 404 or 405 and never touches the store.
    if (!route) return false;
    // Also true for a script GET that posts, for which PostsWithoutWaiting holds too, so the order
    // in which a caller asks the two decides the path taken.
    return route->mayBlock || !m_store.AnswersRanksFromMemory() ||
           HighscoreQuery::AsksToPost(a_head.GetParams());
}

bool HighscoreServer::Answer(const HttpHead& a_head, int a_refusal, const std::string& a_peer, bool a_last,
                             Clock::time_point a_started, std::string& a_out)
{
    Reply reply;
    reply.message.version(11);
    if (a_refusal != 0)
    {
        // What follows a head we could not read cannot be trusted to start a request.
        reply.kind = "malformed";
        reply.close = true;
        SetText(reply.message, a_refusal, StatusText(a_refusal));
    }
    else
    {
        try
        {
            Dispatch(a_head, a_peer, reply);
        }
        catch (const std::exception&)
        {
            // Never the exception's text: it is not for clients.
            reply.message = Response();
            reply.message.version(11);
            reply.kind = "failed";
            SetText(reply.message, 500, "internal error\n");
        }
    }
    return Finish(a_head, a_refusal, reply, a_peer, a_last, a_started, a_out);
}

bool HighscoreServer::PostsWithoutWaiting(const HttpHead& a_head) const
{
    // A HEAD with postit is left out on purpose: it goes through Answer, where CheckScript turns
    // it down with a 405.
    return a_head.GetMethod() == "GET" && a_head.GetPath() == c_scriptPath &&
           HighscoreQuery::AsksToPost(a_head.GetParams());
}

void HighscoreServer::AnswerPost(std::shared_ptr<const HttpHead> a_head, const std::string& a_peer,
                                 bool a_last, Clock::time_point a_started, AnswerDone a_done)
{
    // The reply, like the head, is held by shared_ptr because the store's callback finishes it
    // after this call has returned. The peer address is copied into the callback for the same
    // reason, and the captured this means the server must outlive its pending posts.
    auto reply = std::make_shared<Reply>();
    reply->message.version(11);
    RunResult result;
    bool post = false;
    if (!CheckScript(*a_head, a_peer, *reply, result, post))
    {
        std::string answer;
        const bool close = Finish(*a_head, 0, *reply, a_peer, a_last, a_started, answer);
        a_done(std::move(answer), close);
        return;
    }
    const int limit = std::max(1, m_config.m_workers + m_config.m_queueLimit);
    // fetch_add returns the count before this post, and counting first leaves no gap between test
    // and increment. With 4 workers and a queue limit of 16 the twentieth post sees 19 and goes
    // on; the next sees 20, gives its place back and is refused.
    if (m_postsInFlight.fetch_add(1) >= limit)
    {
        m_postsInFlight.fetch_sub(1);
        // This path bypasses Finish, so the refusal is counted by hand. The ready-made answer
        // already says "Connection: close", which the true passed to a_done has to match.
        CountRefusal(a_peer, 503, "busy");
        a_done(std::string(c_busyAnswer), true);
        return;
    }
    m_store.PostWithoutWaiting(result,
                               [this, a_head, reply, peer = a_peer, a_last, a_started,
                                done = std::move(a_done)](std::optional<RankAnswer> a_answer)
                               {
                                   // Matches the fetch_add above. Each accepted post must give its
                                   // place back exactly once, or the limit would shrink for good.
                                   m_postsInFlight.fetch_sub(1);
                                   SetRank(*reply, a_answer);
                                   std::string answer;
                                   const bool close =
                                       Finish(*a_head, 0, *reply, peer, a_last, a_started, answer);
                                   done(std::move(answer), close);
                               });
}

bool HighscoreServer::Finish(const HttpHead& a_head, int a_refusal, Reply& a_reply, const std::string& a_peer,
                             bool a_last, Clock::time_point a_started, std::string& a_out)
{
    // After any refusal as unreadable the connection ends: a client that sends such requests is
    // not the game, and nothing it sends next needs to be trusted.
    const int status = static_cast<int>(a_reply.message.result_int());
    // An unreadable request arrives with close already set, so the short circuit never asks its
    // head about keep-alive. The IsHead call below is guarded by a_refusal for the same reason.
    a_reply.close = a_reply.close || status == 400 || a_last || !a_head.WantsKeepAlive();
    a_reply.message.keep_alive(!a_reply.close);
    // Derives Content-Length from the body, so it must run after the body is final and before
    // serializing.
    a_reply.message.prepare_payload();
    AppendMessage(a_reply.message, a_refusal == 0 && a_head.IsHead(), a_out);

    // These answers get no log line of their own, only a count. A 429 is counted under the client
    // address the limiter used, the others under the connection's address. A 400 from a handler
    // has a_refusal 0 and is still logged as an ordinary request.
    if (status == 429 || status == 503 || a_refusal != 0)
        m_refusals.Count(status == 429 ? ClientOf(a_head, a_peer) : a_peer, status, a_reply.kind);
    else
        Log(a_head, a_reply, a_started);
    return a_reply.close;
}

void HighscoreServer::CountRefusal(const std::string& a_peer, int a_status, const char* a_kind)
{
    m_refusals.Count(a_peer, a_status, a_kind);
}

const HighscoreServer::Route* HighscoreServer::FindRoute(std::string_view a_path, std::string_view a_method)
{
    const Route* found = nullptr;
    for (const Route& route : c_routes)
    {
        // A prefix route needs the slash and at least one character after it: "/highscore2/runs/7"
        // matches, "/highscore2/runs/" and "/highscore2/runsX" do not.
        const bool matches = route.prefix ? a_path.size() > route.path.size() + 1 &&
                                                a_path.substr(0, route.path.size()) == route.path &&
                                                a_path[route.path.size()] == '/'
                                          : route.path == a_path;
        if (!matches) continue;
        // A path may have a route per method; the first one stands for the path otherwise.
        const std::string_view methods = route.methods;
        const bool takes = a_method == "OPTIONS" || methods.find(a_method) != std::string_view::npos;
        if (takes && !a_method.empty()) return &route;
        if (!found) found = &route;
    }
    // Null only when no entry has this path. A known path with an unsuitable method yields its
    // first route, whose methods Dispatch then puts in the 405.
    return found;
}

void HighscoreServer::Dispatch(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply)
{
    const std::string& method = a_head.GetMethod();
    const Route* route = FindRoute(a_head.GetPath(), method);
    if (!route)
    {
        // An unknown path is a 404 only for the reading methods; any other, OPTIONS included, gets
        // a 405.
        if (method == "GET" || method == "HEAD")
            SetText(a_reply.message, 404, StatusText(404));
        else
        {
            a_reply.message.set(http::field::allow, "GET, HEAD");
            SetText(a_reply.message, 405, "method not allowed\n");
        }
        return;
    }
    const std::string_view methods = route->methods;
    if (method != "OPTIONS" && methods.find(method) != std::string_view::npos)
    {
        (this->*route->answer)(a_head, a_peer, a_reply);
        return;
    }
    // The browser build calls us from a page of another origin and may ask first.
    if (method == "OPTIONS")
    {
        a_reply.kind = "preflight";
        a_reply.message.result(http::status::no_content);
        a_reply.message.set(http::field::access_control_allow_origin, "*");
        // HEAD is no method a page asks leave for.
        a_reply.message.set(http::field::access_control_allow_methods, methods == "POST" ? "POST" : "GET");
        // A posted record is application/octet-stream, which a page may send only when asked.
        if (methods == "POST") a_reply.message.set(http::field::access_control_allow_headers, "Content-Type");
        a_reply.message.set(http::field::access_control_max_age, "86400");
        return;
    }
    // Reached when the path exists but not for this method: GET on "/highscore2/runs" finds the
    // POST entry and is answered with "Allow: POST".
    a_reply.message.set(http::field::allow, route->methods);
    SetText(a_reply.message, 405, "method not allowed\n");
}

std::string HighscoreServer::ClientOf(const HttpHead& a_head, const std::string& a_peer) const
{
    // Behind a proxy, connections come from the proxy's address, so limiting by a_peer would make
    // all its clients share one allowance. With a header configured, the client is taken from that
    // field and the configured number of hops, with a_peer passed along.
    if (m_config.m_clientAddressHeader.empty()) return a_peer;
    return ClientAddress::FromForwarded(a_head.GetField(m_config.m_clientAddressHeader),
                                        m_config.m_trustedProxyHops, a_peer);
}

// The waiting counterpart of AnswerPost: both begin with CheckScript and end with SetRank, so the
// same result reads the same on either path.
void HighscoreServer::AnswerScript(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply)
{
    RunResult result;
    bool post = false;
    if (CheckScript(a_head, a_peer, a_reply, result, post)) SetRank(a_reply, m_store.Rank(result, post));
}

bool HighscoreServer::CheckScript(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply,
                                  RunResult& a_result, bool& a_post)
{
    // Set before any check, so refusals carry these fields too and a page of another origin can
    // read why it was refused.
    a_reply.message.set(http::field::cache_control, "no-store");
    a_reply.message.set(http::field::access_control_allow_origin, "*");
    // Any postit counts here, whatever its value: "postit=0" spends from the post limit and is
    // then refused by Parse.
    const bool post = HighscoreQuery::AsksToPost(a_head.GetParams());
    a_reply.kind = post ? "post" : "rank";
    if (post && a_head.IsHead())
    {
        // HEAD must change nothing, and its answer could not carry the rank anyway.
        a_reply.kind = "refused";
        a_reply.message.set(http::field::allow, "GET");
        SetText(a_reply.message, 405, "a post needs GET\n");
        return false;
    }
    // Comes before Parse, so malformed requests use up the client's allowance as well, and a
    // limited client costs no check value computation.
    if (!Allow(post ? m_postLimit : m_queryLimit, a_head, a_peer, a_reply)) return false;
    HighscoreQuery query;
    std::string refusal;
    if (!HighscoreQuery::Parse(a_head.GetParams(), query, refusal))
    {
        a_reply.kind = "refused";
        // The refusal is one of Parse's fixed phrases, so no client text is echoed.
        SetText(a_reply.message, 400, "refused: " + refusal + "\n");
        return false;
    }
    a_result = query.m_result;
    a_post = query.m_post;
    return true;
}

void HighscoreServer::SetRank(Reply& a_reply, const std::optional<RankAnswer>& a_answer)
{
    // No answer means the store could not give a rank. The 503 makes Finish count it instead of
    // logging it.
    if (!a_answer)
    {
        a_reply.kind = "failed";
        SetText(a_reply.message, 503, "unavailable\n");
        return;
    }
    // The end marker brings its own slash: rank 3 of 120 reads "3/120/VEX_RESULT_END".
    SetText(a_reply.message, 200,
            std::to_string(a_answer->m_rank) + "/" + std::to_string(a_answer->m_count) + c_endMarker);
}

// Takes no rate limit, so frequent probes are not turned away with a 429. An unhealthy store gives
// a 503, which ends up in the refusal summary under "health".
void HighscoreServer::AnswerHealth(const HttpHead&, const std::string&, Reply& a_reply)
{
    a_reply.kind = "health";
    a_reply.message.set(http::field::cache_control, "no-store");
    a_reply.message.set(http::field::access_control_allow_origin, "*");
    if (m_store.IsHealthy())
        SetText(a_reply.message, 200, "ok\n");
    else
        SetText(a_reply.message, 503, "database unavailable\n");
}

bool HighscoreServer::Allow(RateLimiter& a_limit, const HttpHead& a_head, const std::string& a_peer,
                            Reply& a_reply)
{
    if (a_limit.Allow(ClientOf(a_head, a_peer))) return true;
    a_reply.kind = "limited";
    // The limiter's address tells which kind of request was refused: posts are told to wait 60
    // seconds, everything else 10.
    a_reply.message.set(http::field::retry_after, &a_limit == &m_postLimit ? "60" : "10");
    SetText(a_reply.message, 429, "too many requests\n");
    return false;
}

void HighscoreServer::AnswerPostRun(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply)
{
    a_reply.kind = "run";
    a_reply.message.set(http::field::cache_control, "no-store");
    a_reply.message.set(http::field::access_control_allow_origin, "*");
    // A posted run counts against the same limit as a posted result.
    if (!Allow(m_postLimit, a_head, a_peer, a_reply)) return;
    if (a_head.GetBody().empty())
    {
        a_reply.kind = "refused";
        SetText(a_reply.message, 400, "refused: no record\n");
        return;
    }
    const std::optional<std::int64_t> id = m_store.PostRun(a_head.GetBody());
    if (!id)
    {
        a_reply.kind = "failed";
        SetText(a_reply.message, 503, "unavailable\n");
        return;
    }
    // Called only after the store has returned an id, so whoever is woken finds the run there. The
    // test is needed because calling an empty std::function throws.
    if (m_runPosted) m_runPosted();
    // 202 rather than 200, because the run is stored but not yet verified. The client asks for its
    // state at c_runsPath with this id.
    SetJson(a_reply.message, 202, {{"id", *id}});
}

void HighscoreServer::AnswerRun(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply)
{
    a_reply.message.set(http::field::access_control_allow_origin, "*");
    bool record = false;
    // Parsed before the limit check only to name the kind for the log; it does not touch the
    // store. A malformed id still costs a query and then gets a 404.
    const std::int64_t id = ParseRunPath(a_head.GetPath(), c_runsPath, record);
    a_reply.kind = record ? "record" : "run-state";
    if (!Allow(m_queryLimit, a_head, a_peer, a_reply)) return;
    if (id <= 0)
    {
        SetText(a_reply.message, 404, StatusText(404));
        return;
    }
    if (record)
    {
        std::optional<std::string> bytes;
        // Two separate outcomes: a false return is a failed store and gives 503, while true with
        // no bytes means there is no such record and gives 404. GetRun below follows the same
        // pattern.
        if (!m_store.GetRunRecord(id, bytes))
            SetText(a_reply.message, 503, "unavailable\n");
        else if (!bytes)
            SetText(a_reply.message, 404, StatusText(404));
        else
        {
            // A record never changes once stored.
            a_reply.message.result(http::status::ok);
            a_reply.message.set(http::field::content_type, "application/octet-stream");
            a_reply.message.set(http::field::cache_control, "public, max-age=86400");
            a_reply.message.body() = std::move(*bytes);
        }
        return;
    }
    // Unlike a record, a run's state can still change, so no cache may keep this answer.
    a_reply.message.set(http::field::cache_control, "no-store");
    std::optional<StoredRun> run;
    if (!m_store.GetRun(id, run))
    {
        a_reply.kind = "failed";
        SetText(a_reply.message, 503, "unavailable\n");
        return;
    }
    if (!run)
    {
        SetText(a_reply.message, 404, StatusText(404));
        return;
    }
    nlohmann::json answer = {{"state", run->m_state}};
    // The numbers appear only once they are known. Rank and count are added only for "verified"
    // and the reason only for "refused", so clients must treat these members as optional.
    if (run->m_known)
    {
        answer["days"] = run->m_days;
        answer["kills"] = run->m_kills;
        answer["deaths"] = run->m_deaths;
    }
    if (run->m_state == "verified")
    {
        answer["rank"] = run->m_rank;
        answer["count"] = run->m_count;
    }
    if (run->m_state == "refused") answer["reason"] = run->m_reason;
    SetJson(a_reply.message, 200, answer);
}

void HighscoreServer::AnswerTop(const HttpHead& a_head, const std::string& a_peer, Reply& a_reply)
{
    a_reply.kind = "top";
    if (!Allow(m_queryLimit, a_head, a_peer, a_reply)) return;
    std::vector<StoredRun> runs;
    if (!m_store.GetTopRuns(c_topRuns, runs))
    {
        a_reply.kind = "failed";
        SetText(a_reply.message, 503, "unavailable\n");
        return;
    }
    a_reply.message.result(http::status::ok);
    a_reply.message.set(http::field::content_type, "text/html; charset=utf-8");
    // A browser may keep the page but has to check back before showing it again, so newly verified
    // runs are not hidden by an old copy.
    a_reply.message.set(http::field::cache_control, "no-cache");
    a_reply.message.body() = TopPage(runs);
}

std::string HighscoreServer::TopPage(const std::vector<StoredRun>& a_runs) const
{
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Skirmora: verified campaigns</title><style>"
        "body{font-family:sans-serif;margin:1em auto;max-width:40em;padding:0 .5em}"
        "table{border-collapse:collapse;width:100%}"
        "th,td{padding:.3em .35em;text-align:right;border-bottom:1px solid #ccc;white-space:nowrap}"
        "th:last-child,td:last-child{text-align:left}</style></head><body>\n"
        "<h1>Verified campaigns</h1>\n";
    if (a_runs.empty())
        page += "<p>No verified campaign yet.</p>\n";
    else
    {
        page += "<table><tr><th>#</th><th>Days</th><th>Kills</th><th>Deaths</th><th>When</th>"
                "<th></th></tr>\n";
        // A row's rank is its position unless it ties with the row above: when rows two and three
        // tie, the ranks run 1, 2, 2, 4. This relies on the runs arriving best first.
        std::int64_t rank = 0;
        const RunResult* previous = nullptr;
        // Holds every row's result so that previous stays valid from one pass to the next; a
        // pointer to a variable inside the loop would dangle.
        RunResult results[c_topRuns];
        // Also bounded by c_topRuns, the size of results, however many runs were passed in.
        for (std::size_t i = 0; i < a_runs.size() && i < static_cast<std::size_t>(c_topRuns); ++i)
        {
            const StoredRun& run = a_runs[i];
            results[i] = RunResult(run.m_days, run.m_kills, run.m_deaths);
            // Equal days and balance share a rank, as they do in every answer.
            if (!previous || previous->IsBetterThan(results[i])) rank = static_cast<std::int64_t>(i) + 1;
            previous = &results[i];
            const std::string record =
                m_config.m_publicUrl + c_runsPath + "/" + std::to_string(run.m_id) + "/record";
            // The record's URL becomes one query value, so a '?' or '&' in it cannot split the
            // link. The whole link is HTML-escaped only when it goes into the attribute; the two
            // steps cannot be swapped.
            const std::string link = m_config.m_gameUrl + "?replay=" + EscapeQueryValue(record);
            page += "<tr><td>" + std::to_string(rank) + "</td><td>" + std::to_string(run.m_days) +
                    "</td><td>" + std::to_string(run.m_kills) + "</td><td>" + std::to_string(run.m_deaths) +
                    "</td><td>" + "<time title=\"" +
                    EscapeHtml(UtcTime(run.m_postedAt, "%Y-%m-%d %H:%M UTC")) + "\">" +
                    EscapeHtml(UtcTime(run.m_postedAt, "%Y-%m-%d")) + "</time>" + "</td><td><a href=\"" +
                    EscapeHtml(link) + "\">watch</a></td></tr>\n";
        }
        page += "</table>\n";
    }
    page += "</body></html>\n";
    return page;
}

void HighscoreServer::Log(const HttpHead& a_head, const Reply& a_reply, Clock::time_point a_started)
{
    // Only our own paths go into the log: anything else a client sends could carry anything.
    const Route* route = FindRoute(a_head.GetPath());
    const long long micros =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - a_started).count();
    // Hundredths of a millisecond, by hand: printf's floating-point path is slow.
    const long long hundredths = (micros + 5) / 10;
    const char fraction[3] = {static_cast<char>('0' + hundredths / 10 % 10),
                              static_cast<char>('0' + hundredths % 10), 0};
    static constexpr std::string_view c_methods[] = {"GET",    "HEAD",  "POST",   "PUT",
                                                     "DELETE", "PATCH", "OPTIONS"};
    // A method outside the list is logged as "-", since the client is free to send any word there.
    const bool plain =
        std::find(std::begin(c_methods), std::end(c_methods), a_head.GetMethod()) != std::end(c_methods);
    std::string line = plain ? a_head.GetMethod() : std::string("-");
    line += ' ';
    // A route's own path, not what a client put below it.
    line += route ? std::string(route->path) + (route->prefix ? "/..." : "") : std::string("-");
    line += ' ';
    line += std::to_string(a_reply.message.result_int());
    line += ' ';
    line += a_reply.kind;
    line += ' ';
    line += std::to_string(hundredths / 100);
    line += '.';
    line += fraction;
    line += " ms";
    ServiceLog::Write(line);
}
