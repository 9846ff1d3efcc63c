#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Quaternion.h"

#include <functional>
#include <gtest/gtest.h>

using namespace eng;

namespace
{

// The world pose by walking the parents, as a transform kept nothing.
Vec3 WalkedPosition(const Transform* t)
{
    Vec3 p = t->localPosition();
    for (const Transform* up = t->parent(); up != nullptr; up = up->parent())
        p = up->localPosition() + up->localRotation() * (up->localScale() * p);
    return p;
}

Quat WalkedRotation(const Transform* t)
{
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
        for (Transform* t : {top, middle, leaf, other})
        {
            const Vec3 p = t->position();
            const Vec3 want = WalkedPosition(t);
            EXPECT_NEAR(p.x, want.x, 1e-4f) << c.change << ", " << t->gameObject()->name();
            EXPECT_NEAR(p.y, want.y, 1e-4f) << c.change << ", " << t->gameObject()->name();
            EXPECT_NEAR(p.z, want.z, 1e-4f) << c.change << ", " << t->gameObject()->name();
            EXPECT_NEAR(std::abs(glm::dot(t->rotation(), WalkedRotation(t))), 1.0f, 1e-5f)
                << c.change << ", " << t->gameObject()->name();
        }
    }
}
