#include "platform/automation/AutomationDriver.h"

#include "platform/audio/AudioSystem.h"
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

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace eng
{

namespace
{
using Json = nlohmann::json;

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
        return Json{{"ok", false}, {"error", fmt::format("not a JSON command: {}", error.what())}}.dump();
    }
    return Handle(command).dump();
}

std::string AutomationDriver::RequireString(const Json& command, const char* key)
{
    auto it = command.find(key);
    if (it == command.end() || !it->is_string())
        throw RegistryError(fmt::format("'{}' must be a string", key));
    return it->get<std::string>();
}

std::string AutomationDriver::OptionalString(const Json& command, const char* key)
{
    auto it = command.find(key);
    return (it != command.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

Json AutomationDriver::Handle(const Json& command)
{
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string())
        return Json{{"ok", false}, {"error", "a command is a JSON object with a \"cmd\" string"}};
    std::string name = command["cmd"].get<std::string>();
    auto found = commands_.find(name);
    if (found == commands_.end())
        return Json{{"ok", false}, {"error", fmt::format("unknown command '{}'", name)}};
    try
    {
        Json answer = found->second(command);
        if (answer.is_object() && !answer.contains("ok")) answer["ok"] = !answer.contains("error");
        return answer;
    }
    catch (const std::exception& error)
    {
        return Json{{"ok", false}, {"error", error.what()}};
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
    return Json{{"value", ClassRegistry::Instance().Get(component, m.member)}};
}

Json AutomationDriver::Call(const Json& command)
{
    Member m = Address(command, "op");
    Component* component = RequireComponent(m.className, m.objectPath);
    Json args = command.contains("args") ? command["args"] : Json::array();
    return Json{{"result", ClassRegistry::Instance().Call(component, m.member, args)}};
}

Json AutomationDriver::Key(const Json& command)
{
    std::string name = AutomationDriver::RequireString(command, "key");
    KeyCode key = KeyFromName(name);
    if (key == KeyCode::None) throw RegistryError(fmt::format("unknown key '{}'", name));
    std::string state = command.value("state", std::string());
    if (!state.empty() && state != "press" && state != "down" && state != "up")
        throw RegistryError(fmt::format("unknown key state '{}' (press, down, up)", state));
    if (state == "down" || state == "up")
    {
        runtime_.input().InjectKey(key, state == "down");
    }
    else if (command.contains("down"))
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
    Vec2 position;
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
        if (!command.contains("x") || !command.contains("y") || !command["x"].is_number() ||
            !command["y"].is_number())
            throw RegistryError("'path', or 'x' and 'y' (pixels from the bottom-left), are required");
        position = Vec2(command["x"].get<float>(), command["y"].get<float>());
    }
    std::string phase = command.value("state", command.value("phase", std::string("tap")));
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
        throw RegistryError(fmt::format("unknown pointer state '{}' (down, move, up, tap)", phase));
    return Json{{"queued", true}, {"x", position.x}, {"y", position.y}};
}

Json AutomationDriver::Axis(const Json& command)
{
    std::string name = AutomationDriver::RequireString(command, "name");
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
    std::string name = AutomationDriver::RequireString(command, "name");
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
    std::string key = AutomationDriver::RequireString(command, "key");
    const char* field = command.contains("int") ? "int" : command.contains("string") ? "string" : "value";
    if (!command.contains(field)) throw RegistryError("'int', 'string' or 'value' is missing");
    const Json& value = command[field];
    if ((std::string_view(field) == "int" && !value.is_number_integer()) ||
        (std::string_view(field) == "string" && !value.is_string()))
        throw RegistryError(fmt::format("'{}' has the wrong type", field));
    if (value.is_number_integer() &&
        (value.is_number_unsigned() ? value.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                    : value.get<int64_t>() < std::numeric_limits<int>::min() ||
                                          value.get<int64_t>() > std::numeric_limits<int>::max()))
        throw RegistryError(fmt::format("'{}' is outside the range of a 32-bit int", field));
    PreferenceStore& store = PlayerPrefs::Store();
    bool persisted = false;
    if (value.is_number_integer())
        persisted = store.SetInt(key, value.get<int>());
    else if (value.is_string())
        persisted = store.SetString(key, value.get<std::string>());
    else if (value.is_boolean())
        persisted = store.SetInt(key, value.get<bool>() ? 1 : 0);
    else
        throw RegistryError("a preference value is an integer or a string");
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
        int index = command["scene"].get<int>();
        if (index < 0 || index >= runtime_.scenes().sceneCountInBuildSettings())
            throw RegistryError(fmt::format("there is no scene at build index {}", index));
        name = runtime_.scenes().BuildName(index);
    }
    else
    {
        name = AutomationDriver::RequireString(command, "scene");
    }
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
                {"volume", runtime_.Service<AudioSystem>().masterVolume()},
                {"time", runtime_.time().time},
                {"frame", runtime_.time().frameCount},
                {"framesDrawn", runtime_.Service<RenderSystem>().framesDrawn()}};
}

Json AutomationDriver::Find(const Json& command)
{
    GameObject* object = nullptr;
    std::string path = AutomationDriver::OptionalString(command, "path");
    if (path.empty()) path = AutomationDriver::OptionalString(command, "object");
    if (!path.empty())
        object = FindObjectByPath(path);
    else if (command.contains("component"))
    {
        Component* component = FindComponent(AutomationDriver::RequireString(command, "component"));
        object = component != nullptr ? component->gameObject() : nullptr;
    }
    else
        throw RegistryError("'path' or 'component' is required");
    if (object == nullptr) return Json{{"found", false}};
    Json components = Json::array();
    for (const auto& component : object->components())
    {
        const ClassInfo* info = ClassRegistry::Instance().For(component.get());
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
    if (auto* text = object->GetComponent<ui::Text>()) answer["text"] = text->text();
    if (auto* graphic = object->GetComponent<ui::Graphic>())
        answer["color"] = Codec<Color>::Write(graphic->color());
    if (auto* image = object->GetComponent<ui::Image>()) answer["fillAmount"] = image->fillAmount();
    if (auto* selectable = object->GetComponent<ui::Selectable>())
        answer["interactable"] = selectable->IsInteractable();
    if (object->GetComponent<ui::RectTransform>() != nullptr)
        answer["alpha"] = ui::CanvasGroup::EffectiveAlpha(object);
    return answer;
}

} // namespace eng
