#pragma once

#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Types.h"
#include "platform/render/PrimitiveObject.h"

#include <memory>
#include <optional>

namespace eng
{
class GameObject;
class Mesh;
} // namespace eng

namespace game
{

// The parts people are dressed in, each a child of the bone it follows.

// A tapered limb mesh along +Y from 0 to `length`, with round ends of radius r0 and r1; one
// shared mesh per size.
const std::shared_ptr<eng::Mesh>& LimbMesh(float r0, float r1, float length);

// Places an already made part under `bone` with its colour and the bone's layer.
eng::GameObject* Painted(eng::GameObject* part, const eng::Color& colour, eng::Transform* bone,
                         const eng::Vec3& at, const eng::Quat& turn, const eng::Vec3& scale);

// A tapered segment from a bone to its child, thickened across by `girth` (x, z).
void Segment(eng::Transform* bone, const char* child, float r0, float r1, const eng::Color& colour,
             eng::Vec2 girth = eng::Vec2(1.0f));

eng::GameObject* Shape(eng::PrimitiveType type, const char* name, eng::Transform* bone,
                       const eng::Color& colour, const eng::Vec3& at, const eng::Vec3& scale,
                       const eng::Quat& turn = eng::Quaternion::Identity());

// The bone of that name anywhere below (or at) `root`.
eng::Transform* Bone(eng::Transform* root, const char* name);

// The bones a dressing hangs its parts on: a torso's five, and a limb's upper and lower bone and
// its end (hand or foot). Found below `root`; nothing when any of them is missing.
struct TorsoBones
{
    eng::Transform *hips, *spine, *chest, *neck, *head;
};
struct LimbBones
{
    eng::Transform *upper, *lower, *end;
};
std::optional<TorsoBones> FindTorso(eng::Transform* root);
std::optional<LimbBones> FindLimb(eng::Transform* root, const char* upper, const char* lower,
                                  const char* end);

} // namespace game
