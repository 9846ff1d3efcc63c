/*
 * Answers script commands that act on or report the platform's services: taps on widgets,
 * reachability, toasts, recorded events, opened addresses, the device and ads. The handlers are
 * free functions without state of their own; they reach the services through Runtime::Current()
 * when called, so a runtime must be current by then. Bad arguments are thrown as RegistryError.
 * The ad commands find a network's SDK through NetworkSdk, and adstate and adfinish are short
 * forms that build a command for Ad. AddServiceCommands also registers the engagement and level
 * commands.
 */
#include "platform/automation/ServiceCommands.h"

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdOverlayDrawing.h"
#include "platform/ads/AdSdkStandIns.h"
#include "platform/ads/ApplovinSdk.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/automation/CommandArguments.h"
#include "platform/automation/EngagementCommands.h"
#include "platform/automation/LevelCommands.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/OpenAddress.h"
#include "platform/device/Reachability.h"
#include "platform/device/Toast.h"
#include "platform/engine/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Localization.h"
#include "platform/services/SocialSdk.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

#include <cfloat>
#include <climits>
#include <fmt/format.h>

namespace eng
{

namespace
{
using Json = nlohmann::json;
using eng::RegistryError;

std::string RequireString(const Json& command, const char* key)
{
    return eng::AutomationDriver::RequireString(command, key);
}

eng::GameObject* RequireObject(const Json& command)
{
    // path wins when both keys are there; with neither, the error speaks of object.
    std::string path =
        command.contains("path") ? RequireString(command, "path") : RequireString(command, "object");
    eng::GameObject* object = eng::FindObjectByPath(path);
    if (object == nullptr) throw RegistryError(fmt::format("no object at path '{}'", path));
    return object;
}

// A pointer press and release at the widget's centre, through the event system, where every
// active raycast target blocks: the named widget must be the one on top there.
Json Tap(const Json& command)
{
    // The checks below all come before the first InjectPointer, so a refused tap leaves the input
    // untouched.
    eng::GameObject* object = RequireObject(command);
    auto* rect = object->GetComponent<eng::ui::RectTransform>();
    if (rect == nullptr) throw RegistryError(fmt::format("'{}' is not a UI element", eng::PathOf(object)));
    if (!object->activeInHierarchy())
        throw RegistryError(fmt::format("'{}' is not active", eng::PathOf(object)));
    // A widget with no Selectable passes; only one that has it and is not interactable is refused.
    if (auto* selectable = object->GetComponent<eng::ui::Selectable>();
        selectable != nullptr && !selectable->IsInteractable())
        throw RegistryError(fmt::format("'{}' is not interactable", eng::PathOf(object)));
    eng::ui::EventSystem* events = eng::ui::EventSystem::current();
    if (events == nullptr) throw RegistryError("the scene has no event system");
    eng::Vec2 centre = rect->ScreenCenter();
    // Asked before the widgets, so a point under the banner is refused even when the event system
    // would find the named widget there.
    if (eng::Runtime::Current().Service<eng::ui::UiSystem>().OverlayTakes(centre))
        throw RegistryError(fmt::format("'{}' is covered at ({:.0f}, {:.0f}) by the banner",
                                        eng::PathOf(object), centre.x, centre.y));
    eng::GameObject* top = events->WidgetAt(centre);
    // The hit may be the widget, something inside it or something around it. Tapping Canvas/Button
    // passes when its child Label is hit, and naming Label passes when Button is hit; a sibling
    // panel on top fails.
    bool reaches = top != nullptr && (top == object || top->transform()->IsChildOf(object->transform()) ||
                                      object->transform()->IsChildOf(top->transform()));
    if (!reaches)
    {
        throw RegistryError(fmt::format("'{}' is covered at ({:.0f}, {:.0f}) by '{}'", eng::PathOf(object),
                                        centre.x, centre.y,
                                        top != nullptr ? eng::PathOf(top) : std::string("nothing")));
    }
    eng::InputState& input = eng::Runtime::Current().input();
    // The range is that of int, so the cast keeps the value: 4294967296 is an error here instead
    // of becoming 0.
    auto id = static_cast<int>(eng::CommandArguments::OptionalInteger(command, "id", 0, INT_MIN, INT_MAX));
    // Began has to go in before Ended to make one whole tap, and both carry the same id so that
    // they belong to one pointer. No frame is run here, hence the answer says queued.
    input.InjectPointer(id, centre, eng::PointerPhase::Began);
    input.InjectPointer(id, centre, eng::PointerPhase::Ended);
    return Json{{"queued", true}, {"x", centre.x}, {"y", centre.y}};
}

Json Net(const Json& command)
{
    auto& reachability = eng::Runtime::Current().Service<eng::Reachability>();
    if (command.contains("reachable"))
    {
        // A boolean sets the override, null passes nullopt in its place, and anything else is an
        // error. Without the key the command only reads.
        const Json& value = command["reachable"];
        if (value.is_null())
            reachability.SetOverride(std::nullopt);
        else if (value.is_boolean())
            reachability.SetOverride(value.get<bool>());
        else
            throw RegistryError("'reachable' must be true, false or null");
    }
    return Json{{"reachable", reachability.IsReachable()}};
}

Json Toasts(const Json&)
{
    Json shown = Json::array();
    for (const auto& record : eng::Runtime::Current().Service<eng::Toast>().shown())
        shown.push_back(record.text);
    return Json{{"toasts", shown}};
}

Json Events(const Json&)
{
    eng::Runtime& runtime = eng::Runtime::Current();
    Json analytics = Json::array();
    for (const auto& event : runtime.Service<eng::AnalyticsService>().events())
        analytics.push_back({{"name", event.name}, {"parameters", event.parameters}});
    Json social = Json::array();
    for (const auto& event : runtime.Service<eng::SocialSdk>().appEvents())
    {
        Json entry{{"name", event.name}, {"parameters", event.parameters}};
        // Left out when the event carried no value, so a missing value and a value of 0 stay
        // distinct.
        if (event.valueToSum) entry["value"] = *event.valueToSum;
        social.push_back(entry);
    }
    return Json{{"analytics", analytics}, {"social", social}};
}

Json Opened(const Json&)
{
    Json attempts = Json::array();
    for (const auto& attempt : eng::Runtime::Current().Service<eng::OpenAddress>().attempts())
        attempts.push_back(
            {{"address", attempt.address}, {"outcome", eng::OpenOutcomeName(attempt.outcome)}});
    return Json{{"opened", attempts}};
}

// What the game reads about the device it runs on.
Json Device(const Json&)
{
    eng::Runtime& runtime = eng::Runtime::Current();
    const eng::DeviceInfo& device = runtime.Service<eng::DeviceInfo>();
    return Json{{"platform", device.runningPlatform()},
                {"language", runtime.Service<eng::Localization>().currentLanguage()},
                {"quality", eng::QualitySettings::GetQualityLevel()},
                {"keepAwake", device.keepAwake()}};
}

// A fill model's optional "latency" in seconds, as long as a network may take (more is an error).
std::optional<float> Latency(const Json& command)
{
    std::optional<double> seconds =
        eng::CommandArguments::OptionalNumber(command, "latency", 0.0, eng::AdSdkBase::kMaxSeconds);
    // An absent latency stays nullopt rather than 0, which lets SetFill tell "not given" from "no
    // delay".
    return seconds ? std::optional<float>(static_cast<float>(*seconds)) : std::nullopt;
}

eng::AdSdkBase& NetworkSdk(const std::string& network)
{
    // The lookup gives null for an unknown name, and the error then lists the names from
    // AdSdkStandInNames.
    if (const eng::AdSdkStandIn* standIn = eng::FindAdSdkStandIn(network))
        return standIn->service(eng::Runtime::Current());
    throw RegistryError(fmt::format("unknown ad network '{}' ({})", network, eng::AdSdkStandInNames()));
}

// {"cmd":"ad"} answers the overlay's state; "action" closes, skips or finishes the ad on screen;
// "fill" sets a network's fill model: {"action":"fill","network":"admob","kind":"rewarded",
// "ready":true,"latency":0.5}; "fail" makes the network's next call throw.
Json Ad(const Json& command)
{
    eng::AdOverlay& overlay = eng::Runtime::Current().Service<eng::AdOverlay>();
    // A command without an action only reports, and every action that succeeds ends in the same
    // state answer below.
    std::string action = command.value("action", std::string("state"));
    if (action == "close")
        overlay.Close();
    else if (action == "skip")
        overlay.Skip();
    else if (action == "finish")
    {
        eng::AdResult result = eng::AdResult::Finished;
        // The name is resolved before Finish is called, so a wrong result leaves the ad as it was;
        // no result counts as finished.
        if (!eng::AdResultFromName(command.value("result", std::string("finished")), result))
            throw RegistryError("'result' is finished, skipped or failed");
        overlay.Finish(result);
    }
    else if (action == "fill" || action == "fail")
    {
        // Both actions need a network, but only fill reads kind, ready and latency.
        eng::AdSdkBase& sdk = NetworkSdk(RequireString(command, "network"));
        if (action == "fail")
            sdk.FailNextCall(command.value("message", std::string("injected failure")));
        else
        {
            // kind has no value until AdKindFromName succeeds, so the throw must stand between
            // this line and SetFill.
            eng::AdKind kind;
            if (!eng::AdKindFromName(RequireString(command, "kind"), kind))
                throw RegistryError("'kind' is interstitial, rewarded or banner");
            if (!command.contains("ready") || !command["ready"].is_boolean())
                throw RegistryError("'ready' must be true or false");
            // Latency is evaluated as an argument, so a bad value throws before SetFill runs and
            // the fill stays as it was.
            sdk.SetFill(kind, command["ready"].get<bool>(), Latency(command));
        }
    }
    else if (action != "state")
        throw RegistryError(
            fmt::format("unknown ad action '{}' (state, close, skip, finish, fill, fail)", action));

    // Built after the action, so it shows what the action left behind.
    Json answer{{"showing", overlay.showing()}};
    if (const eng::AdPresentation* current = overlay.current())
        answer["current"] = {
            {"network", current->network}, {"kind", eng::AdKindName(current->kind)}, {"zone", current->zone}};
    const eng::BannerState& banner = overlay.banner();
    answer["banner"] = {
        {"network", banner.network}, {"position", banner.position}, {"visible", banner.visible}};
    // Worked out from the position and the screen size whatever visible says, so a rect in the
    // answer doesn't mean a banner is on screen.
    const eng::Rect strip = eng::BannerRect(banner.position, eng::Screen::width(), eng::Screen::height());
    // Must follow the assignment of banner, which would replace the whole object and drop the
    // rect.
    answer["banner"]["rect"] = {strip.x, strip.y, strip.width, strip.height};
    return answer;
}
// {"cmd":"ads","network":N,"kind":K,"ready":B[,"latency":S][,"error":"message"]}
Json Ads(const Json& command)
{
    eng::AdSdkBase& sdk = NetworkSdk(RequireString(command, "network"));
    eng::AdKind kind;
    if (!eng::AdKindFromName(RequireString(command, "kind"), kind))
        throw RegistryError("'kind' is interstitial, rewarded or banner");
    if (!command.contains("ready") || !command["ready"].is_boolean())
        throw RegistryError("'ready' must be true or false");
    sdk.SetFill(kind, command["ready"].get<bool>(), Latency(command));
    if (command.contains("error")) sdk.FailNextCall(RequireString(command, "error"));
    // On a const Json operator[] needs the key to exist; the checks above have made sure of all
    // three.
    return Json{{"network", command["network"]}, {"kind", command["kind"]}, {"ready", command["ready"]}};
}

Json AdState(const Json&)
{
    // Passes a fresh command, so keys the script sent along have no effect.
    return Ad(Json{{"action", "state"}});
}

Json AdFinish(const Json& command)
{
    // Only result is carried over; Ad judges the name, so an unknown one gives the same error as
    // the long form.
    return Ad(Json{{"action", "finish"}, {"result", command.value("result", std::string("finished"))}});
}

Json ApplovinEvent(const Json& command)
{
    eng::Runtime::Current().Service<eng::ApplovinSdk>().SendEvent(RequireString(command, "text"));
    return Json{{"queued", true}};
}
} // namespace

void AddServiceCommands(eng::AutomationDriver& driver)
{
    driver.RegisterCommand("tap", &Tap);
    driver.RegisterCommand("net", &Net);
    driver.RegisterCommand("toasts", &Toasts);
    driver.RegisterCommand("events", &Events);
    driver.RegisterCommand("opened", &Opened);
    // Adds notifications, clock and requests; AddLevelCommands below adds place and sounds.
    AddEngagementCommands(driver);
    driver.RegisterCommand("device", &Device);
    driver.RegisterCommand("ad", &Ad);
    driver.RegisterCommand("ads", &Ads);
    driver.RegisterCommand("adstate", &AdState);
    driver.RegisterCommand("adfinish", &AdFinish);
    driver.RegisterCommand("applovin_event", &ApplovinEvent);
    AddLevelCommands(driver);
}

} // namespace eng
