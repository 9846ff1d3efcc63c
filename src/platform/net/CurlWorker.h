#pragma once

#include "platform/net/HttpRequest.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace eng
{

// One background thread that runs every transfer at once through libcurl's multi interface. Jobs
// go in from the main thread; finished results wait in a list the main thread collects.
class CurlWorker
{
public:
    struct Finished
    {
        std::shared_ptr<HttpRequest> request;
        HttpResult result;
    };

    explicit CurlWorker(std::string userAgent);
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    void Submit(std::shared_ptr<HttpRequest> request, HttpOptions options);
    // Moves out every result finished so far.
    void TakeFinished(std::vector<Finished>& out);
    // Submitted and not yet taken out.
    size_t inFlight() const;

    struct Job; // one transfer's state, owned by the worker thread

private:
    struct Shared;
    static void Run(std::shared_ptr<Shared> shared, std::string userAgent);

    std::shared_ptr<Shared> mShared;
    std::thread mThread;
};

} // namespace eng
