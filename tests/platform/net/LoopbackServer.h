#pragma once

#include "platform/engine/Runtime.h"

#include <chrono>
#include <functional>
// The packaged library is built with these; the header must see the same class layouts.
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
#include <string>
#include <thread>

namespace nettest
{

// A cpp-httplib server on 127.0.0.1 at a free port, serving on its own thread for one test.
class LoopbackServer
{
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return mServer; }

    // Binds and starts serving; routes must be added before.
    void Start()
    {
        mServer.set_tcp_nodelay(true); // small answers would otherwise wait for delayed ACKs
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop()
    {
        if (!mThread.joinable()) return;
        mServer.stop();
        mThread.join();
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

private:
    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
};

// Steps frames of 1/60 s, letting real time pass between them, until `condition` holds or
// `limit` of real time runs out. Transfers run on real time, so the virtual clock alone would
// rush past them.
inline bool StepUntilReal(eng::Runtime& runtime, const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        runtime.Step(1.0f / 60.0f);
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace nettest
