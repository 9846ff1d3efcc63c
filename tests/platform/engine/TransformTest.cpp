/*
 * Compares the world position and rotation that transforms report with poses recomputed from local
 * values by walking the parents. The first test applies a series of changes to one small hierarchy
 * and compares all four transforms after each. The second compares positions in a chain of eight
 * while one middle level's scale goes from even to uneven and back. Changes build up within a
 * test, so each check starts from what the earlier ones left.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Quaternion.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;

namespace
{

// The world pose by walking the parents, as a transform kept nothing.
Vec3 WalkedPosition(const Transform* t)
{
    // p starts in the space of t's parent, and each pass carries it one ancestor up: scale, then
    // turn, then offset. A leaf at (0, 1, 2) under an unturned, unscaled parent at (3, 0, 0) gives
    // (3, 1, 2).
    Vec3 p = t->localPosition();
    for (const Transform* up = t->parent(); up != nullptr; up = up->parent())
        p = up->localPosition() + up->localRotation() * (up->localScale() * p);
    return p;
}

Quat WalkedRotation(const Transform* t)
{
    // The parent goes on the left, so the local turn applies first. Normalizing at each level
    // keeps rounding from building up; scale plays no part.
    return t->parent() == nullptr ? t->localRotation()
                                  : glm::normalize(WalkedRotation(t->parent()) * t->localRotation());
}

} // namespace

TEST(Transform, AKeptWorldPoseFollowsEveryChangeAboveIt)
{
    Runtime runtime;
    Transform* top = GameObject::Create("Top")->transform();
    Transform* middle = GameObject::Create("Middle", top)->transform();
    Transform* leaf = GameObject::Create("Leaf", middle)->transform();
    Transform* other = GameObject::Create("Other")->transform();
    leaf->SetLocalPosition(Vec3(0.0f, 1.0f, 2.0f));
    middle->SetLocalPosition(Vec3(3.0f, 0.0f, 0.0f));
    other->SetPosition(Vec3(-5.0f, 2.0f, 1.0f));
    struct Case
    {
        const char* change;
        std::function<void()> apply;
    };
    // The order matters: turning `other` reaches the leaf only while the leaf hangs under it.
    const Case cases[] = {
        {"top moved", [&] { top->SetLocalPosition(Vec3(1.0f, 2.0f, 3.0f)); }},
        {"top turned", [&] { top->SetLocalRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f)); }},
        {"top scaled", [&] { top->SetLocalScale(Vec3(2.0f, 1.0f, 0.5f)); }},
        {"middle placed in the world", [&] { middle->SetPosition(Vec3(7.0f, 0.0f, -1.0f)); }},
        {"middle turned in the world", [&] { middle->SetRotation(Quaternion::Euler(30.0f, 0.0f, 10.0f)); }},
        {"middle by euler angles", [&] { middle->SetLocalEulerAngles(Vec3(0.0f, 45.0f, 0.0f)); }},
        {"leaf moved under another parent", [&] { leaf->SetParent(other, false); }},
        {"its new parent turned", [&] { other->Rotate(Vec3(0.0f, 20.0f, 0.0f)); }},
        {"back, keeping its world pose", [&] { leaf->SetParent(middle, true); }},
        {"top moved again", [&] { top->Translate(Vec3(0.0f, 0.0f, 4.0f)); }},
        {"to the root", [&] { leaf->SetParent(nullptr, true); }},
    };
    for (const Case& c : cases)
    {
        // Read first, so every transform holds a kept pose the change must overturn.
        for (Transform* t : {top, middle, leaf, other})
            (void)t->position(), (void)t->rotation(), (void)t->lossyScale();
        c.apply();
        // All four are read, not just the one changed, as a stale pose would show up in a
        // descendant.
        for (Transform* t : {top, middle, leaf, other})
        {
            const Vec3 p = t->position();
            const Vec3 want = WalkedPosition(t);
            EXPECT_NEAR(p.x, want.x, 1e-4f) << c.change << ", " << t->gameObject()->name();
            EXPECT_NEAR(p.y, want.y, 1e-4f) << c.change << ", " << t->gameObject()->name();
            EXPECT_NEAR(p.z, want.z, 1e-4f) << c.change << ", " << t->gameObject()->name();
            // q and -q are the same turn, hence the absolute value. A dot within 1e-5 of 1 allows
            // about half a degree.
            EXPECT_NEAR(std::abs(glm::dot(t->rotation(), WalkedRotation(t))), 1.0f, 1e-5f)
                << c.change << ", " << t->gameObject()->name();
        }
    }
}

// A chain eight deep, every level turned and evenly scaled (the kept parent pose is used), then
// one level in the middle scaled unevenly (the chain below it is walked): every kept position
// matches the walk through the parents.
TEST(Transform, DeepChainsUnderEvenAndUnevenScalesMatchTheWalkedPose)
{
    Runtime runtime;
    std::vector<Transform*> chain{GameObject::Create("Level 0")->transform()};
    for (int i = 1; i < 8; ++i)
        chain.push_back(GameObject::Create("Level " + std::to_string(i), chain.back())->transform());
    for (size_t i = 0; i < chain.size(); ++i)
    {
        chain[i]->SetLocalPosition(Vec3(0.3f * float(i), 1.0f, -0.5f));
        chain[i]->SetLocalRotation(Quaternion::Euler(10.0f * float(i), 25.0f, -7.0f * float(i)));
        chain[i]->SetLocalScale(Vec3(i % 2 == 0 ? 1.5f : 0.8f));
    }
    const auto expectWalked = [&](const char* when)
    {
        for (Transform* t : chain)
        {
            const Vec3 p = t->position();
            const Vec3 want = WalkedPosition(t);
            // The allowance grows with distance from the origin, as float rounding does: 1e-5 near
            // it, 1e-4 at length 9.
            const float tolerance = 1e-5f * (1.0f + glm::length(want));
            EXPECT_NEAR(p.x, want.x, tolerance) << when << ", " << t->gameObject()->name();
            EXPECT_NEAR(p.y, want.y, tolerance) << when << ", " << t->gameObject()->name();
            EXPECT_NEAR(p.z, want.z, tolerance) << when << ", " << t->gameObject()->name();
        }
    };
    expectWalked("even scales");
    // Turned levels under an uneven scale are sheared, which no single position, rotation and
    // scale can express.
    chain[3]->SetLocalScale(Vec3(2.0f, 0.5f, 1.0f));
    expectWalked("uneven in the middle");
    chain[0]->SetLocalRotation(Quaternion::Euler(0.0f, 60.0f, 30.0f));
    expectWalked("the root turned");
    // Levels 4 to 7 must now drop whatever the uneven scale made them use.
    chain[3]->SetLocalScale(Vec3(1.25f));
    expectWalked("even again");
}
