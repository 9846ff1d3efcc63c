/*
 * Runs the game as a child process for the tests and hands back what it printed. Input and both
 * output streams go through files in a private temporary folder, so a large output cannot block
 * the child on a full pipe. Commands builds the input, one JSON document per line, and RunGame
 * parses each output line into an answer. CountLines searches a run's text afterwards.
 */
#include "app/GameProcess.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace apptest
{

namespace
{
// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Called only in the forked child, where a failure must end the process; 126 marks a failed setup.
void Redirect(const std::filesystem::path& file, int target, int flags)
{
    int fd = ::open(file.c_str(), flags, 0644);
    if (fd < 0) _exit(126);
    ::dup2(fd, target);
    ::close(fd);
}
} // namespace

GameRun RunGame(const std::vector<std::string>& args, const std::string& input,
                const std::filesystem::path& workDir, int user)
{
    // Tells apart several runs made by the same test process.
    static int runs = 0;
    std::filesystem::path io = std::filesystem::temp_directory_path() /
                               ("mb-game-run-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::create_directories(io);
    std::ofstream(io / "in") << input;

    std::vector<std::string> argv{MB_GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // The pointers refer to the strings in argv, which must not change or go away before execv.
    for (std::string& arg : argv)
        raw.push_back(arg.data());
    raw.push_back(nullptr);

    pid_t child = ::fork();
    if (child == 0)
    {
        Redirect(io / "in", STDIN_FILENO, O_RDONLY);
        Redirect(io / "out", STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
        Redirect(io / "err", STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
        // The group goes first, since a process that has given up root may no longer change it.
        // The streams are already open by now, so the new user needs no rights to those files.
        if (user >= 0 && (::setgid(static_cast<gid_t>(user)) != 0 || ::setuid(static_cast<uid_t>(user)) != 0))
            _exit(126);
        if (::chdir(workDir.c_str()) != 0) _exit(126);
        ::execv(raw[0], raw.data());
        _exit(127);
    }
    GameRun run;
    int status = 0;
    // A failed fork or a death by signal leaves exitCode at -1.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.out = ReadFile(io / "out");
    run.err = ReadFile(io / "err");
    std::istringstream lines(run.out);
    // A line that is not JSON still adds a discarded value, so answers keep their line positions.
    for (std::string line; std::getline(lines, line);)
        run.answers.push_back(nlohmann::json::parse(line, nullptr, false));
    std::filesystem::remove_all(io);
    return run;
}

std::filesystem::path FreshFolder(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Commands(const std::vector<nlohmann::json>& commands)
{
    std::string text;
    for (const nlohmann::json& command : commands)
        text += command.dump() + "\n";
    return text;
}

int CountLines(const std::string& text, const std::string& fragment)
{
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

} // namespace apptest
