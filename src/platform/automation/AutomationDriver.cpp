/*
 * Lets an outside program drive the running game with one JSON command per line, each answered by
 * one line of JSON. HandleLine parses the text, Handle looks the "cmd" name up in a table of
 * handlers, and the handler works on the runtime: it steps frames, queues input, changes
 * preferences, loads scenes, or reads and writes component members through the class registry.
 * Handlers report bad arguments by throwing, and Handle turns that into an error answer. Input
 * commands just queue their events and answer at once, so a caller follows them with "advance" to
 * let the game run.
 */
#include "platform/automation/AutomationDriver.h"

#include "platform/audio/AudioSystem.h"
#include "platform/automation/CommandArguments.h"
#include "platform/automation/LevelCommands.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <optional>

namespace eng
{

namespace
{
using Json = nlohmann::json;

constexpr int kMaxNesting = 64;               // objects and arrays inside each other, the command included
constexpr double kMaxAdvanceSeconds = 3600.0; // of game time in one advance

// Derives from nothing, so the Json::exception handler in HandleLine cannot take it for a syntax
// error and the caller gets an answer that names the nesting limit.
struct NestedTooDeep
{
};

// The parser itself is iterative, but error texts and answers echo values through recursive
// serialisation, so a line nested thousands deep is refused before any handler sees it.
Json ParseCommand(std::string_view line)
{
    auto limit = [](int depth, Json::parse_event_t event, Json&)
    {
        bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        // The parser reports the outermost object at depth 0, so 64 levels pass, at depths 0 to
        // 63, and the opening of a 65th throws. Throwing stops the parse at that point instead of
        // building the rest of the value.
        if (opens && depth >= kMaxNesting) throw NestedTooDeep{};
        return true;
    };
    return Json::parse(line, limit);
}

Json ErrorAnswer(std::string text)
{
    return Json{{"ok", false}, {"error", std::move(text)}};
}

// Stored preferences, log lines and error texts may hold bytes that are not UTF-8; they are
// answered with U+FFFD in their place so every answer stays one valid JSON line.
std::string DumpAnswer(const Json& answer)
{
    // An indent of -1 selects the compact form without line breaks, and newlines inside strings
    // come out escaped, which is what keeps an answer on one line.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

float CheckedFrameTime(float frameTime)
{
    // Written as the accepted range so that NaN, for which both comparisons are false, falls
    // through to the default along with zero and negative values. The upper bound also means that
    // one full advance covers at least one frame.
    if (frameTime > 0.0f && frameTime <= kMaxAdvanceSeconds) return frameTime;
    Log::Error(fmt::format("Automation: frame time {} s is not usable; using 1/60 s", frameTime));
    return 1.0f / 60.0f;
}

// "Class.field.sub" -> ("Class", "field.sub")
std::pair<std::string, std::string> SplitName(const std::string& name)
{
    // Splits at the first dot, so later dots stay in the member part as a nested path. A dot at
    // either end would leave one half empty and is refused like a missing dot.
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        throw RegistryError(fmt::format("'{}' is not of the form Class.member", name));
    return {name.substr(0, dot), name.substr(dot + 1)};
}

Component* RequireComponent(const std::string& className, const std::string& objectPath)
{
    // FindComponent returns null for an unregistered class as well as for a missing component, so
    // the class is checked with the registry before the search and the message below can speak of
    // the component alone.
    ClassRegistry::Instance().Require(className);
    Component* component = AutomationDriver::FindComponent(className, objectPath);
    if (component == nullptr)
    {
        throw RegistryError(objectPath.empty() ? fmt::format("no {} in the loaded scenes", className)
                                               : fmt::format("no {} on '{}'", className, objectPath));
    }
    return component;
}
} // namespace

AutomationDriver::AutomationDriver(Runtime& runtime, float frameTime)
    : mRuntime(runtime), mFrameTime(CheckedFrameTime(frameTime))
{
    // Wraps a member function in a lambda that captures this driver's address. The table entries
    // stay tied to this object, so it must outlive them, and a copied table would still call into
    // the original driver.
    auto bind = [this](const char* name, Json (AutomationDriver::*method)(const Json&))
    { mCommands[name] = [this, method](const Json& command) { return (this->*method)(command); }; };
    bind("advance", &AutomationDriver::Advance);
    bind("get", &AutomationDriver::Get);
    bind("set", &AutomationDriver::Set);
    bind("call", &AutomationDriver::Call);
    bind("key", &AutomationDriver::Key);
    bind("pointer", &AutomationDriver::Pointer);
    bind("axis", &AutomationDriver::Axis);
    bind("button", &AutomationDriver::Button);
    bind("setpref", &AutomationDriver::SetPref);
    bind("prefs", &AutomationDriver::Prefs);
    bind("load", &AutomationDriver::Load);
    bind("log", &AutomationDriver::LogLines);
    bind("scene", &AutomationDriver::Scene);
    bind("find", &AutomationDriver::Find);
    // Asks the runtime to quit and answers straight away; nothing is torn down here. Advance tests
    // the same request before every step, so an advance that follows runs no frames.
    mCommands["quit"] = [this](const Json&)
    {
        mRuntime.RequestQuit();
        return Json{{"quit", true}};
    };
}

// Assigns through the table's index operator, so a name that is already taken, including a
// built-in one such as "get", is replaced by the new handler.
void AutomationDriver::RegisterCommand(std::string name, Handler handler)
{
    mCommands[std::move(name)] = std::move(handler);
}

bool AutomationDriver::quitRequested() const
{
    return mRuntime.quitRequested();
}

// Keeps exceptions from reaching the caller, in layers: parse failures get their own messages,
// Handle deals with what handlers throw, and the outer catch covers the rest, such as running out
// of memory while an answer is being serialised.
std::string AutomationDriver::HandleLine(std::string_view line)
{
    try
    {
        Json command;
        try
        {
            command = ParseCommand(line);
        }
        catch (const NestedTooDeep&)
        {
            return DumpAnswer(
                ErrorAnswer(fmt::format("the command nests deeper than {} levels", kMaxNesting)));
        }
        catch (const Json::exception& error)
        {
            return DumpAnswer(ErrorAnswer(fmt::format("not a JSON command: {}", error.what())));
        }
        return DumpAnswer(Handle(command));
    }
    catch (...)
    {
        // Out of memory for a huge line or answer: the process goes on with the next line.
        return R"({"error":"the command could not be answered","ok":false})";
    }
}

std::string AutomationDriver::RequireString(const Json& command, const char* key)
{
    return CommandArguments::RequireString(command, key);
}

std::string AutomationDriver::OptionalString(const Json& command, const char* key)
{
    return CommandArguments::OptionalString(command, key);
}

// Dispatches a parsed command. A malformed command or an unknown name is answered as an error
// before any handler runs, and an exception from a handler becomes an error answer, so a failing
// command does not stop the ones after it.
Json AutomationDriver::Handle(const Json& command)
{
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string())
        return Json{{"ok", false}, {"error", "a command is a JSON object with a \"cmd\" string"}};
    std::string name = command["cmd"].get<std::string>();
    auto found = mCommands.find(name);
    if (found == mCommands.end())
        return Json{{"ok", false}, {"error", fmt::format("unknown command '{}'", name)}};
    try
    {
        Json answer = found->second(command);
        // Handlers may leave "ok" out: it becomes false if they put in an "error" and true
        // otherwise. An "ok" that a handler set itself is kept, and an answer that is not an
        // object passes through unchanged.
        if (answer.is_object() && !answer.contains("ok")) answer["ok"] = !answer.contains("error");
        return answer;
    }
    catch (const std::exception& error)
    {
        return ErrorAnswer(error.what());
    }
    catch (...)
    {
        return ErrorAnswer(fmt::format("'{}' failed", name));
    }
}

// Finds a live component by class name. With a path it looks on that object alone and takes the
// first match, enabled or not; without one it searches the loaded scenes and favours active,
// enabled components. Null covers an unknown class, a missing object and no match alike.
Component* AutomationDriver::FindComponent(std::string_view className, std::string_view objectPath)
{
    const ClassInfo* info = ClassRegistry::Instance().Find(className);
    if (info == nullptr || !info->cast) return nullptr;
    // A match is whatever the class's registered cast accepts, not an equal class name. Components
    // that are no longer alive are passed over even if their object still lists them.
    auto matches = [info](Component* c) { return c != nullptr && c->IsAlive() && info->cast(c) != nullptr; };
    if (!objectPath.empty())
    {
        GameObject* object = FindObjectByPath(objectPath);
        if (object == nullptr) return nullptr;
        for (const auto& component : object->components())
        {
            if (matches(component.get())) return component.get();
        }
        return nullptr;
    }
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) return nullptr;
    Component* fallback = nullptr;
    Component* preferred = nullptr;
    // The active scene comes before the persistent one, but an enabled match in either beats a
    // disabled one. If the active scene has a disabled match and the persistent scene an enabled
    // one, the persistent one is returned; if both are disabled, the active scene's is.
    for (eng::Scene* scene : {runtime->scenes().activeScene(), runtime->scenes().persistentScene()})
    {
        if (scene == nullptr) continue;
        scene->ForEachObject(
            [&](GameObject* object)
            {
                // Returning from the lambda ends the visit to one object, not the walk, so this
                // test keeps a later object from replacing the first enabled match.
                if (preferred != nullptr) return;
                for (const auto& component : object->components())
                {
                    if (!matches(component.get())) continue;
                    if (component->isActiveAndEnabled())
                    {
                        preferred = component.get();
                        return;
                    }
                    if (fallback == nullptr) fallback = component.get();
                }
            });
        if (preferred != nullptr) return preferred;
    }
    return fallback;
}

