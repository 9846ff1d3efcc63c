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

// HTTP GET over libcurl. Transfers run on a worker thread; each completes on the main thread in
// the engine's input phase, where the request turns done and its onComplete runs, so a routine
// awaiting it (WaitForRequest) resumes later in that same frame. Without internet (Reachability)
// a request fails at once with "internet not reachable", delivered the same way.
// Defaults: settings /net/timeoutSeconds (30) and /net/maxBytes (67108864).
class HttpClient : public EngineSystem
{
public:
    explicit HttpClient(Runtime& runtime);
    ~HttpClient() override;

    const HttpOptions& defaults() const { return mDefaults; }
    std::shared_ptr<HttpRequest> Get(std::string url);
    std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options,
                                     std::function<void(const HttpRequest&)> onComplete = {});
    // Requests handed out and not yet delivered.
    size_t pending() const;

    void OnInputPhase() override;

private:
    Runtime& mRuntime;
    HttpOptions mDefaults;
    std::unique_ptr<CurlWorker> mWorker;
    std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpResult>> mRefused;
    std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpResult>> mDelivering;
};

} // namespace eng
