/*
 * Runs real transfers against a loopback server in the test process and checks what the client
 * reports for bodies, failures, redirects, size caps and timing. A transfer proceeds beside the
 * main thread, but its result becomes visible only when the runtime is stepped, so the cases step
 * before they read status, text or error. Later cases test that delivery rule itself: order in
 * automation, the calling thread, missing internet and a coroutine that awaits a request.
 * Everything, even the redirect table that needs no server, is compiled only with MB_HAVE_HTTPLIB;
 * otherwise a single skipped test takes its place.
 */
#include "platform/net/HttpClient.h"
#include "platform/device/Reachability.h"
#include "platform/engine/EngineTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/net/RedirectPolicy.h"

#include <gtest/gtest.h>
#include <thread>

#ifdef MB_HAVE_HTTPLIB
#include "platform/net/LoopbackServer.h"
#endif

namespace
{

#ifdef MB_HAVE_HTTPLIB

using nettest::LoopbackServer;
using nettest::StepUntilReal;

// The length is given because the data starts with a zero byte: built from the bare literal, the
// string would be empty. Zero, high and line-end bytes reveal any text handling on the way.
const std::string kBinary("\x00\x01\xff\xfe PNG\r\n\x1a\n\x00", 13);

// Gives each test a fresh server with the routes below and a fresh runtime. The routes are
// registered before the server starts, and tests reach them through server.Url.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        httplib::Server& s = server.server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& r)
              { r.set_content("hello there", "text/plain"); });
        s.Get("/bytes", [](const httplib::Request&, httplib::Response& r)
              { r.set_content(kBinary, "application/octet-stream"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        s.Get("/slow",
              [](const httplib::Request&, httplib::Response& r)
              {
                  // Much longer than the 0.3 second timeout used on this route, so the client has
                  // to give up before the answer exists.
                  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                  r.set_content("late", "text/plain");
              });
        s.Get("/big", [](const httplib::Request&, httplib::Response& r)
              { r.set_content(std::string(100000, 'x'), "text/plain"); });
        // No Content-Length: the cap is only found while the body streams in.
        s.Get("/big-chunked",
              [](const httplib::Request&, httplib::Response& r)
              {
                  r.set_chunked_content_provider("text/plain",
                                                 [](size_t, httplib::DataSink& sink)
                                                 {
                                                     std::string block(10000, 'y');
                                                     // Ten blocks of 10000 bytes make the same 100000
                                                     // bytes as /big, so the two routes differ only in
                                                     // whether the size is announced.
                                                     for (int i = 0; i < 10; ++i)
                                                         sink.write(block.data(), block.size());
                                                     sink.done();
                                                     return true;
                                                 });
              });
        // /hop/N redirects N more times before the text; /to?url=X redirects to X.
        s.Get(R"(/hop/(\d+))",
              [this](const httplib::Request& q, httplib::Response& r)
              {
                  // /hop/4 leads through 3, 2, 1 and 0 to /text, which is five redirects in total;
                  // /hop/5 needs six.
                  int left = std::stoi(q.matches[1]);
                  r.set_redirect(left == 0 ? server.Url("/text")
                                           : server.Url("/hop/" + std::to_string(left - 1)));
              });
        s.Get("/to", [](const httplib::Request& q, httplib::Response& r)
              { r.set_redirect(q.get_param_value("url")); });
        // Announces 1000 bytes, sends 500 and drops the connection.
        s.Get("/cut",
              [](const httplib::Request&, httplib::Response& r)
              {
                  r.set_content_provider(1000, "application/octet-stream",
                                         [](size_t offset, size_t, httplib::DataSink& sink)
                                         {
                                             // The provider is asked again once the first 500
                                             // bytes are out. Returning false then ends the
                                             // transfer with half of the announced body missing.
                                             if (offset > 0) return false;
                                             sink.write(std::string(500, 'z').data(), 500);
                                             return true;
                                         });
              });
        // The handler sends plain text; any compression is left to the server library. A run of
        // one repeated letter shrinks far below the 1000-byte cap used in the test, so only
        // counting the unpacked bytes reaches it.
        s.Get("/gzip", [](const httplib::Request&, httplib::Response& r)
              { r.set_content(std::string(100000, 'g'), "text/plain"); });
        server.Start();
    }

    // Starts a request and steps the runtime until it is done. The check is EXPECT and not ASSERT
    // because the ASSERT macros return without a value and cannot be used in a function that
    // returns one. After a timeout the caller therefore still gets the unfinished request.
    std::shared_ptr<eng::HttpRequest> Fetch(const std::string& url, eng::HttpOptions options)
    {
        auto request = runtime.Service<eng::HttpClient>().Get(url, options);
        EXPECT_TRUE(StepUntilReal(runtime, [&] { return request->done(); })) << url;
        return request;
    }

    // Declared before the runtime and so destroyed after it: the server object outlives the client
    // that talks to it.
    LoopbackServer server;
    eng::Runtime runtime;
};

TEST_F(HttpClientTest, TextAndBytesArriveWhole)
{
    auto text = Fetch(server.Url("/text"), {});
    EXPECT_TRUE(text->ok()) << text->error();
    EXPECT_EQ(text->status(), 200);
    EXPECT_EQ(text->text(), "hello there");
    EXPECT_EQ(text->error(), "");

    auto bytes = Fetch(server.Url("/bytes"), {});
    ASSERT_TRUE(bytes->ok()) << bytes->error();
    EXPECT_EQ(bytes->bytes(), std::vector<uint8_t>(kBinary.begin(), kBinary.end()));
}

TEST_F(HttpClientTest, FailuresSayWhatFailed)
{
    // Each row names the status expected beside the error. A size cap failure keeps status 200
    // because the headers had arrived before the body was refused, while a timeout has no response
    // and leaves 0.
    struct Case
    {
        std::string path;
        eng::HttpOptions options;
        long status;
        std::string errorFragment;
    };
    const std::vector<Case> cases = {
        {"/missing", {}, 404, "HTTP status 404"},
        {"/slow", {0.3, 1024}, 0, "curl error 28"},
        {"/big", {30.0, 1000}, 200, "size cap of 1000 bytes"},
        {"/big-chunked", {30.0, 1000}, 200, "size cap of 1000 bytes"},
    };
    for (const Case& c : cases)
    {
        auto started = std::chrono::steady_clock::now();
        auto request = Fetch(server.Url(c.path), c.options);
        EXPECT_FALSE(request->ok()) << c.path;
        EXPECT_EQ(request->status(), c.status) << c.path;
        EXPECT_NE(request->error().find(c.errorFragment), std::string::npos)
            << c.path << ": " << request->error();
        if (c.path == "/slow")
        {
            // The server answers after 1500 ms, so finishing within 1200 ms shows that the timeout
            // ended the request and not the late answer.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1200));
        }
    }
}

// Redirects are followed to web addresses only, at most five, never from https down to http;
// a body cut short is an error; the cap counts the body after decompression.
TEST_F(HttpClientTest, RedirectsShortBodiesAndCompressedBodies)
{
    struct Case
    {
        std::string url;
        bool ok;
        size_t redirects;
        std::string errorFragment;
        eng::HttpOptions options = {};
    };
    // The count covers redirects actually followed. A refused target is not included, so /hop/5
    // reports 5 and the ftp and file targets report 0.
    const std::vector<Case> cases = {
        {server.Url("/hop/4"), true, 5, ""},
        {server.Url("/hop/5"), false, 5, "redirect refused: more than 5 redirects"},
        {server.Url("/to?url=ftp://127.0.0.1/x"), false, 0,
         "redirect refused: ftp://127.0.0.1/x is not an http"},
        {server.Url("/to?url=file:///etc/hostname"), false, 0, "redirect refused: file:///etc/hostname"},
        {server.Url("/cut"), false, 0, "short body"},
        {server.Url("/gzip"), false, 0, "size cap of 1000 bytes", {30.0, 1000}},
    };
    for (const Case& c : cases)
    {
        auto request = Fetch(c.url, c.options);
        EXPECT_EQ(request->ok(), c.ok) << c.url << ": " << request->error();
        EXPECT_EQ(request->redirects().size(), c.redirects) << c.url;
        // An empty fragment is found in any text, so for the successful rows the ok() and redirect
        // checks carry the weight.
        EXPECT_NE(request->error().find(c.errorFragment), std::string::npos)
            << c.url << ": " << request->error();
        if (!c.ok)
        {
            EXPECT_EQ(request->text(), "") << "a failed body is not handed over";
        }
    }
    EXPECT_EQ(Fetch(server.Url("/hop/0"), {})->text(), "hello there");
    const auto& records = runtime.Service<eng::HttpClient>().records();
    ASSERT_FALSE(records.empty());
    // The newest record belongs to the /hop/0 fetch just above. It lists the redirect target, not
    // the address first asked for, and its 11 bytes are the length of "hello there".
    EXPECT_EQ(records.back().redirects, std::vector<std::string>{server.Url("/text")});
    EXPECT_EQ(records.back().bytes, 11u);
}

TEST(RedirectPolicy, WebAddressesOnlyNeverDownToHttpAtMostFive)
{
    // The third column is the number of redirects already taken: with 4 a fifth is still allowed,
    // with 5 the next is refused. The mixed-case rows require schemes to be compared without
    // regard to case, or HTTPS to Http would slip past the downgrade rule.
    struct Case
    {
        const char* from;
        const char* to;
        size_t followed;
        const char* refusal; // "" = followed
    };
    const Case cases[] = {
        {"http://a/x", "http://b/y", 0, ""},
        {"http://a/x", "https://b/y", 4, ""},
        {"https://a/x", "https://b/y", 0, ""},
        {"https://a/x", "http://b/y", 0, "from https down to http"},
        {"http://a/x", "ftp://b/y", 0, "not an http or https address"},
        {"http://a/x", "file:///etc/passwd", 0, "not an http or https address"},
        {"http://a/x", "HTTP://b/y", 0, ""},
        {"HTTPS://a/x", "Http://b/y", 0, "from https down to http"},
        {"http://a/x", "http://b/y", 5, "more than 5 redirects"},
    };
    for (const Case& c : cases)
    {
        const std::string refusal = eng::RedirectRefusal(c.from, c.to, c.followed);
        // An empty refusal needs its own branch, because searching for an empty string would
        // succeed on any message.
        if (c.refusal[0] == '\0')
            EXPECT_EQ(refusal, "") << c.from << " -> " << c.to;
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos)
                << c.from << " -> " << c.to << ": " << refusal;
    }
}