int64_t AutomationDriver::AdvanceFrames(const Json& command) const
{
    // Rounded because the float frame time is not exact: 1/60 s is stored slightly too large, so
    // the division gives just under 216000, and truncating would lose a frame.
    const int64_t maxFrames = std::llround(kMaxAdvanceSeconds / mFrameTime);
    // "frames" wins when both keys are given, and with neither the advance is a single frame.
    if (command.contains("frames"))
    {
        std::optional<int64_t> frames = CommandArguments::IntegerIn(command["frames"], 0, maxFrames);
        if (!frames)
            throw RegistryError(fmt::format("'frames' must be an integer from 0 to {} (one advance covers at "
                                            "most {:g} s of {:g} s frames)",
                                            maxFrames, kMaxAdvanceSeconds, mFrameTime));
        return *frames;
    }
    // Rounds to the nearest whole frame. At 1/60 s, 0.5 s becomes 30 frames, while 0.005 s is 0.3
    // of a frame and runs none.
    if (command.contains("seconds"))
        return std::llround(CommandArguments::RequireNumber(command, "seconds", 0.0, kMaxAdvanceSeconds) /
                            mFrameTime);
    return 1;
}

Json AutomationDriver::Advance(const Json& command)
{
    const int64_t frames = AdvanceFrames(command);
    int64_t ran = 0;
    // The quit request is tested before every step, so the game is not stepped on once it has
    // asked to stop. "frames" in the answer is the number that ran, which can be lower than the
    // number asked for.
    for (; ran < frames && !mRuntime.quitRequested(); ++ran)
        mRuntime.Step(mFrameTime);
    // Read after the loop, because a step may have changed the scene.
    eng::Scene* active = mRuntime.scenes().activeScene();
    return Json{{"frames", ran},
                {"scene", active != nullptr ? active->name() : ""},
                {"paused", mRuntime.gameBlocked()}};
}

