/*
 * Runs HTTP transfers on one thread with libcurl's multi interface and follows redirects itself,
 * hop by hop. Submit puts a Job into the shared list and wakes the thread; Run gives it an easy
 * handle, drives it and turns its end into an HttpResult. A redirect that is allowed sends the
 * same Job round again with its new address. Results wait in Shared until TakeFinished collects
 * them, and a job counts as in flight until then.
 */
#include "platform/net/CurlWorker.h"

#include "platform/net/RedirectPolicy.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <fmt/format.h>
#include <optional>

namespace eng
{

// libcurl keeps raw pointers to the job and its error buffer, so a Job must not move while its
// handle lives. The lists hold it by unique_ptr for that reason.
struct CurlWorker::Job
{
    std::shared_ptr<HttpRequest> request;
    HttpOptions options;
    std::string url;
    CURL* easy = nullptr;
    std::string body;
    std::vector<std::string> redirects;
    std::string redirectRefusal; // why a redirect was not followed; "" when none was refused
    // Set when Submit creates the job, so waiting in the queue and all redirect hops count against
    // the one time-out.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The mutex guards `incoming`, `finished` and `stop`. `inFlight` is atomic and can be read without
// it. `multi` is set before the thread starts; other threads use it just to wake the worker while
// it runs.
struct CurlWorker::Shared
{
    std::mutex mutex;
    std::vector<std::unique_ptr<Job>> incoming;
    std::vector<Finished> finished;
    std::atomic<size_t> inFlight{0};
    bool stop = false;
    CURLM* multi = nullptr;
};

namespace
{

// curl_global_init must not run twice at once in older libcurl builds, so call_once covers several
// workers being created together.
void GlobalInitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// libcurl's write callback: keeps the body, refusing it once it would pass the size cap
// (returning less than given makes libcurl stop the transfer with a write error).
static size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* job = static_cast<CurlWorker::Job*>(user);
    size_t bytes = size * count;
    // A body that exactly fills the cap is kept: with a cap of 1000 and 900 bytes held, a chunk of
    // 100 passes and one of 200 is refused. The flag is needed because libcurl reports just a
    // write error, which ResultOf turns into the size message.
    if (job->body.size() + bytes > job->options.maxBytes)
    {
        job->overCap = true;
        return 0;
    }
    job->body.append(data, bytes);
    return bytes;
}

namespace
{

// Milliseconds left of the whole transfer's time, at least 1 (curl reads 0 as "no limit").
long RemainingMs(const CurlWorker::Job& job)
{
    auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - job.started);
    // With a time-out of 30 seconds and 12500 ms spent, 17500 ms remain. After 31000 ms the
    // difference is negative and 1 is returned, so the hop times out almost at once.
    return std::max(1L, static_cast<long>(job.options.timeoutSeconds * 1000.0) -
                            static_cast<long>(spent.count()));
}

// The settings of one hop: its address and the time left of the whole transfer.
void AimAt(CURL* easy, CurlWorker::Job& job)
{
    long timeoutMs = RemainingMs(job);
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Connecting may not take longer than the whole transfer has left: with 4000 ms remaining and
    // 10 seconds allowed for connecting, the limit is 4000 ms. The inner max avoids 0, which
    // libcurl reads as its default connect time-out.
    curl_easy_setopt(
        easy, CURLOPT_CONNECTTIMEOUT_MS,
        std::min(timeoutMs, std::max(1L, static_cast<long>(job.options.connectSeconds * 1000.0))));
}

CURL* MakeEasy(CurlWorker::Job& job, const std::string& userAgent)
{
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return nullptr;
    AimAt(easy, job);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by the worker itself, which refuses a step down from https to http.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A transfer slower than 100 bytes per second for the low-speed time is ended, and libcurl
    // reports that as a time-out. The time is at least 1 because 0 would switch the check off.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 100L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(job.options.lowSpeedSeconds)));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Stops a transfer early when the server announces too large a length. WriteBody covers
    // responses that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    return easy;
}

// Turns the end of a transfer into a result, with the most specific cause first. The refusal and
// size checks must precede the general curl error: a refused redirect ended with CURLE_OK, and an
// overfull body with a mere write error. Only a 2xx status without any error is `ok` and keeps its
// body; a 404 page, for instance, is dropped.
HttpResult ResultOf(CurlWorker::Job& job, CURLcode code)
{
    HttpResult result;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &result.status);
    result.redirects = job.redirects;
    if (!job.redirectRefusal.empty())
    {
        result.error = job.redirectRefusal;
    }
    else if (job.overCap || code == CURLE_FILESIZE_EXCEEDED)
    {
        result.error = fmt::format("response larger than the size cap of {} bytes", job.options.maxBytes);
    }
    else if (code == CURLE_PARTIAL_FILE)
    {
        result.error = fmt::format(
            "short body: the connection closed after {} bytes, before the announced length", job.body.size());
    }
    else if (code == CURLE_OPERATION_TIMEDOUT)
    {
        const char* detail = job.errorBuffer[0] != '\0' ? job.errorBuffer : curl_easy_strerror(code);
        result.error = fmt::format("timed out: curl error {} ({}): {}", static_cast<int>(code),
                                   curl_easy_strerror(code), detail);
    }
    else if (code != CURLE_OK)
    {
        const char* detail = job.errorBuffer[0] != '\0' ? job.errorBuffer : curl_easy_strerror(code);
        result.error = fmt::format("transfer failed: curl error {} ({}): {}", static_cast<int>(code),
                                   curl_easy_strerror(code), detail);
    }
    else if (result.status < 200 || result.status >= 300)
    {
        result.error = fmt::format("HTTP status {}", result.status);
    }
    result.ok = result.error.empty();
    result.body = result.ok ? std::move(job.body) : std::string();
    return result;
}

// The address a finished hop redirects to, when it is a redirect the worker follows; sets
// `job.redirectRefusal` for one it must not follow.
std::optional<std::string> RedirectTarget(CurlWorker::Job& job, CURLcode code)
{
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(job.easy, CURLINFO_REDIRECT_URL, &location);
    // A 3xx answer without a usable Location, such as 304, is no redirect here and ends in
    // ResultOf as an HTTP status error.
    if (code != CURLE_OK || status < 300 || status >= 400 || location == nullptr) return std::nullopt;
    // The string belongs to the easy handle, which is about to be aimed elsewhere, so it is
    // copied.
    std::string target(location);
    job.redirectRefusal = RedirectRefusal(job.url, target, job.redirects.size());
    if (!job.redirectRefusal.empty()) return std::nullopt;
    return target;
}

} // namespace

