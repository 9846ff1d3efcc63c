#pragma once

#include "platform/engine/Routine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng
{

struct HttpOptions
{
    double timeoutSeconds = 30.0;          // whole transfer, connection and redirects included
    size_t maxBytes = 64u * 1024u * 1024u; // the body, counted after decompression, is refused past this
    double connectSeconds = 10.0;          // each connection, at most the whole transfer's time
    double lowSpeedSeconds = 15.0;         // a transfer slower than 100 B/s for this long fails
};


// What one finished transfer produced; filled off the main thread, handed over on it.
struct HttpResult
{
    bool ok = false;
    long status = 0;  // HTTP status, 0 when no response came
    std::string body; // the response body as received (text or bytes)
    std::string
        error; // what failed: HTTP status, transfer error, short body, redirect or size cap; "" when ok
    std::vector<std::string> redirects; // addresses redirected to, in order
};

// A GET in flight. Its state changes only on the main thread, in the engine's input phase, so
// scripts and routines read it without locks.
class HttpRequest
{
public:
    explicit HttpRequest(std::string url, uint64_t sequence = 0) : mUrl(std::move(url)), mSequence(sequence)
    {
    }

    const std::string& url() const { return mUrl; }
    uint64_t sequence() const { return mSequence; } // order of asking, from 1 in each run
    const std::vector<std::string>& redirects() const { return mResult.redirects; }
    bool done() const { return mDone; }
    bool ok() const { return mResult.ok; }
    long status() const { return mResult.status; }
    const std::string& error() const { return mResult.error; }
    const std::string& text() const { return mResult.body; }
    std::vector<uint8_t> bytes() const { return {mResult.body.begin(), mResult.body.end()}; }

    // Main thread only: the client calls this when the transfer's result is delivered.
    void Complete(HttpResult result);
    std::function<void(const HttpRequest&)> onComplete;

private:
    std::string mUrl;
    uint64_t mSequence = 0;
    bool mDone = false;
    HttpResult mResult;
};

// `co_await WaitForRequest(request);` resumes a routine in the frame its request completes.
struct WaitForRequest : WaitUntil
{
    explicit WaitForRequest(std::shared_ptr<HttpRequest> request)
        : WaitUntil([request = std::move(request)] { return request == nullptr || request->done(); })
    {
    }
};

} // namespace eng