namespace
{
// A member is addressed as "name": "Class.member" or as "component": "Class" with "field" (or
// "op"); "path" (or "object") picks the object, else the first carrying the component.
struct Member
{
    std::string className;
    std::string member;
    std::string objectPath;
};

// Resolves both ways of addressing a member, with "name" taking precedence over "component". The
// caller passes "field" or "op" as the key for the second form. For example, "name":
// "Door.state.open" gives the class "Door" and the member "state.open". An empty object path
// leaves the choice to FindComponent.
Member Address(const nlohmann::json& command, const char* memberKey)
{
    Member m;
    m.objectPath = AutomationDriver::OptionalString(command, "path");
    if (m.objectPath.empty()) m.objectPath = AutomationDriver::OptionalString(command, "object");
    if (command.contains("name"))
    {
        auto [className, member] = SplitName(AutomationDriver::RequireString(command, "name"));
        m.className = className;
        m.member = member;
    }
    else
    {
        m.className = AutomationDriver::RequireString(command, "component");
        m.member = AutomationDriver::RequireString(command, memberKey);
    }
    return m;
}
} // namespace

Json AutomationDriver::Get(const Json& command)
{
    Member m = Address(command, "field");
    const ClassInfo& info = ClassRegistry::Instance().Require(m.className);
    // Statics are tried first because they need no instance: the read works even when no scene
    // holds such a component, and any path in the command is ignored.
    if (info.FindStatic(m.member) != nullptr)
        return Json{{"value", ClassRegistry::Instance().GetStatic(m.className, m.member)}};
    Component* component = RequireComponent(m.className, m.objectPath);
    return Json{{"value", ClassRegistry::Instance().Get(component, m.member)}};
}

