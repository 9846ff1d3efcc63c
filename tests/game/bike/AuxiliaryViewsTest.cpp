/*
 * Checks two view scripts, one that turns a mirror's view and one that trails the player's bike,
 * in small scenes built by a callback. The callback creates the objects and hands them back
 * through captured pointers; the test then steps the runtime and compares positions and
 * directions. Each script is also checked where it has nothing to work with: no direction to look
 * along, or no player to follow.
 */
#include "bike/RearLookAt.h"
#include "bike/SmoothFollowCSharp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
// Runs a callback as the only scene of a fresh runtime. The callbacks here capture the test's
// locals by reference, so those locals must be declared before the rig.
struct ViewRig
{
    explicit ViewRig(std::function<void()> build)
    {
        runtime.scenes().AddToBuild("Views", [build](eng::SceneBuild& b) { b.Slice(build); });
        runtime.scenes().LoadScene(0);
        // A step of zero seconds follows the load before any test uses the pointers that the
        // callback fills in.
        runtime.Step(0.0f);
    }
    eng::Runtime runtime;
};
} // namespace

TEST(RearLookAt, LooksFromTheMirrorPastItsTargetAndKeepsItsRotationWithNoDirection)
{
    game::RearLookAt* look = nullptr;
    eng::Transform* target = nullptr;
    ViewRig rig(
        [&]
        {
            auto* bike = eng::GameObject::Create("Bike");
            target = eng::GameObject::Create("Rider", bike->transform())->transform();
            target->SetLocalPosition(eng::Vec3(0.0f, 1.0f, 0.0f));
            auto* mirror = eng::GameObject::Create("Mirror", bike->transform());
            mirror->transform()->SetLocalPosition(eng::Vec3(0.3f, 1.0f, 0.5f));
            look = mirror->AddComponent<game::RearLookAt>();
            look->target = target;
        });
    rig.runtime.Step(0.02f);
    // The mirror is at (0.3, 1, 0.5) and the target at (0, 1, 0), so the expected direction (0.3,
    // 0, 0.5) runs from the target to the mirror and onwards, not back at the target.
    eng::Vec3 facing = look->transform()->localRotation() * eng::Vector3::forward;
    EXPECT_LT(eng::Vector3::Distance(facing, eng::Vector3::Normalize(eng::Vec3(0.3f, 0.0f, 0.5f))), 1e-4f);

    // On its target with no offset: no direction to look along, the rotation stays.
    eng::Quat before = look->transform()->localRotation();
    look->transform()->SetLocalPosition(target->localPosition());
    rig.runtime.Step(0.02f);
    // The comparison is exact. A zero direction that was normalised and used would show up here as
    // NaN or as a changed rotation.
    EXPECT_EQ(look->transform()->localRotation(), before);
}

TEST(SmoothFollowCSharp, TrailsThePlayerAtItsDistanceAndHeightAndDoesNothingWithoutOne)
{
    game::SmoothFollowCSharp* follow = nullptr;
    eng::GameObject* bike = nullptr;
    ViewRig rig(
        [&]
        {
            bike = eng::GameObject::Create("Bike");
            // The tag is the only link between the two objects: the test never sets the script's
            // target itself.
            bike->SetTag("Player");
            bike->transform()->SetPositionAndRotation(eng::Vec3(10.0f, 0.5f, 20.0f),
                                                      eng::Quaternion::Euler(0.0f, 90.0f, 0.0f));
            auto* view = eng::GameObject::Create("Overview");
            follow = view->AddComponent<game::SmoothFollowCSharp>();
            follow->distance = 30.0f;
            follow->height = 40.0f;
        });
    // Ten seconds at 60 frames per second give the smoothed motion time to settle within the
    // tolerances below.
    rig.runtime.StepFrames(600, 1.0f / 60.0f);
    eng::Vec3 at = follow->transform()->position();
    // Behind the bike (it faces +x) and above it, looking at it.
    EXPECT_NEAR(at.x, 10.0f - 30.0f, 0.1f);
    EXPECT_NEAR(at.z, 20.0f, 0.1f);
    // The height is added to the bike's own: 0.5 + 40 = 40.5.
    EXPECT_NEAR(at.y, 40.5f, 0.1f);
    eng::Vec3 toBike = eng::Vector3::Normalize(bike->transform()->position() - at);
    // A dot product of 0.999 allows about 2.6 degrees between the view and the line to the bike.
    EXPECT_GT(eng::Vector3::Dot(follow->transform()->forward(), toBike), 0.999f);

    // With no object tagged "Player" the view stays put.
    eng::GameObject* other = nullptr;
    game::SmoothFollowCSharp* idle = nullptr;
    // The first rig and its tagged bike still exist at this point, so this also shows that the
    // second scene does not pick up a player from the other runtime.
    ViewRig empty(
        [&]
        {
            other = eng::GameObject::Create("Overview");
            other->transform()->SetPosition(eng::Vec3(1.0f, 2.0f, 3.0f));
            idle = other->AddComponent<game::SmoothFollowCSharp>();
        });
    empty.runtime.StepFrames(10, 1.0f / 60.0f);
    EXPECT_EQ(other->transform()->position(), eng::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(idle->target);
}