TEST(HttpClientSettings, TheSizeCapSettingIsUsedWhateverItsJsonType)
{
    LoopbackServer server;
    server.server().Get("/big", [](const httplib::Request&, httplib::Response& r)
                        { r.set_content(std::string(5000, 'x'), "text/plain"); });
    server.Start();
    eng::Runtime runtime;
    runtime.settings().Set("/net/maxBytes", 2048); // a signed integer, as the schema writes defaults
    // No options are passed, so the cap has to come from the setting: the 5000-byte body exceeds
    // 2048.
    auto request = runtime.Service<eng::HttpClient>().Get(server.Url("/big"));
    ASSERT_TRUE(StepUntilReal(runtime, [&] { return request->done(); }));
    EXPECT_NE(request->error().find("size cap of 2048 bytes"), std::string::npos) << request->error();
}

// In automation a frame waits for every request in flight and delivers them in the order asked.
TEST(HttpClientAutomation, AFrameDeliversEveryRequestInTheOrderAsked)
{
    LoopbackServer server;
    server.server().Get("/slow",
                        [](const httplib::Request&, httplib::Response& r)
                        {
                            std::this_thread::sleep_for(std::chrono::milliseconds(300));
                            r.set_content("slow", "text/plain");
                        });
    server.server().Get("/fast", [](const httplib::Request&, httplib::Response& r)
                        { r.set_content("fast", "text/plain"); });
    server.Start();
    eng::RuntimeOptions options;
    options.automation = true;
    eng::Runtime runtime(options);
    std::vector<std::string> order;
    auto& client = runtime.Service<eng::HttpClient>();
    auto record = [&](const eng::HttpRequest& r) { order.push_back(r.text()); };
    auto slow = client.Get(server.Url("/slow"), client.defaults(), record);
    auto fast = client.Get(server.Url("/fast"), client.defaults(), record);
    // A single step of 1/60 second of game time has to finish a transfer that takes 300 ms of real
    // time, so the frame really waits. The slow request was asked first and is delivered first,
    // although the fast one has its answer earlier.
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(slow->done());
    EXPECT_TRUE(fast->done());
    EXPECT_EQ(order, (std::vector<std::string>{"slow", "fast"}));
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched)
{
    auto request = Fetch("file:///etc/hostname", {});
    EXPECT_FALSE(request->ok());
    // Curl error 1 means an unsupported protocol. The trailing blank keeps longer codes such as 18
    // from matching.
    EXPECT_NE(request->error().find("curl error 1 "), std::string::npos) << request->error();
}