Json AutomationDriver::Set(const Json& command)
{
    Member m = Address(command, "field");
    if (!command.contains("value")) throw RegistryError("'value' is missing");
    Component* component = RequireComponent(m.className, m.objectPath);
    ClassRegistry::Instance().Set(component, m.member, command["value"]);
    // Reads the member back instead of echoing the request, so the caller sees what the component
    // holds after the assignment.
    return Json{{"value", ClassRegistry::Instance().Get(component, m.member)}};
}

Json AutomationDriver::Call(const Json& command)
{
    Member m = Address(command, "op");
    Component* component = RequireComponent(m.className, m.objectPath);
    // Leaving out "args" means a call without arguments. Given ones are handed to the registry as
    // they came, with no check of their shape here.
    Json args = command.contains("args") ? command["args"] : Json::array();
    return Json{{"result", ClassRegistry::Instance().Call(component, m.member, args)}};
}

Json AutomationDriver::Key(const Json& command)
{
    std::string name = AutomationDriver::RequireString(command, "key");
    KeyCode key = KeyFromName(name);
    if (key == KeyCode::None) throw RegistryError(fmt::format("unknown key '{}'", name));
    // A missing "state" gives an empty string, which lets "down" or the default press decide. A
    // "state" that is not a string makes value() throw, and Handle reports that as an error.
    std::string state = command.value("state", std::string());
    if (!state.empty() && state != "press" && state != "down" && state != "up")
        throw RegistryError(fmt::format("unknown key state '{}' (press, down, up)", state));
    // A "state" of down or up is decided before the boolean "down" is looked at, so it wins if a
    // command carries both.
    if (state == "down" || state == "up")
    {
        mRuntime.input().InjectKey(key, state == "down");
    }
    else if (command.contains("down"))
    {
        if (!command["down"].is_boolean()) throw RegistryError("'down' must be true or false");
        mRuntime.input().InjectKey(key, command["down"].get<bool>());
    }
    else
    {
        // A press: down and up within the next frame.
        mRuntime.input().InjectKey(key, true);
        mRuntime.input().InjectKey(key, false);
    }
    return Json{{"queued", true}};
}

Json AutomationDriver::Pointer(const Json& command)
{
    auto id = static_cast<int>(CommandArguments::OptionalInteger(command, "id", 0, INT_MIN, INT_MAX));
    Vec2 position;
    // A path takes precedence over coordinates. The position is worked out now, when the event is
    // queued, so a widget that moves before the event is consumed is not followed.
    std::string path = AutomationDriver::OptionalString(command, "path");
    if (!path.empty())
    {
        // At the centre of a widget.
        GameObject* object = FindObjectByPath(path);
        auto* rect = object != nullptr ? object->GetComponent<ui::RectTransform>() : nullptr;
        if (rect == nullptr) throw RegistryError(fmt::format("no UI element at '{}'", path));
        position = rect->ScreenCenter();
    }
    else
    {
        // Tests presence and type together so that the error can name both ways of giving a
        // position. The FLT_MAX bounds below are there for the casts: 1e39 is a valid JSON number
        // but too large for a float.
        if (!command.contains("x") || !command.contains("y") || !command["x"].is_number() ||
            !command["y"].is_number())
            throw RegistryError("'path', or 'x' and 'y' (pixels from the bottom-left), are required");
        position = Vec2(static_cast<float>(CommandArguments::RequireNumber(command, "x", -FLT_MAX, FLT_MAX)),
                        static_cast<float>(CommandArguments::RequireNumber(command, "y", -FLT_MAX, FLT_MAX)));
    }
    // "state" is preferred over "phase", and a command with neither is a tap.
    std::string phase = command.value("state", command.value("phase", std::string("tap")));
    InputState& input = mRuntime.input();
    if (phase == "down")
        input.InjectPointer(id, position, PointerPhase::Began);
    else if (phase == "move")
        input.InjectPointer(id, position, PointerPhase::Moved);
    else if (phase == "up")
        input.InjectPointer(id, position, PointerPhase::Ended);
    else if (phase == "tap")
    {
        input.InjectPointer(id, position, PointerPhase::Began);
        input.InjectPointer(id, position, PointerPhase::Ended);
    }
    else
        throw RegistryError(fmt::format("unknown pointer state '{}' (down, move, up, tap)", phase));
    // Returns the position used, which tells a caller who gave a path where the pointer went.
    return Json{{"queued", true}, {"x", position.x}, {"y", position.y}};
}

