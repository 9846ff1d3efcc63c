#pragma once

#include "platform/math/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng
{

class Transform;

// A bone's pose relative to its parent bone (or, for a root bone, to the rig's root object).
struct BonePose
{
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A bone hierarchy with its bind pose. Bones come parent first, so a pass in index order meets
// every parent before its children. Shared by every rig built from it; the clips of a controller
// address its bones by index.
class Skeleton
{
public:
    struct Bone
    {
        std::string name;
        int parent = -1; // index of the parent bone, -1 for a root bone
        BonePose bind;   // local pose in the bind pose
    };

    // Adds a bone under `parent` (an earlier bone, or -1) and returns its index; a parent that
    // is not an earlier bone makes it a root bone (logged).
    int AddBone(std::string name, int parent, const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0));
    int IndexOf(std::string_view name) const; // -1 when there is no such bone
    const std::vector<Bone>& bones() const { return mBones; }
    int boneCount() const { return static_cast<int>(mBones.size()); }
    // The bind pose of every bone, in bone order.
    std::vector<BonePose> BindPose() const;
    // The bind pose's position of a bone in the rig root's space.
    Vec3 BindPositionInRoot(int bone) const;

    // Makes one object per bone under `root`, named after the bones, at the bind pose; returns
    // their transforms in bone order.
    std::vector<Transform*> Instantiate(Transform* root) const;

private:
    std::vector<Bone> mBones;
};

} // namespace eng
