/*
 * Connects the automation driver's "replay" command to ReplaySystem. HandleReplay either starts a
 * recording or loads a file and plays it, and Answer turns the play result into the reply; a
 * refused request comes back as an object with an "error" text.
 */
#include "platform/replay/ReplayCommands.h"

#include "platform/automation/AutomationDriver.h"
#include "platform/automation/OutputFileName.h"
#include "platform/engine/Runtime.h"
#include "platform/replay/ReplaySystem.h"

#include <fmt/format.h>

namespace eng
{

namespace
{

using Json = AutomationDriver::Json;

Json Answer(const ReplaySystem::PlayResult& result)
{
    // The two optional fields appear only when there is something to report, so a caller tests for
    // their presence.
    Json answer = {{"frames", result.frames}, {"steps", result.steps}, {"checks", result.checks}};
    if (result.mismatchStep) answer["mismatchStep"] = *result.mismatchStep;
    if (!result.error.empty()) answer["error"] = result.error;
    return answer;
}

Json HandleReplay(Runtime& runtime, const Json& command)
{
    const std::string action = AutomationDriver::RequireString(command, "action");
    const std::string file = AutomationDriver::RequireString(command, "file");
    ReplaySystem& replays = runtime.Service<ReplaySystem>();
    if (action == "record")
    {
        if (std::string refused = CheckOutputFileName(file, ".replay"); !refused.empty())
            return {{"error", "file: " + refused}};
        if (std::string error = replays.RecordTo(file); !error.empty()) return {{"error", error}};
        return {{"recording", true}, {"scene", replays.current().header.scene}, {"file", file}};
    }
    // Checked before the file is loaded, so a mistyped action costs no reading.
    if (action != "play" && action != "verify")
        return {{"error", fmt::format("action '{}' is not record, play or verify", action)}};
    // A C string ends at its first NUL, so the name opened could otherwise differ from the one
    // asked for.
    if (file.find('\0') != std::string::npos) return {{"error", "file: the name holds a NUL byte"}};
    std::string error;
    std::optional<Replay> replay = ReplaySystem::Load(file, error);
    if (!replay) return {{"error", error}};
    return Answer(replays.Play(*replay, action == "verify"));
}

} // namespace

void AddReplayCommands(AutomationDriver& driver)
{
    // The lambda asks for the current Runtime on each command and holds no reference to the one
    // present at registration.
    driver.RegisterCommand("replay",
                           [](const Json& command) { return HandleReplay(Runtime::Current(), command); });
}

} // namespace eng