TEST_F(HttpClientTest, CompletesOnTheMainThreadInsideAFrame)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    // Zero stands for "not called yet", which the check after the pause relies on.
    uint64_t calledInFrame = 0;
    auto request = runtime.Service<eng::HttpClient>().Get(server.Url("/text"), {},
                                                          [&](const eng::HttpRequest&)
                                                          {
                                                              calledOn = std::this_thread::get_id();
                                                              calledInFrame = eng::Time::frameCount();
                                                          });
    // However long the transfer takes, nothing is delivered between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The pause gives the transfer time to finish, yet without a step the request stays undone and
    // still counts as pending.
    EXPECT_FALSE(request->done());
    EXPECT_EQ(calledInFrame, 0u);
    EXPECT_EQ(runtime.Service<eng::HttpClient>().pending(), 1u);
    ASSERT_TRUE(StepUntilReal(runtime, [&] { return request->done(); }));
    EXPECT_EQ(calledOn, mainThread);
    // Stepping stops once the request is done, so an equal frame count places the callback inside
    // that last frame.
    EXPECT_EQ(calledInFrame, eng::Time::frameCount());
    EXPECT_EQ(runtime.Service<eng::HttpClient>().pending(), 0u);
}

TEST_F(HttpClientTest, WithoutInternetRequestsFailInTheNextFrame)
{
    // Being offline is reported through the same path as any other result: Get still returns an
    // unfinished request, and the error arrives with the next step instead of inside the call.
    runtime.Service<eng::Reachability>().SetOverride(false);
    auto request = runtime.Service<eng::HttpClient>().Get(server.Url("/text"));
    EXPECT_FALSE(request->done());
    runtime.Step(1.0f / 60.0f);
    ASSERT_TRUE(request->done());
    EXPECT_EQ(request->error(), "internet not reachable");
}

