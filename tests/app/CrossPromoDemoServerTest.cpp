// The demonstration server scripts/play starts for the cross-promotion: the real binary, on the
// port its settings file names.
#include "platform/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// A port nobody listens on right now: the kernel picks it for a socket that is closed again.
int FreePort()
{
    // The port in the address stays 0 from the zero-initialisation, which asks bind for a free
    // one. Another process could take it between the close here and the server's own bind, so
    // callers should use it at once.
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads this as the buffer's size and writes back the size used, so it must be set
    // before the call.
    socklen_t length = sizeof address;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(sock);
    return ntohs(address.sin_port);
}

pid_t StartServer(const fs::path& settings)
{
    // The arguments are the settings file and the folder to serve. The caller owns the child and
    // has to reap it through WaitForExit.
    pid_t child = ::fork();
    if (child == 0)
    {
        const std::string folder = std::string(MB_SOURCE_DIR) + "/assets/crosspromo";
        ::execl(MB_DEMO_SERVER_BINARY, MB_DEMO_SERVER_BINARY, settings.c_str(), folder.c_str(),
                static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit keeps the child from running the test program's
        // exit handlers, and 127 differs from the 2 and 3 the tests expect.
        _exit(127);
    }
    return child;
}

// Blocks until the child ends. A failed wait or a death by signal gives -1, which no real exit
// status can equal.
int WaitForExit(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Keeps a settings file on disk for as long as the object lives. The name holds just the process
// id, so two of these alive at once would share one file.
struct SettingsFile
{
    explicit SettingsFile(const std::string& crossPromotion)
        : path(fs::temp_directory_path() / ("mb-demo-settings-" + std::to_string(::getpid()) + ".json"))
    {
        std::ofstream(path) << R"({"crossPromotion": )" << crossPromotion << "}";
    }
    ~SettingsFile() { fs::remove(path); }
    fs::path path;
};

TEST(CrossPromoDemoServer, ServesTheFolderAtTheSettingsPortAndRefusesATakenOne)
{
    const int port = FreePort();
    SettingsFile settings(R"({"demoPort": )" + std::to_string(port) + "}");
    const pid_t server = StartServer(settings.path);
    ASSERT_GT(server, 0);

    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    // Any response ends the wait, whatever its status. The sleeps add up to at most 100 x 50 ms =
    // 5 s.
    for (int attempt = 0; attempt < 100 && !client.Get("/descriptor.json"); ++attempt)
        ::usleep(50'000);
    httplib::Result descriptor = client.Get("/descriptor.json");
    ASSERT_TRUE(descriptor) << "the server never answered on port " << port;
    EXPECT_EQ(descriptor->status, 200);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    EXPECT_NE(descriptor->body.find(base), std::string::npos) << "the descriptor names this server";
    // A leftover placeholder would mean the address was not filled in.
    EXPECT_EQ(descriptor->body.find("@BASE@"), std::string::npos);
    httplib::Result icon = client.Get("/icon_0.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    for (const char* outside : {"/nothing.json", "/../config/settings.json", "/%2e%2e/README.md"})
    {
        httplib::Result missing = client.Get(outside);
        ASSERT_TRUE(missing) << outside;
        EXPECT_EQ(missing->status, 404) << outside;
    }

    // The first server must still be running here, since it is what holds the port.
    EXPECT_EQ(WaitForExit(StartServer(settings.path)), 3) << "a second server on the same port says so";

    ::kill(server, SIGTERM);
    WaitForExit(server);
}

TEST(CrossPromoDemoServer, APortOutsideItsRangeIsRefused)
{
    // A number too low, a string in place of a number and a missing key all end with 2, apart from
    // the 3 of a taken port.
    for (const char* value : {R"({"demoPort": 80})", R"({"demoPort": "18735"})", R"({})"})
    {
        SettingsFile settings(value);
        EXPECT_EQ(WaitForExit(StartServer(settings.path)), 2) << value;
    }
}

} // namespace
