/*
 * Stores bones as a flat list in which a parent's index is lower than its children's. AddBone
 * enforces that order, and the walk up to the root and the creation of objects both rely on it.
 */
#include "platform/animation/Skeleton.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace eng
{

int Skeleton::AddBone(std::string name, int parent, const Vec3& position, const Quat& rotation)
{
    // The new bone's index will be the current size, so this also rules out a bone being its own
    // parent.
    if (parent >= static_cast<int>(mBones.size()) || parent < -1)
    {
        Log::Warning("Skeleton: bone '" + name + "' names a parent that is not an earlier bone; made a root");
        parent = -1;
    }
    mBones.push_back({std::move(name), parent, {position, rotation}});
    return static_cast<int>(mBones.size()) - 1;
}

int Skeleton::IndexOf(std::string_view name) const
{
    for (size_t i = 0; i < mBones.size(); ++i)
        if (mBones[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<BonePose> Skeleton::BindPose() const
{
    std::vector<BonePose> pose;
    pose.reserve(mBones.size());
    for (const Bone& bone : mBones)
        pose.push_back(bone.bind);
    return pose;
}

Vec3 Skeleton::BindPositionInRoot(int bone) const
{
    // Starts at the bone's own origin and carries that point into each parent's space in turn,
    // rotating before adding the offset. Unrotated, a bone at (0, 1, 0) under a root bone at (0,
    // 2, 0) gives (0, 3, 0).
    Vec3 position(0.0f);
    for (int i = bone; i >= 0; i = mBones[static_cast<size_t>(i)].parent)
    {
        const BonePose& bind = mBones[static_cast<size_t>(i)].bind;
        position = bind.position + bind.rotation * position;
    }
    return position;
}

std::vector<Transform*> Skeleton::Instantiate(Transform* root) const
{
    std::vector<Transform*> out;
    out.reserve(mBones.size());
    for (const Bone& bone : mBones)
    {
        // The parent's transform is already in `out`, since parents come first.
        Transform* parent = bone.parent < 0 ? root : out[static_cast<size_t>(bone.parent)];
        GameObject* object = GameObject::Create(bone.name, parent);
        object->SetLayer(root->gameObject()->layer());
        object->transform()->SetLocalPosition(bone.bind.position);
        object->transform()->SetLocalRotation(bone.bind.rotation);
        out.push_back(object->transform());
    }
    return out;
}

} // namespace eng