Json AutomationDriver::Axis(const Json& command)
{
    std::string name = AutomationDriver::RequireString(command, "name");
    if (!command.contains("value"))
        throw RegistryError("'value' is missing (a number, or null to hand the axis back)");
    // Null is a real value here, meaning that the override is removed, so a missing "value" is
    // refused above rather than treated as null.
    const Json& value = command["value"];
    if (value.is_null())
        mRuntime.input().InjectAxisOverride(name, std::nullopt);
    else if (value.is_number())
        mRuntime.input().InjectAxisOverride(name,
                                            static_cast<float>(std::clamp(value.get<double>(), -1.0, 1.0)));
    else
        throw RegistryError("'value' must be a number or null");
    return Json{{"queued", true}};
}

Json AutomationDriver::Button(const Json& command)
{
    std::string name = AutomationDriver::RequireString(command, "name");
    if (!command.contains("held"))
        throw RegistryError("'held' is missing (true, false, or null to hand the button back)");
    // Held, released and handed back are three different requests: false overrides the button as
    // not held, while null removes the override.
    const Json& held = command["held"];
    if (held.is_null())
        mRuntime.input().InjectButtonOverride(name, std::nullopt);
    else if (held.is_boolean())
        mRuntime.input().InjectButtonOverride(name, held.get<bool>());
    else
        throw RegistryError("'held' must be true, false or null");
    return Json{{"queued", true}};
}

namespace
{
// Refuses a number that does not fit instead of letting the cast wrap it: 3000000000 is above the
// 32-bit maximum of 2147483647 and ends in an error.
int PreferenceInt(const Json& value)
{
    std::optional<int64_t> n = CommandArguments::IntegerIn(value, INT_MIN, INT_MAX);
    if (!n) throw RegistryError(fmt::format("{} does not fit a preference (a 32-bit integer)", value.dump()));
    return static_cast<int>(*n);
}
} // namespace

Json AutomationDriver::SetPref(const Json& command)
{
    std::string key = AutomationDriver::RequireString(command, "key");
    // "int" comes before "string", and "string" before "value". The first two insist on their JSON
    // type, while "value" takes its type from the JSON.
    const char* field = command.contains("int") ? "int" : command.contains("string") ? "string" : "value";
    if (!command.contains(field)) throw RegistryError("'int', 'string' or 'value' is missing");
    const Json& value = command[field];
    if ((std::string_view(field) == "int" && !value.is_number_integer()) ||
        (std::string_view(field) == "string" && !value.is_string()))
        throw RegistryError(fmt::format("'{}' has the wrong type", field));
    PreferenceStore& store = PlayerPrefs::Store();
    bool persisted = false;
    if (value.is_number_integer())
        persisted = store.SetInt(key, PreferenceInt(value));
    else if (value.is_string())
        persisted = store.SetString(key, value.get<std::string>());
    else if (value.is_boolean())
        persisted = store.SetInt(key, value.get<bool>() ? 1 : 0);
    else
        throw RegistryError("a preference value is an integer or a string");
    // A false "persisted" is not an error: the answer has no "error" key, so Handle still marks it
    // ok, and a caller who needs the value stored must check this field.
    return Json{{"persisted", persisted}, {"state", PreferenceStore::StateName(store.CurrentState())}};
}

Json AutomationDriver::Prefs(const Json&)
{
    Json prefs = Json::object();
    const PreferenceStore& store = PlayerPrefs::Store();
    for (const PreferenceStore::Entry& entry : store.Entries())
    {
        if (entry.type == PreferenceStore::ValueType::Int)
            prefs[entry.key] = entry.intValue;
        else
            prefs[entry.key] = entry.stringValue;
    }
    return Json{{"prefs", prefs},
                {"state", PreferenceStore::StateName(store.CurrentState())},
                {"held", store.HeldChanges()}};
}

Json AutomationDriver::Load(const Json& command)
{
    if (!command.contains("scene")) throw RegistryError("'scene' (a name or a build index) is missing");
    std::string name;
    if (command["scene"].is_number_integer())
    {
        // An index runs from 0 to one below the scene count, so three scenes accept 0 to 2. It is
        // translated to a name so that both forms share the check and the load below.
        std::optional<int64_t> index = CommandArguments::IntegerIn(
            command["scene"], 0, mRuntime.scenes().sceneCountInBuildSettings() - 1);
        if (!index)
            throw RegistryError(fmt::format("there is no scene at build index {}", command["scene"].dump()));
        name = mRuntime.scenes().BuildName(static_cast<int>(*index));
    }
    else
    {
        name = AutomationDriver::RequireString(command, "scene");
    }
    // Checked before the load, so a misspelt name leaves the current scene alone.
    if (mRuntime.scenes().BuildIndexOf(name) < 0)
        throw RegistryError(fmt::format("scene '{}' is not in the build list", name));
    mRuntime.LoadSceneNow(name);
    return Json{{"scene", mRuntime.scenes().activeScene()->name()}};
}

