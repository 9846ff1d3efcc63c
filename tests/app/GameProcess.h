#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace apptest
{

// One finished run of the real game binary.
struct GameRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<nlohmann::json> answers; // the automation driver's answers, one per output line
};

// Starts the game binary with `args` (no shell) in `workDir`, feeds `input` on standard input
// and waits for it to exit. A `user` other than -1 runs it as that user id (when the tests run
// as root, which file permissions do not stop).
GameRun RunGame(const std::vector<std::string>& args, const std::string& input = "",
                const std::filesystem::path& workDir = std::filesystem::current_path(), int user = -1);

// The user id of "nobody".
constexpr int kNobody = 65534;

// An empty folder for one test's run, `name` and this process's id below the temporary folder
// (whatever an earlier run left there removed first).
std::filesystem::path FreshFolder(const std::string& name);

// Newline-joined JSON commands for the automation driver.
std::string Commands(const std::vector<nlohmann::json>& commands);

// Lines of `text` containing `fragment`.
int CountLines(const std::string& text, const std::string& fragment);

} // namespace apptest
