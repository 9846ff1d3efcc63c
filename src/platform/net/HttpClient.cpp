/*
 * Hands out HTTP requests and delivers their results at one fixed point, the input phase. Get
 * records the request and either submits it to the CurlWorker or, when offline, queues a
 * ready-made failure. OnInputPhase gathers both kinds, sorts them by sequence number, completes
 * each request and calls its handler. Nothing here locks, so Get and OnInputPhase belong on the
 * same thread.
 */
#include "platform/net/HttpClient.h"

#include "platform/engine/ReplayTaps.h"

#include "platform/device/DeviceInfo.h"
#include "platform/device/Reachability.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/net/CurlWorker.h"

#include <algorithm>
#include <thread>

namespace eng
{

void HttpRequest::Complete(HttpResult result)
{
    mResult = std::move(result);
    mDone = true;
}

HttpClient::HttpClient(Runtime& runtime) : mRuntime(runtime)
{
    const Settings& settings = runtime.settings();
    if (settings.Has("/net/timeoutSeconds"))
        mDefaults.timeoutSeconds = settings.GetFloat("/net/timeoutSeconds", 30.0f);
    // Takes only a positive integer; anything else leaves the default. A negative value cast to
    // size_t would become an enormous cap.
    if (const nlohmann::json* cap = settings.Find("/net/maxBytes");
        cap != nullptr && cap->is_number_integer() && cap->get<int64_t>() > 0)
        mDefaults.maxBytes = static_cast<size_t>(cap->get<int64_t>());
    std::string agent = runtime.Service<DeviceInfo>().packageId();
    mWorker = std::make_unique<CurlWorker>((agent.empty() ? std::string("game") : agent) + " (desktop)");
}

HttpClient::~HttpClient() = default;

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url)
{
    return Get(std::move(url), mDefaults);
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, HttpOptions options,
                                             std::function<void(const HttpRequest&)> onComplete)
{
    auto request = std::make_shared<HttpRequest>(std::move(url), mNextSequence++);
    request->onComplete = std::move(onComplete);
    // The history is bounded: the oldest record goes first, even if its request is still running.
    // Record copes with a missing entry.
    if (mRecords.size() >= kRecordsKept) mRecords.erase(mRecords.begin());
    HttpRecord record;
    record.sequence = request->sequence();
    record.url = request->url();
    mRecords.push_back(std::move(record));
    if (!mRuntime.Service<Reachability>().IsReachable())
    {
        HttpResult refused;
        refused.error = "internet not reachable";
        // Not completed on the spot, so a caller sees the same behaviour offline as online: the
        // handler runs in a later input phase, never inside Get.
        mRefused.emplace_back(request, std::move(refused));
        return request;
    }
    mWorker->Submit(request, options);
    return request;
}

// Covers transfers not yet taken from the worker and refusals not yet delivered. Results being
// delivered at the moment have left both counts.
size_t HttpClient::pending() const
{
    return mWorker->inFlight() + mRefused.size();
}

// Appends the worker's finished transfers to the refusals already in `mDelivering` and sorts them
// all. In automation it first waits until nothing is in flight, so the phase in which a result
// arrives does not depend on network speed.
void HttpClient::CollectFinished()
{
    std::vector<CurlWorker::Finished> finished;
    if (mRuntime.options().automation)
    {
        // Every transfer ends by its own time-out, so this wait is bounded.
        while (mWorker->inFlight() > 0)
        {
            mWorker->TakeFinished(finished);
            if (mWorker->inFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    mWorker->TakeFinished(finished);
    for (CurlWorker::Finished& item : finished)
        mDelivering.emplace_back(std::move(item.request), std::move(item.result));
    // Transfers end in any order; sorting by sequence delivers those of one phase in the order
    // they were requested.
    std::sort(mDelivering.begin(), mDelivering.end(),
              [](const auto& a, const auto& b) { return a.first->sequence() < b.first->sequence(); });
}

void HttpClient::Record(const HttpRequest& request)
{
    auto found = std::find_if(mRecords.begin(), mRecords.end(),
                              [&](const HttpRecord& r) { return r.sequence == request.sequence(); });
    if (found == mRecords.end()) return;
    found->done = true;
    found->status = request.status();
    // A failed transfer carries no body, so its record shows 0 bytes.
    found->bytes = request.text().size();
    found->error = request.error();
    found->redirects = request.redirects();
}

void HttpClient::OnInputPhase()
{
    mDelivering.clear();
    // Takes the refusals out before any handler runs. A handler that calls Get while offline then
    // adds to `mRefused`, not to the list being walked, and its result waits for the next phase.
    mDelivering.swap(mRefused);
    CollectFinished();
    for (auto& [request, result] : mDelivering)
    {
        // The request must hold its result before the record, the replay tap and the handler read
        // it.
        request->Complete(std::move(result));
        Record(*request);
        if (ReplayTaps* taps = mRuntime.FindService<ReplayTaps>(); taps != nullptr && taps->httpCompletion)
            taps->httpCompletion(request->url(), request->status(), request->text().size());
        if (!request->onComplete) continue;
        // A failing handler must not keep the other results from being delivered.
        try
        {
            request->onComplete(*request);
        }
        catch (const std::exception& error)
        {
            Log::Error("HTTP completion for " + request->url() + " failed: " + error.what());
        }
        // Releases what the handler captured, which could otherwise live as long as someone keeps
        // the request, or for good if it captured the request itself.
        request->onComplete = nullptr;
    }
    mDelivering.clear();
}

} // namespace eng
