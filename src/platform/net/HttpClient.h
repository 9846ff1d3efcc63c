#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/net/HttpRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace eng
{

class CurlWorker;
class Runtime;

// What the driver's `requests` command lists about one request.
struct HttpRecord
{
    uint64_t sequence = 0;
    std::string url;
    bool done = false;
    long status = 0;
    size_t bytes = 0;
    std::string error;
    std::vector<std::string> redirects;
};

// HTTP GET over libcurl, http and https only. Transfers run on a worker thread; each completes on
// the main thread in the engine's input phase, where the request turns done and its onComplete
// runs, so a routine awaiting it (WaitForRequest) resumes later in that same frame. Without
// internet (Reachability) a request fails at once with "internet not reachable", delivered the
// same way. In automation every frame waits for the requests in flight (each ends by its own
// time-out) and delivers them in the order they were asked, so a run repeats exactly.
// Defaults: settings /net/timeoutSeconds (30) and /net/maxBytes (67108864).
class HttpClient : public EngineSystem
{
public:
    static constexpr size_t kRecordsKept = 256; // the oldest records go first
    explicit HttpClient(Runtime& runtime);
    ~HttpClient() override;

    const HttpOptions& defaults() const { return mDefaults; }
    std::shared_ptr<HttpRequest> Get(std::string url);
    std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options,
                                     std::function<void(const HttpRequest&)> onComplete = {});
    // Requests handed out and not yet delivered.
    size_t pending() const;
    // The latest requests of this run, oldest first.
    const std::vector<HttpRecord>& records() const { return mRecords; }

    void OnInputPhase() override;

private:
    void CollectFinished();
    void Record(const HttpRequest& request);

    Runtime& mRuntime;
    uint64_t mNextSequence = 1;
    std::vector<HttpRecord> mRecords;
    HttpOptions mDefaults;
    std::unique_ptr<CurlWorker> mWorker;
    std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpResult>> mRefused;
    std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpResult>> mDelivering;
};

} // namespace eng
