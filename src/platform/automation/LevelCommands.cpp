/*
 * Places objects in a level, lists the one-shot sounds played, and fills in the widget part of an
 * object's description. Place reads and checks its arguments through ReadVector and ReadRotation
 * before it touches the object, so a bad argument moves nothing. Sounds reports from a given
 * number onwards and hands back the number to ask from next time.
 */
#include "platform/automation/LevelCommands.h"

#include "platform/audio/AudioSystem.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/automation/CommandArguments.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace eng
{

namespace
{
using Json = nlohmann::json;

constexpr float kFarthest = 1.0e6f; // m from the origin a placed object may go

Vec3 ReadVector(const Json& command, const char* key)
{
    Vec3 value{0.0f};
    try
    {
        // A missing key makes at throw, so an absent vector and a malformed one end in the same
        // error.
        Codec<Vec3>::Read(command.at(key), value);
    }
    catch (const std::exception& e)
    {
        throw RegistryError(fmt::format("'{}' must be [x,y,z]: {}", key, e.what()));
    }
    // Each part needs its own test, since a NaN length is not greater than kFarthest and would
    // slip through.
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z) ||
        glm::length(value) > kFarthest)
        throw RegistryError(fmt::format("'{}' must be finite and within {} of the origin", key, kFarthest));
    return value;
}

Quat ReadRotation(const Json& command, const Quat& current)
{
    if (!command.contains("rotation")) return current;
    Quat value = current;
    try
    {
        Codec<Quat>::Read(command.at("rotation"), value);
    }
    catch (const std::exception& e)
    {
        throw RegistryError(fmt::format("'rotation' must be [x,y,z,w]: {}", e.what()));
    }
    const float length =
        std::sqrt(value.x * value.x + value.y * value.y + value.z * value.z + value.w * value.w);
    // A length near zero would blow up the division below, and an overflow in the squares shows up
    // here as infinity.
    if (!std::isfinite(length) || length < 1e-6f)
        throw RegistryError("'rotation' must be a non-zero quaternion");
    // Scaled to unit length: [0,0,0,2] becomes the identity. The constructor takes w first, while
    // the command gives it last.
    return Quat(value.w / length, value.x / length, value.y / length, value.z / length);
}

// {"cmd":"place","path":P,"position":[x,y,z][,"rotation":[x,y,z,w]][,"velocity":[x,y,z]]}
Json Place(const Json& command)
{
    const std::string path = CommandArguments::RequireString(command, "path");
    GameObject* object = FindObjectByPath(path);
    if (object == nullptr) throw RegistryError(fmt::format("no object at '{}'", path));
    Transform* t = object->transform();
    const Vec3 position = ReadVector(command, "position");
    const Quat rotation = ReadRotation(command, t->rotation());
    // Without a velocity a rigid body is left at rest; one given for an object that has no body is
    // checked and then unused.
    const Vec3 velocity = command.contains("velocity") ? ReadVector(command, "velocity") : Vec3(0.0f);
    t->SetPositionAndRotation(position, rotation);
    if (auto* body = object->GetComponent<Rigidbody>())
    {
        // The body gets the same pose as the transform so that the two agree, and its old spin is
        // cleared so that it doesn't carry over.
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(Vec3(0.0f));
    }
    return Json{{"path", PathOf(object)},
                {"position", Codec<Vec3>::Write(t->position())},
                {"rotation", Codec<Quat>::Write(t->rotation())}};
}

// {"cmd":"sounds","since":N} -> {"sounds":[{n, clip, path, volume}], "next"}
Json Sounds(const Json& command)
{
    const int64_t since = CommandArguments::OptionalInteger(command, "since", 0, 0, INT64_MAX);
    const AudioSystem& audio = Runtime::Current().Service<AudioSystem>();
    Json sounds = Json::array();
    for (const AudioSystem::PlayedOneShot& played : audio.playedOneShots())
    {
        // since is at least 0, so the cast cannot wrap. The bound is inclusive: since 5 skips 4
        // and reports 5.
        if (played.number < static_cast<uint64_t>(since)) continue;
        sounds.push_back({{"n", played.number},
                          {"clip", played.clip},
                          {"path", played.object},
                          {"volume", played.volume}});
    }
    return Json{{"sounds", sounds}, {"next", audio.nextOneShotNumber()}};
}
} // namespace

void AddWidgetDetails(const GameObject& object, Json& answer)
{
    const auto* rect = object.GetComponent<ui::RectTransform>();
    if (rect == nullptr) return;
    const Rect own = rect->rect();
    const Rect screen = rect->ScreenRect();
    answer["size"] = {own.width, own.height};
    answer["screenRect"] = {screen.x, screen.y, screen.width, screen.height};
    // pressed and sprite appear only for objects with that component, so a missing pressed doesn't
    // mean false.
    if (const auto* selectable = object.GetComponent<ui::Selectable>())
        answer["pressed"] = selectable->isPressed();
    if (const auto* image = object.GetComponent<ui::Image>()) answer["sprite"] = image->sprite();
}

void AddLevelCommands(AutomationDriver& driver)
{
    driver.RegisterCommand("place", &Place);
    driver.RegisterCommand("sounds", &Sounds);
}

} // namespace eng
