/*
 * Runs HTTP requests on a worker thread while the callbacks stay with the caller's thread. A
 * request gets an id, its callback is stored under that id, and the job goes into a queue; the
 * worker transfers it and puts the answer, with the same id, into a second queue that polling
 * empties. The mutex guards the two queues, while the callback map and the id counter are left to
 * the main thread. Without regular polling, answers pile up and the client stays busy.
 */
#include "platform/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <utility>

#include "platform/HttpAnswer.h"
#include "platform/Log.h"

namespace
{
// Lets unique_ptr free the handle on every way out of Transfer.
struct EasyDeleter
{
    void operator()(CURL* a_handle) const { curl_easy_cleanup(a_handle); }
};

// The body holds at most the cap while the transfer runs, so room is at least 1. With a cap of 10
// and 8 bytes held, room is 3: a chunk of 2 is kept whole, one of 3 or more fills the body to 11
// and ends the transfer.
std::size_t WriteBody(char* a_data, std::size_t a_size, std::size_t a_count, void* a_body)
{
    std::string& body = *static_cast<std::string*>(a_body);
    const std::size_t bytes = a_size * a_count;
    // One byte past the cap is enough to know the answer is too long; HttpAnswer cuts it.
    const std::size_t room = HttpClient::c_maxBodyBytes + 1 - body.size();
    if (bytes >= room)
    {
        body.append(a_data, room);
        return 0; // anything but `bytes` makes curl give up the transfer
    }
    body.append(a_data, bytes);
    return bytes;
}

// curl calls this while connecting and transferring; a non-zero return aborts the transfer, which
// is how the destructor gets a hanging server off its back without waiting for the time-out.
int CheckStop(void* a_stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(a_stopping)->load() ? 1 : 0;
}

// The global set-up must be done before any handle is made and is shared by all clients in the
// process. A failure is logged and not tried again.
void InitCurlOnce()
{
    static std::once_flag s_once;
    std::call_once(s_once,
                   []
                   {
                       if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                           Log::Error("Http: curl_global_init failed");
                   });
}
} // namespace

// The thread starts last, when curl is set up and every member it uses has been built.
CurlHttpClient::CurlHttpClient(long a_connectTimeoutMs, long a_transferTimeoutMs)
    : m_connectTimeoutMs(a_connectTimeoutMs), m_transferTimeoutMs(a_transferTimeoutMs)
{
    InitCurlOnce();
    m_worker = std::thread(&CurlHttpClient::WorkerLoop, this);
}

CurlHttpClient::~CurlHttpClient()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock although it is atomic: otherwise the worker could check its
        // condition, miss the wake-up and sleep on, and join would hang. CheckStop reads the same
        // flag without the lock.
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

// Cuts at the first "?" or "#"; without either, find_first_of gives npos and the whole text is
// kept.
std::string CurlHttpClient::StripQuery(const std::string& a_url)
{
    return a_url.substr(0, a_url.find_first_of("?#"));
}

void CurlHttpClient::Get(const std::string& a_url, Callback a_done)
{
    Start(Job{0, a_url, false, {}, {}}, std::move(a_done));
}

void CurlHttpClient::Post(const std::string& a_url, const std::string& a_body,
                          const std::string& a_contentType, Callback a_done)
{
    Start(Job{0, a_url, true, a_body, a_contentType}, std::move(a_done));
}

// The log text is made from the job's URL before the job is moved into the queue, which leaves it
// empty-handed. Ids are not reused, so an answer finds its own callback.
void CurlHttpClient::Start(Job a_job, Callback a_done)
{
    a_job.id = m_nextId++;
    m_callbacks.emplace(a_job.id,
                        Waiting{std::move(a_done), (a_job.post ? "POST " : "GET ") + StripQuery(a_job.url)});
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(a_job));
    }
    m_wake.notify_one();
}

// The answers are swapped out under the lock and delivered without it: a callback that starts a
// request takes the same mutex and would otherwise deadlock. Answers that finish meanwhile wait
// for the next call.
void CurlHttpClient::Poll()
{
    std::vector<Finished> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        finished.swap(m_finished);
    }
    for (Finished& entry : finished)
    {
        const auto found = m_callbacks.find(entry.id);
        if (found == m_callbacks.end()) continue;
        // Taken out before the call: the callback may start the next request.
        Waiting waiting = std::move(found->second);
        m_callbacks.erase(found);
        if (!entry.response.ok) Log::Warning("Http: " + waiting.logUrl + " failed: " + entry.response.error);
        // A request may be started without a callback; its failure is still logged above.
        if (waiting.done) waiting.done(entry.response);
    }
}

void CurlHttpClient::WorkerLoop()
{
    for (;;)
    {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Checked before the queue, so stopping wins over jobs still waiting.
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so starting and polling requests do not wait for the network.
        HttpResponse response = Transfer(job);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished.push_back(Finished{job.id, std::move(response)});
    }
}

// Uses a new handle for each job, so no option or connection carries over. Runs on the worker
// thread.
HttpResponse CurlHttpClient::Transfer(const Job& a_job)
{
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return HttpAnswer::Make(0, "", "curl_easy_init failed");
    CURL* handle = easy.get();
    std::string body;

    curl_easy_setopt(handle, CURLOPT_URL, a_job.url.c_str());
    struct SlistDeleter
    {
        void operator()(curl_slist* a_list) const { curl_slist_free_all(a_list); }
    };
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    if (a_job.post)
    {
        // curl keeps this pointer and does not copy the bytes, so the job must live until the
        // transfer ends. The size is given separately because the body may contain zero bytes.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, a_job.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(a_job.body.size()));
        // No "Expect: 100-continue" round trip for a body of a few kilobytes.
        const std::string type = "Content-Type: " + a_job.contentType;
        curl_slist* list = curl_slist_append(nullptr, "Expect:");
        // A failed append returns null and leaves the old list alone, so that list stays the one
        // to be freed.
        if (curl_slist* more = list ? curl_slist_append(list, type.c_str()) : nullptr) list = more;
        headers.reset(list);
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    }
    else
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    // Redirects have their own list; both are limited to HTTP and HTTPS, so any other scheme fails
    // the transfer.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    // A fourth redirect ends the transfer with an error, which also stops redirect loops.
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes curl check that the certificate was issued for the host in the URL.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Name look-ups must not use alarm(): we are not on the main thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, m_connectTimeoutMs);
    // Limits the whole request, with the connecting time included.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, m_transferTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    // Progress calls are off by default; without this line CheckStop would not run and the
    // destructor would wait for the transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckStop);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &m_stopping);

    const CURLcode code = curl_easy_perform(handle);
    // Stays 0 when no response arrived. An HTTP error such as 404 still counts as CURLE_OK, so the
    // status must be passed on beside the transport error.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);

    // curl's own texts only: its error buffer may quote the address, and the query is private.
    const std::string transportError = code == CURLE_OK                    ? ""
                                       : code == CURLE_ABORTED_BY_CALLBACK ? "cancelled"
                                                                           : curl_easy_strerror(code);
    return HttpAnswer::Make(static_cast<int>(status), std::move(body), transportError);
}
