// Serves the cross-promotion demonstration folder on 127.0.0.1 at the port of the settings
// (/crossPromotion/demoPort), so the promotion works with no network. Only the plain files of
// that folder are served; "@BASE@" in descriptor.json becomes this server's address.
// Usage: crosspromo_demo_server SETTINGS_FILE FOLDER. Exits with 3 when the port is taken.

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

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int PortFrom(const std::filesystem::path& settingsFile)
{
    try
    {
        const nlohmann::json settings = nlohmann::json::parse(ReadFile(settingsFile));
        const nlohmann::json& port = settings.at("crossPromotion").at("demoPort");
        if (port.is_number_integer() && port.get<int>() >= 1024 && port.get<int>() <= 65535)
            return port.get<int>();
    }
    catch (const nlohmann::json::exception&)
    {
    }
    return 0;
}

std::string ContentType(const std::string& name)
{
    if (name.ends_with(".json")) return "application/json";
    if (name.ends_with(".png")) return "image/png";
    if (name.ends_with(".mp4")) return "video/mp4";
    return "application/octet-stream";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: crosspromo_demo_server SETTINGS_FILE FOLDER\n");
        return 2;
    }
    const int port = PortFrom(argv[1]);
    if (port == 0)
    {
        std::fprintf(stderr, "crosspromo demo: %s has no /crossPromotion/demoPort from 1024 to 65535\n",
                     argv[1]);
        return 2;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Every file is read once at start: the set of names served is fixed and none comes from a request.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
    {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        std::string body = ReadFile(entry.path());
        if (name == "descriptor.json")
        {
            for (size_t at = body.find("@BASE@"); at != std::string::npos; at = body.find("@BASE@", at))
                body.replace(at, 6, base);
        }
        files.emplace("/" + name, std::move(body));
    }
    httplib::Server server;
    // Address reuse only: the library's default also sets SO_REUSEPORT, which would let a second
    // server share a port that is taken instead of saying so.
    server.set_socket_options(
        [](socket_t sock)
        {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
    server.Get(".*",
               [&files](const httplib::Request& request, httplib::Response& response)
               {
                   auto found = files.find(request.path);
                   if (found == files.end())
                   {
                       response.status = 404;
                       return;
                   }
                   response.set_content(found->second, ContentType(found->first));
               });
    if (!server.bind_to_port("127.0.0.1", port))
    {
        std::fprintf(stderr, "crosspromo demo: port %d is taken; the promotion demo is not served\n", port);
        return 3;
    }
    std::fprintf(stderr, "crosspromo demo: serving %s on %s\n", argv[2], base.c_str());
    server.listen_after_bind();
    return 0;
}
