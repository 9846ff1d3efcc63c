#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng
{

class Runtime;
class Component;

// Drives a headless runtime with one JSON command per line and answers one JSON line each.
// The game advances only on `advance`, so a script of commands always gives the same answers.
// Other layers add their own commands (tap, screenshot, ads) with RegisterCommand.
class AutomationDriver
{
public:
    using Json = nlohmann::json;
    using Handler = std::function<Json(const Json& command)>;

    explicit AutomationDriver(Runtime& runtime, float frameTime = 1.0f / 60.0f);

    Json Handle(const Json& command);
    std::string HandleLine(std::string_view line);
    void RegisterCommand(std::string name, Handler handler);

    // True once the game raised its own quit (the answer was given; the process should exit).
    bool quitRequested() const;
    float frameTime() const { return mFrameTime; }

    // The component of class `className` a command addresses: on the object at `objectPath` when
    // given; otherwise active objects with the component enabled first, then the rest, in
    // hierarchy order, the active scene before the objects kept across loads.
    static Component* FindComponent(std::string_view className, std::string_view objectPath = "");

    // Argument readers for command handlers: a missing or non-string value is a clear error.
    static std::string RequireString(const Json& command, const char* key);
    static std::string OptionalString(const Json& command, const char* key);

private:
    // The frames one advance asks for; an error when they would cover more than an hour.
    int64_t AdvanceFrames(const Json& command) const;
    Json Advance(const Json& command);
    Json Get(const Json& command);
    Json Set(const Json& command);
    Json Call(const Json& command);
    Json Key(const Json& command);
    Json Pointer(const Json& command);
    Json Axis(const Json& command);
    Json Button(const Json& command);
    Json SetPref(const Json& command);
    Json Prefs(const Json& command);
    Json Load(const Json& command);
    Json LogLines(const Json& command);
    Json Scene(const Json& command);
    Json Find(const Json& command);

    Runtime& mRuntime;
    float mFrameTime;
    std::map<std::string, Handler, std::less<>> mCommands;
};

} // namespace eng
