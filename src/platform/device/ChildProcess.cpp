/*
 * Starts helper programs through posix_spawn and looks programs up on PATH. Failures come back as
 * text rather than exceptions, and a started child is left to a detached thread that only waits
 * for its exit.
 */
#include "platform/device/ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace eng::child_process
{

std::string SpawnDetached(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty()) return "no program given";
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to the caller's strings, which outlive the spawn call. The const_cast is
    // needed because the spawn interface takes char* arguments.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // The argument array must end with a null pointer.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno, so strerror is given
    // the result.
    int result = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) return std::string("cannot start ") + argv[0] + ": " + std::strerror(result);

    // The helpers hand over to a desktop program and exit quickly; a waiting thread keeps them
    // from lingering as zombies without blocking the frame.
    std::thread(
        [pid]
        {
            int status = 0;
            // A signal can interrupt the wait before the child exits; only that case is retried.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    return "";
}

bool IsOnPath(const std::string& program)
{
    if (program.empty()) return false;
    // A name containing a slash is a path already, so PATH is not consulted.
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string folders(path);
    size_t start = 0;
    // With "/a:/b" the passes read "/a" and "/b", then start becomes 6, past the length of 5, and
    // the loop ends. Empty entries, as in "/a::/b", are skipped.
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace eng::child_process
