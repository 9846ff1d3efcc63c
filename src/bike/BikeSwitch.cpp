/*
 * Hands control to one bike out of a list and points the bike camera at it. CurrentBikeActive
 * checks the index, then walks the list, setting activeControl on the chosen bike and clearing it
 * on the others that carry a BikeControl. For the chosen one it first calls PointCamera, which
 * finds the camera script by class name and fills its fields by name through the class registry.
 * Trouble with the camera is logged and does not stop the controls from switching.
 */
#include "bike/BikeSwitch.h"

#include "bike/BikeControl.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

#include <fmt/format.h>

namespace game
{

namespace
{
constexpr std::string_view kCameraClass = "BikeCamera";

// Takes the first component whose registered class is a BikeCamera; components with no class info
// are passed over. Null means there is none.
eng::Component* FindCameraScript(eng::GameObject* object)
{
    for (const auto& component : object->components())
    {
        const eng::ClassInfo* info = eng::ClassRegistry::Instance().For(component.get());
        if (info != nullptr && info->IsA(kCameraClass)) return component.get();
    }
    return nullptr;
}
} // namespace

void BikeSwitch::CurrentBikeActive(int current)
{
    if (current < 0 || current >= static_cast<int>(Bikes.size()))
    {
        // A button wired to a bike that is not in the list: keep riding the bike in control.
        eng::Log::Warning(
            fmt::format("BikeSwitch.CurrentBikeActive: bike {} is outside 0..{}; nothing switched", current,
                        static_cast<int>(Bikes.size()) - 1));
        return;
    }
    for (int i = 0; i < static_cast<int>(Bikes.size()); ++i)
    {
        eng::Transform* bike = Bikes[static_cast<size_t>(i)].Get();
        BikeControl* control = bike == nullptr ? nullptr : bike->gameObject()->GetComponent<BikeControl>();
        if (control == nullptr)
        {
            eng::Log::Warning(fmt::format("BikeSwitch: bike {} carries no BikeControl", i));
            continue;
        }
        // PointCamera dereferences the bike and its BikeControl unchecked, so it may run only
        // here, after both were found for this index.
        if (i == current) PointCamera(i);
        control->activeControl = i == current;
    }
}

// The bike camera is reached by its bound names, as a designer's wiring would.
void BikeSwitch::PointCamera(int current)
{
    eng::Transform* camera = MyCamera.Get();
    eng::Component* script = camera == nullptr ? nullptr : FindCameraScript(camera->gameObject());
    if (script == nullptr)
    {
        eng::Log::Warning("BikeSwitch: MyCamera carries no BikeCamera; only the bikes' controls switch");
        return;
    }
    eng::Transform* bike = Bikes[static_cast<size_t>(current)].Get();
    BikeControl* control = bike->gameObject()->GetComponent<BikeControl>();
    const eng::ClassRegistry& registry = eng::ClassRegistry::Instance();
    try
    {
        // The four writes are not undone as a group: if one throws, those before it stay, the rest
        // are skipped, and the caller still sets activeControl.
        registry.Set(script, "target", eng::PathOf(bike->gameObject()));
        registry.Set(script, "Switch", 0);
        registry.Set(script, "cameraSwitchView", registry.Get(control, "bikeSetting.cameraSwitchView"));
        registry.Set(script, "BikerMan", registry.Get(control, "bikeSetting.bikerMan"));
    }
    catch (const std::exception& error)
    {
        eng::Log::Error(
            fmt::format("BikeSwitch: the camera could not take bike {}: {}", current, error.what()));
    }
}

void BikeSwitch::Bind(eng::Binder<BikeSwitch>& b)
{
    b.MB_FIELD(Bikes).MB_FIELD(MyCamera).MB_OP(CurrentBikeActive);
}

REGISTER_CLASS(BikeSwitch, eng::Behaviour);

} // namespace game
