#include "platform/net/CurlWorker.h"

#include <algorithm>
#include <atomic>
#include <curl/curl.h>
#include <fmt/format.h>

namespace eng
{

struct CurlWorker::Job
{
    std::shared_ptr<HttpRequest> request;
    HttpOptions options;
    std::string url;
    CURL* easy = nullptr;
    std::string body;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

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

CURL* MakeEasy(CurlWorker::Job& job, const std::string& userAgent)
{
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return nullptr;
    long timeoutMs = std::max(1L, static_cast<long>(job.options.timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 10000L));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    return easy;
}

HttpResult ResultOf(CurlWorker::Job& job, CURLcode code)
{
    HttpResult result;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &result.status);
    if (job.overCap || code == CURLE_FILESIZE_EXCEEDED)
    {
        result.error = fmt::format("response larger than the size cap of {} bytes", job.options.maxBytes);
    }
    else if (code != CURLE_OK)
    {
        const char* detail = job.errorBuffer[0] != '\0' ? job.errorBuffer : curl_easy_strerror(code);
        result.error = fmt::format("transfer failed: curl error {} ({}): {}", static_cast<int>(code),
                                   curl_easy_strerror(code), detail);
    }
    else if (result.status >= 400)
    {
        result.error = fmt::format("HTTP status {}", result.status);
    }
    result.ok = result.error.empty();
    result.body = std::move(job.body);
    return result;
}

} // namespace

CurlWorker::CurlWorker(std::string userAgent) : mShared(std::make_shared<Shared>())
{
    GlobalInitOnce();
    mShared->multi = curl_multi_init();
    mThread = std::thread(&CurlWorker::Run, mShared, std::move(userAgent));
}

CurlWorker::~CurlWorker()
{
    {
        std::lock_guard<std::mutex> lock(mShared->mutex);
        mShared->stop = true;
    }
    curl_multi_wakeup(mShared->multi);
    mThread.join();
    curl_multi_cleanup(mShared->multi);
}

void CurlWorker::Submit(std::shared_ptr<HttpRequest> request, HttpOptions options)
{
    auto job = std::make_unique<Job>();
    job->url = request->url();
    job->request = std::move(request);
    job->options = options;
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
        taken.clear();

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        {
            if (message->msg != CURLMSG_DONE) continue;
            Job* job = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &job);
            CURLcode code = message->data.result;
            finish(*job, ResultOf(*job, code));
            curl_multi_remove_handle(multi, job->easy);
            curl_easy_cleanup(job->easy);
            job->easy = nullptr;
            std::erase_if(active, [job](const std::unique_ptr<Job>& item) { return item.get() == job; });
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (std::unique_ptr<Job>& job : active)
    {
        curl_multi_remove_handle(multi, job->easy);
        curl_easy_cleanup(job->easy);
    }
}

} // namespace eng