Json AutomationDriver::LogLines(const Json& command)
{
    auto since = static_cast<uint64_t>(CommandArguments::OptionalInteger(command, "since", 0, 0, INT64_MAX));
    Json lines = Json::array();
    uint64_t next = since;
    for (const LogLine& line : Log::LinesAfter(since))
    {
        lines.push_back({{"n", line.number}, {"level", LogLevelName(line.level)}, {"text", line.text}});
        // Ends as the number of the last line returned, or stays at "since" when there were none.
        // Passing it back as the next "since" lets a caller poll: if the last line was 42, the
        // next request asks for what follows 42.
        next = line.number;
    }
    return Json{{"lines", lines}, {"next", next}};
}

Json AutomationDriver::Scene(const Json&)
{
    // Needs the namespace because, inside this class, plain Scene names the member function.
    eng::Scene* active = mRuntime.scenes().activeScene();
    return Json{{"scene", active != nullptr ? active->name() : ""},
                {"index", active != nullptr ? active->buildIndex() : -1},
                {"timeScale", mRuntime.time().timeScale},
                {"volume", mRuntime.Service<AudioSystem>().masterVolume()},
                {"time", mRuntime.time().time},
                {"frame", mRuntime.time().frameCount},
                {"framesDrawn", mRuntime.Service<RenderSystem>().framesDrawn()}};
}

Json AutomationDriver::Find(const Json& command)
{
    GameObject* object = nullptr;
    std::string path = AutomationDriver::OptionalString(command, "path");
    if (path.empty()) path = AutomationDriver::OptionalString(command, "object");
    // The selectors are tried in the order path, tag, component, and the first one present
    // decides. A path that matches nothing does not fall back to the tag.
    if (!path.empty())
        object = FindObjectByPath(path);
    else if (command.contains("tag"))
        object = GameObject::FindWithTag(AutomationDriver::RequireString(command, "tag"));
    else if (command.contains("component"))
    {
        Component* component = FindComponent(AutomationDriver::RequireString(command, "component"));
        object = component != nullptr ? component->gameObject() : nullptr;
    }
    else
        throw RegistryError("'path', 'tag' or 'component' is required");
    // Finding nothing is a normal result, answered with "found" false and marked ok, so a caller
    // can poll for an object to appear. A command without any selector is an error.
    if (object == nullptr) return Json{{"found", false}};
    Json components = Json::array();
    for (const auto& component : object->components())
    {
        const ClassInfo* info = ClassRegistry::Instance().For(component.get());
        // A class that the registry does not know is still listed, under the name the component
        // gives itself.
        components.push_back(info != nullptr ? info->name : component->ClassName());
    }
    Transform* t = object->transform();
    Json answer{{"found", true},
                {"path", PathOf(object)},
                {"active", object->activeSelf()},
                {"activeInHierarchy", object->activeInHierarchy()},
                {"position", Codec<Vec3>::Write(t->position())},
                {"rotation", Codec<Quat>::Write(t->rotation())},
                {"euler", Codec<Vec3>::Write(t->eulerAngles())},
                {"localPosition", Codec<Vec3>::Write(t->localPosition())},
                {"localScale", Codec<Vec3>::Write(t->localScale())},
                {"components", components}};
    // The keys from here on depend on the object's components, so a caller must expect them to be
    // absent: "text" needs a Text, and "alpha" a RectTransform.
    if (auto* text = object->GetComponent<ui::Text>()) answer["text"] = text->text();
    if (auto* graphic = object->GetComponent<ui::Graphic>())
        answer["color"] = Codec<Color>::Write(graphic->color());
    if (auto* image = object->GetComponent<ui::Image>()) answer["fillAmount"] = image->fillAmount();
    if (auto* selectable = object->GetComponent<ui::Selectable>())
        answer["interactable"] = selectable->IsInteractable();
    if (object->GetComponent<ui::RectTransform>() != nullptr)
        answer["alpha"] = ui::CanvasGroup::EffectiveAlpha(object);
    AddWidgetDetails(*object, answer);
    return answer;
}

} // namespace eng
