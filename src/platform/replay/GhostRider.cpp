/*
 * Turns a recorded run into translucent copies of a bike's meshes and moves them along the
 * recording. Spawn looks up the source of each recorded part by the kind of path PathBelow
 * produces, copies its mesh and keeps its own part list in step with the recorded one. Update then
 * hands Pose the time since the spawn, and Pose blends the two samples around that time. Past the
 * end of the recording the last sample is held.
 */
#include "platform/replay/GhostRider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

namespace eng
{

namespace
{

// The index counts the same-named siblings that come before `t`: the second of two children called
// Wheel is "Wheel[1]". A unique name still gets "[0]". Reordering same-named siblings changes
// which of them a recorded path finds.
std::string StepName(const Transform& t)
{
    const GameObject* object = t.gameObject();
    const Transform* parent = t.parent();
    int index = 0;
    if (parent != nullptr)
        for (const Transform* sibling : parent->children())
        {
            if (sibling == &t) break;
            if (sibling->gameObject()->name() == object->name()) ++index;
        }
    return fmt::format("{}[{}]", object->name(), index);
}

const Transform* FindPath(const Transform& root, std::string_view path)
{
    const Transform* at = &root;
    while (!path.empty() && at != nullptr)
    {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        // The last step has no slash, and npos + 1 wraps to 0: without this case the same step
        // would be sought again below the part it had just found.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : at->children())
            if (StepName(*child) == step) next = child;
        at = next;
    }
    return at;
}

Material GhostMaterial(Material material)
{
    material.transparent = true;
    material.color = Color{0.55f, 0.8f, 1.0f, GhostRider::kAlpha};
    material.emissive = Color{0.1f, 0.18f, 0.25f, 1.0f};
    return material;
}

} // namespace

std::string GhostRider::PathBelow(const Transform& root, const Transform& part)
{
    std::string path;
    // Steps are put in front as the walk climbs. The root itself gives an empty path, which
    // FindPath resolves to the root again.
    for (const Transform* t = &part; t != nullptr && t != &root; t = t->parent())
        path = path.empty() ? StepName(*t) : StepName(*t) + "/" + path;
    return path;
}

GhostRider* GhostRider::Spawn(GhostRun run, const Transform& bikeRoot)
{
    // Nothing on the Ghost layer meets anything, even a collider someone adds to a ghost later.
    for (int layer = 0; layer < 32; ++layer)
        Physics::IgnoreLayerCollision(layers::Ghost, layer);
    GameObject* root = GameObject::Create("Ghost");
    root->SetLayer(layers::Ghost);
    std::vector<Transform*> parts;
    int built = 0;
    for (const GhostRun::Part& part : run.parts)
    {
        const Transform* source = FindPath(bikeRoot, part.path);
        const MeshFilter* filter =
            source != nullptr ? source->gameObject()->GetComponent<MeshFilter>() : nullptr;
        const MeshRenderer* look =
            source != nullptr ? source->gameObject()->GetComponent<MeshRenderer>() : nullptr;
        if (filter == nullptr || look == nullptr || !filter->sharedMesh())
        {
            // The null keeps mParts index for index with mRun.parts; Pose uses one index for both.
            parts.push_back(nullptr);
            continue;
        }
        GameObject* copy = GameObject::Create(source->gameObject()->name(), root->transform());
        copy->SetLayer(layers::Ghost);
        copy->transform()->SetLocalScale(part.scale);
        copy->AddComponent<MeshFilter>()->SetSharedMesh(filter->sharedMesh());
        MeshRenderer* renderer = copy->AddComponent<MeshRenderer>();
        renderer->SetMaterial(GhostMaterial(look->material()));
        renderer->SetCastShadows(false);
        parts.push_back(copy->transform());
        ++built;
    }
    if (built == 0)
    {
        Destroy(root);
        return nullptr;
    }
    GhostRider* ghost = root->AddComponent<GhostRider>();
    ghost->mRun = std::move(run);
    ghost->mParts = std::move(parts);
    ghost->mStartTime = Time::timeExact();
    ghost->Pose(0.0f);
    return ghost;
}

void GhostRider::Update()
{
    Pose(static_cast<float>(Time::timeExact() - mStartTime));
}

void GhostRider::Pose(float seconds)
{
    const size_t samples = mRun.sampleCount();
    if (samples == 0) return;
    // With an interval of 0.1, 0.25 s gives at = 2.5: samples 2 and 3, blend 0.5. With 11 samples
    // `at` stops at 10, where both indices are 10 and the blend is 0. The interval must be above
    // zero, which GhostStore::Read checks.
    float at = std::clamp(seconds / mRun.interval, 0.0f, static_cast<float>(samples - 1));
    size_t first = static_cast<size_t>(std::floor(at));
    size_t second = std::min(first + 1, samples - 1);
    float blend = at - static_cast<float>(first);
    const size_t count = mRun.parts.size();
    for (size_t p = 0; p < count && p < mParts.size(); ++p)
    {
        if (mParts[p] == nullptr) continue;
        const GhostRun::Pose& a = mRun.poses[first * count + p];
        const GhostRun::Pose& b = mRun.poses[second * count + p];
        // Stored rotations are rounded to four decimals, so they are only nearly unit length;
        // normalizing removes that drift.
        mParts[p]->SetPositionAndRotation(a.position + (b.position - a.position) * blend,
                                          glm::normalize(glm::slerp(a.rotation, b.rotation, blend)));
    }
}

} // namespace eng