CurlWorker::CurlWorker(std::string userAgent) : mShared(std::make_shared<Shared>())
{
    GlobalInitOnce();
    // Created before the thread starts, so both Run and an early Submit find it ready.
    mShared->multi = curl_multi_init();
    mThread = std::thread(&CurlWorker::Run, mShared, std::move(userAgent));
}

CurlWorker::~CurlWorker()
{
    {
        std::lock_guard<std::mutex> lock(mShared->mutex);
        mShared->stop = true;
    }
    // Cuts short the worker's poll, which could otherwise sleep for up to a second. The multi
    // handle may be cleaned up only after the join, as Run uses it to the end.
    curl_multi_wakeup(mShared->multi);
    mThread.join();
    curl_multi_cleanup(mShared->multi);
}

void CurlWorker::Submit(std::shared_ptr<HttpRequest> request, HttpOptions options)
{
    auto job = std::make_unique<Job>();
    // The address is copied before `request` is moved from on the next line.
    job->url = request->url();
    job->request = std::move(request);
    job->options = options;
    // Counted before the job is visible to the worker, so TakeFinished can never subtract a job
    // that was not yet added.
    mShared->inFlight.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(mShared->mutex);
        mShared->incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(mShared->multi);
}

void CurlWorker::TakeFinished(std::vector<Finished>& out)
{
    std::lock_guard<std::mutex> lock(mShared->mutex);
    for (Finished& finished : mShared->finished)
        out.push_back(std::move(finished));
    mShared->inFlight.fetch_sub(mShared->finished.size());
    mShared->finished.clear();
}

size_t CurlWorker::inFlight() const
{
    return mShared->inFlight.load();
}

// The worker's loop: take new jobs, let libcurl work, handle the transfers that ended, then sleep
// until there is network activity, a wakeup or a second has passed. It holds its own reference to
// Shared and touches the lists under the lock, but calls libcurl without it.
void CurlWorker::Run(std::shared_ptr<Shared> shared, std::string userAgent)
{
    std::vector<std::unique_ptr<Job>> active;
    std::vector<std::unique_ptr<Job>> taken;
    CURLM* multi = shared->multi;
    auto finish = [&](Job& job, HttpResult result)
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->finished.push_back({std::move(job.request), std::move(result)});
    };
    while (true)
    {
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->stop) break;
            // `taken` is empty here, so the swap also empties `incoming` and keeps the lock short.
            taken.swap(shared->incoming);
        }
        for (std::unique_ptr<Job>& job : taken)
        {
            job->easy = MakeEasy(*job, userAgent);
            if (job->easy == nullptr || curl_multi_add_handle(multi, job->easy) != CURLM_OK)
            {
                HttpResult result;
                result.error = "transfer failed: libcurl could not set up the request";
                if (job->easy != nullptr) curl_easy_cleanup(job->easy);
                finish(*job, std::move(result));
                continue;
            }
            active.push_back(std::move(job));
        }
        // Drops the null pointers left by the moves together with the jobs that failed to start.
        taken.clear();

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        {
            if (message->msg != CURLMSG_DONE) continue;
            Job* job = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &job);
            // Read before the handle is removed, because removal invalidates the message.
            CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, job->easy);
            if (std::optional<std::string> target = RedirectTarget(*job, code))
            {
                job->redirects.push_back(*target);
                job->url = *target;
                // The redirect page's body must neither precede the real one nor count against the
                // size cap.
                job->body.clear();
                job->errorBuffer[0] = '\0';
                AimAt(job->easy, *job);
                if (curl_multi_add_handle(multi, job->easy) == CURLM_OK) continue;
                // Makes ResultOf report this failure; the finished hop itself ended with CURLE_OK.
                job->redirectRefusal = "transfer failed: libcurl could not follow the redirect";
            }
            finish(*job, ResultOf(*job, code));
            curl_easy_cleanup(job->easy);
            job->easy = nullptr;
            // Destroys the Job, so `job` must not be used after this line.
            std::erase_if(active, [job](const std::unique_ptr<Job>& item) { return item.get() == job; });
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // On shutdown the remaining transfers are abandoned without a result. Their handles leave the
    // multi handle first, before the destructor cleans that up.
    for (std::unique_ptr<Job>& job : active)
    {
        curl_multi_remove_handle(multi, job->easy);
        curl_easy_cleanup(job->easy);
    }
}

} // namespace eng