// A routine awaiting a request resumes in the frame the request completes, with the body.
class Downloader : public eng::Behaviour
{
public:
    explicit Downloader(std::string url) : mUrl(std::move(url)) {}
    void Start() override { StartCoroutine(Run()); }
    // Updates run before routines in a frame, so this sees the request done first.
    void Update() override
    {
        // The request is null until Run has issued it. Only the first frame that sees it done is
        // kept, since later updates would otherwise overwrite the number.
        if (mRequest && mRequest->done() && doneSeenInFrame == 0) doneSeenInFrame = eng::Time::frameCount();
    }
    eng::Routine Run()
    {
        // Held in a member so that Update can watch the same request the routine is waiting for.
        mRequest = eng::Runtime::Current().Service<eng::HttpClient>().Get(mUrl);
        co_await eng::WaitForRequest(mRequest);
        // The body is stored only after the await, so a non-empty body tells the test that the
        // routine has resumed.
        body = mRequest->text();
        resumedInFrame = eng::Time::frameCount();
    }
    std::string body;
    uint64_t resumedInFrame = 0;
    uint64_t doneSeenInFrame = 0;

private:
    std::string mUrl;
    std::shared_ptr<eng::HttpRequest> mRequest;
};

TEST_F(HttpClientTest, RoutinesAwaitRequests)
{
    Downloader* downloader = nullptr;
    const std::string url = server.Url("/text");
    // The fixture brings its own runtime, and that is the one stepped here; from the inherited
    // members only the server is used. The scene callback fills in the pointer, which the stepping
    // condition then reads.
    enginetest::RuntimeFixture fixture(
        [&](eng::SceneBuild&)
        { downloader = eng::GameObject::Create("Downloader")->AddComponent<Downloader>(url); });
    ASSERT_TRUE(StepUntilReal(fixture.runtime, [&] { return !downloader->body.empty(); }));
    EXPECT_EQ(downloader->body, "hello there");
    // Rules out a false match: if neither frame had been recorded, both would be 0 and the
    // comparison below would pass.
    EXPECT_NE(downloader->doneSeenInFrame, 0u);
    EXPECT_EQ(downloader->resumedInFrame, downloader->doneSeenInFrame);
}

#else

// Declared so the gap shows in every run instead of passing unseen.
TEST(HttpClientTest, NeedsTheLoopbackServer)
{
    // A plain TEST can use the suite name HttpClientTest only because the fixture cases are
    // compiled out in this branch; googletest does not allow both kinds in one suite.
    GTEST_SKIP()
        << "unit_tests is built without cpp-httplib (MB_HAVE_HTTPLIB): the loopback HTTP cases did not run";
}

#endif

} // namespace
