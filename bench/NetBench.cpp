// HTTP GET round trips on loopback through the game's client: request handed to the worker
// thread, transfer by libcurl, result delivered on the main thread's input phase.
#ifdef MB_HAVE_HTTPLIB

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT 1
#endif
#include <httplib.h>

#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

class BenchServer
{
public:
    explicit BenchServer(size_t bodyBytes) : mBody(bodyBytes, 'b')
    {
        mServer.Get("/body", [this](const httplib::Request&, httplib::Response& r)
                    { r.set_content(mBody, "application/octet-stream"); });
        // Headers and body go out as separate writes; without this, Nagle and delayed ACKs
        // put about 40 ms into every small answer.
        mServer.set_tcp_nodelay(true);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BenchServer()
    {
        mServer.stop();
        mThread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/body"; }

private:
    std::string mBody;
    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
};

// Arguments: body size in bytes, requests in flight at once. Eight new connections at once took a
// whole second here, the length of a SYN retry, which points at the test server's small listen
// backlog rather than the client; so at most four run at once.
void BM_HttpGetLoopback(benchmark::State& state)
{
    BenchServer server(static_cast<size_t>(state.range(0)));
    eng::Runtime runtime;
    eng::HttpClient& client = runtime.Service<eng::HttpClient>();
    const std::string url = server.Url();
    const int concurrent = static_cast<int>(state.range(1));
    std::vector<std::shared_ptr<eng::HttpRequest>> requests(concurrent);
    for (auto _ : state)
    {
        for (auto& request : requests)
            request = client.Get(url);
        // Only the delivery step of the frame, so the figure is the client's own round trip.
        for (auto& request : requests)
        {
            while (!request->done())
            {
                client.OnInputPhase();
                std::this_thread::yield();
            }
            if (!request->ok())
            {
                state.SkipWithError(request->error().c_str());
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * concurrent);
    state.SetBytesProcessed(state.iterations() * concurrent * state.range(0));
}
BENCHMARK(BM_HttpGetLoopback)->Args({64, 1})->Args({64, 4})->Args({1 << 20, 1})->UseRealTime();

} // namespace

#endif
