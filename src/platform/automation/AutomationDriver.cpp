#include "platform/automation/AutomationDriver.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"

#include <cmath>
#include <fmt/format.h>

namespace eng
{

namespace
{
using Json = nlohmann::json;

std::string RequireString(const Json& command, const char* key)
{
    auto it = command.find(key);
    if (it == command.end() || !it->is_string())
        throw RegistryError(fmt::format("'{}' must be a string", key));
    return it->get<std::string>();
}

std::string OptionalString(const Json& command, const char* key)
{
    auto it = command.find(key);
    return (it != command.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// "Class.field.sub" -> ("Class", "field.sub")
std::pair<std::string, std::string> SplitName(const std::string& name)
{
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        throw RegistryError(fmt::format("'{}' is not of the form Class.member", name));
    return {name.substr(0, dot), name.substr(dot + 1)};
}

Component* RequireComponent(const std::string& className, const std::string& objectPath)
{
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
    : runtime_(runtime), frameTime_(frameTime)
{
    auto bind = [this](const char* name, Json (AutomationDriver::*method)(const Json&))
    { commands_[name] = [this, method](const Json& command) { return (this->*method)(command); }; };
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
    commands_["quit"] = [this](const Json&)
    {
        runtime_.RequestQuit();
        return Json{{"quit", true}};
    };
}

void AutomationDriver::RegisterCommand(std::string name, Handler handler)
{
    commands_[std::move(name)] = std::move(handler);
}

bool AutomationDriver::quitRequested() const
{
    return runtime_.quitRequested();
}

std::string AutomationDriver::HandleLine(std::string_view line)
{
    Json command;
    try
    {
        command = Json::parse(line);
    }
    catch (const std::exception& error)
    {
        return Json{{"error", fmt::format("not a JSON command: {}", error.what())}}.dump();
    }
    return Handle(command).dump();
}

Json AutomationDriver::Handle(const Json& command)
{
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string())
        return Json{{"error", "a command is a JSON object with a \"cmd\" string"}};
    std::string name = command["cmd"].get<std::string>();
    auto found = commands_.find(name);
    if (found == commands_.end()) return Json{{"error", fmt::format("unknown command '{}'", name)}};
    try
    {
        return found->second(command);
    }
    catch (const std::exception& error)
    {
        return Json{{"error", error.what()}};
    }
}

Component* AutomationDriver::FindComponent(std::string_view className, std::string_view objectPath)
{
    const ClassInfo* info = ClassRegistry::Instance().Find(className);
    if (info == nullptr || !info->cast) return nullptr;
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
    for (eng::Scene* scene : {runtime->scenes().activeScene(), runtime->scenes().persistentScene()})
    {
        if (scene == nullptr) continue;
        scene->ForEachObject(
            [&](GameObject* object)
            {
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

Json AutomationDriver::Advance(const Json& command)
{
    int frames = 0;
    if (command.contains("frames"))
    {
        if (!command["frames"].is_number_integer() || command["frames"].get<int>() < 0)
            throw RegistryError("'frames' must be a non-negative integer");
        frames = command["frames"].get<int>();
    }
    else if (command.contains("seconds"))
    {
        if (!command["seconds"].is_number() || command["seconds"].get<double>() < 0.0)
            throw RegistryError("'seconds' must be a non-negative number");
        frames = static_cast<int>(std::lround(command["seconds"].get<double>() / frameTime_));
    }
    else
    {
        frames = 1;
    }
    int ran = 0;
    for (; ran < frames && !runtime_.quitRequested(); ++ran)
        runtime_.Step(frameTime_);
    eng::Scene* active = runtime_.scenes().activeScene();
    return Json{{"frames", ran},
                {"scene", active != nullptr ? active->name() : ""},
                {"paused", runtime_.gameBlocked()}};
}

Json AutomationDriver::Get(const Json& command)
{
    std::string name = RequireString(command, "name");
    auto [className, member] = SplitName(name);
    const ClassInfo& info = ClassRegistry::Instance().Require(className);
    if (info.FindStatic(member) != nullptr)
        return Json{{"value", ClassRegistry::Instance().GetStatic(className, member)}};
    Component* component = RequireComponent(className, OptionalString(command, "object"));
    return Json{{"value", ClassRegistry::Instance().Get(component, member)}};
}

Json AutomationDriver::Set(const Json& command)
{
    std::string name = RequireString(command, "name");
    if (!command.contains("value")) throw RegistryError("'value' is missing");
    auto [className, member] = SplitName(name);
    Component* component = RequireComponent(className, OptionalString(command, "object"));
    ClassRegistry::Instance().Set(component, member, command["value"]);
    return Json{{"value", ClassRegistry::Instance().Get(component, member)}};
}

Json AutomationDriver::Call(const Json& command)
{
    std::string name = RequireString(command, "name");
    auto [className, operation] = SplitName(name);
    Component* component = RequireComponent(className, OptionalString(command, "object"));
    Json args = command.contains("args") ? command["args"] : Json::array();
    return Json{{"result", ClassRegistry::Instance().Call(component, operation, args)}};
}

Json AutomationDriver::Key(const Json& command)
{
    std::string name = RequireString(command, "key");
    KeyCode key = KeyFromName(name);
    if (key == KeyCode::None) throw RegistryError(fmt::format("unknown key '{}'", name));
    if (command.contains("down"))
    {
        if (!command["down"].is_boolean()) throw RegistryError("'down' must be true or false");
        runtime_.input().InjectKey(key, command["down"].get<bool>());
    }
    else
    {
        // A press: down and up within the next frame.
        runtime_.input().InjectKey(key, true);
        runtime_.input().InjectKey(key, false);
    }
    return Json{{"queued", true}};
}

Json AutomationDriver::Pointer(const Json& command)
{
    int id = command.value("id", 0);
    if (!command.contains("x") || !command.contains("y") || !command["x"].is_number() ||
        !command["y"].is_number())
        throw RegistryError("'x' and 'y' (pixels from the bottom-left) are required");
    Vec2 position(command["x"].get<float>(), command["y"].get<float>());
    std::string phase = command.value("phase", std::string("tap"));
    InputState& input = runtime_.input();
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
        throw RegistryError(fmt::format("unknown pointer phase '{}' (down, move, up, tap)", phase));
    return Json{{"queued", true}};
}

Json AutomationDriver::Axis(const Json& command)
{
    std::string name = RequireString(command, "name");
    if (!command.contains("value"))
        throw RegistryError("'value' is missing (a number, or null to hand the axis back)");
    const Json& value = command["value"];
    if (value.is_null())
        runtime_.input().InjectAxisOverride(name, std::nullopt);
    else if (value.is_number())
        runtime_.input().InjectAxisOverride(name, std::clamp(value.get<float>(), -1.0f, 1.0f));
    else
        throw RegistryError("'value' must be a number or null");
    return Json{{"queued", true}};
}

Json AutomationDriver::Button(const Json& command)
{
    std::string name = RequireString(command, "name");
    if (!command.contains("held"))
        throw RegistryError("'held' is missing (true, false, or null to hand the button back)");
    const Json& held = command["held"];
    if (held.is_null())
        runtime_.input().InjectButtonOverride(name, std::nullopt);
    else if (held.is_boolean())
        runtime_.input().InjectButtonOverride(name, held.get<bool>());
    else
        throw RegistryError("'held' must be true, false or null");
    return Json{{"queued", true}};
}

Json AutomationDriver::SetPref(const Json& command)
{
    std::string key = RequireString(command, "key");
    if (!command.contains("value")) throw RegistryError("'value' is missing");
    const Json& value = command["value"];
    if (value.is_number_integer())
        PlayerPrefs::SetInt(key, value.get<int>());
    else if (value.is_string())
        PlayerPrefs::SetString(key, value.get<std::string>());
    else if (value.is_boolean())
        PlayerPrefs::SetInt(key, value.get<bool>() ? 1 : 0);
    else
        throw RegistryError("a preference value is an integer or a string");
    return Json{{"ok", true}};
}

Json AutomationDriver::Prefs(const Json&)
{
    Json prefs = Json::object();
    for (const PreferenceStore::Entry& entry : PlayerPrefs::Store().Entries())
    {
        if (entry.type == PreferenceStore::ValueType::Int)
            prefs[entry.key] = entry.intValue;
        else
            prefs[entry.key] = entry.stringValue;
    }
    return Json{{"prefs", prefs}};
}

Json AutomationDriver::Load(const Json& command)
{
    std::string name = RequireString(command, "scene");
    if (runtime_.scenes().BuildIndexOf(name) < 0)
        throw RegistryError(fmt::format("scene '{}' is not in the build list", name));
    runtime_.LoadSceneNow(name);
    return Json{{"scene", runtime_.scenes().activeScene()->name()}};
}

Json AutomationDriver::LogLines(const Json& command)
{
    uint64_t since = 0;
    if (command.contains("since"))
    {
        if (!command["since"].is_number_integer() || command["since"].get<long long>() < 0)
            throw RegistryError("'since' must be a line number");
        since = command["since"].get<uint64_t>();
    }
    Json lines = Json::array();
    uint64_t next = since;
    for (const LogLine& line : Log::LinesAfter(since))
    {
        lines.push_back({{"n", line.number}, {"level", LogLevelName(line.level)}, {"text", line.text}});
        next = line.number;
    }
    return Json{{"lines", lines}, {"next", next}};
}

Json AutomationDriver::Scene(const Json&)
{
    eng::Scene* active = runtime_.scenes().activeScene();
    return Json{{"scene", active != nullptr ? active->name() : ""},
                {"index", active != nullptr ? active->buildIndex() : -1},
                {"timeScale", runtime_.time().timeScale},
                {"frame", runtime_.time().frameCount}};
}

Json AutomationDriver::Find(const Json& command)
{
    std::string path = RequireString(command, "object");
    GameObject* object = FindObjectByPath(path);
    if (object == nullptr) return Json{{"found", false}};
    Json components = Json::array();
    for (const auto& component : object->components())
    {
        const ClassInfo* info = ClassRegistry::Instance().For(component.get());
        components.push_back(info != nullptr ? info->name : component->ClassName());
    }
    return Json{{"found", true},
                {"activeSelf", object->activeSelf()},
                {"activeInHierarchy", object->activeInHierarchy()},
                {"components", components}};
}

} // namespace eng
