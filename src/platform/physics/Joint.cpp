/*
 * Holds a physics constraint between this object's body and the connected one, and replaces it
 * when either side changes. Setters record the rest relation of the two objects and drop the
 * constraint; Connect, run on enable and in every FixedUpdate while enabled, builds it again once
 * both bodies exist. Subclasses give only the kind and limits through Describe, while the frames
 * on both sides are worked out here. The stored ids and centres of mass tell Connect whether the
 * present constraint still fits.
 */
#include "platform/physics/Joint.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace eng
{

namespace
{

Vec3 UnitOr(const Vec3& v, const Vec3& fallback)
{
    float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

// A rotation whose first column is `primary` and whose second lies in the plane of `primary`
// and `secondary`.
Quat Frame(const Vec3& primary, const Vec3& secondary)
{
    // The second axis is made perpendicular by removing its part along `x`. If nothing remains, as
    // for (1, 0, 0) and (2, 0, 0), world y stands in, giving (0, 1, 0); when `x` itself is nearly
    // along y, world z is used so the result cannot vanish too.
    const Vec3 x = UnitOr(primary, Vec3(1, 0, 0));
    Vec3 y = secondary - x * glm::dot(secondary, x);
    y = UnitOr(y, std::abs(x.y) < 0.9f ? glm::normalize(Vec3(0, 1, 0) - x * x.y) : Vec3(0, 0, 1));
    const Vec3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

} // namespace

Joint::~Joint() = default;

void Joint::SetConnectedBody(Rigidbody* body)
{
    mConnected = body;
    CaptureRest();
    Invalidate();
}

void Joint::SetAnchor(const Vec3& anchor)
{
    mAnchor = anchor;
    CaptureRest();
    Invalidate();
}

void Joint::SetAxis(const Vec3& axis)
{
    // An axis too short to have a direction falls back to x.
    mAxis = UnitOr(axis, Vec3(1, 0, 0));
    CaptureRest();
    Invalidate();
}

void Joint::SetSecondaryAxis(const Vec3& axis)
{
    mSecondaryAxis = UnitOr(axis, Vec3(0, 1, 0));
    CaptureRest();
    Invalidate();
}

// Expresses this joint's frame in the connected object's space. Unrotated, with this object at (0,
// 1, 0), the other at (0, 3, 0) and a zero anchor, the frame sits at (0, -2, 0). Describe is
// called only for the kind, which decides the frame's layout.
void Joint::CaptureRest()
{
    // A body's pose is its object's world pose, so the objects give the rest relation even
    // before their bodies exist (an inactive rig).
    const Rigidbody* other = mConnected.Get();
    mRestKnown = other != nullptr;
    if (!mRestKnown) return;
    PhysicsJoint::Desc desc;
    Describe(desc);
    const Transform* own = transform();
    const Transform* them = other->transform();
    const Pose ownPose{own->position(), own->rotation()};
    const Pose theirPose{them->position(), them->rotation()};
    mConnectedFrame = theirPose.Inverse() * (ownPose * OwnFrame(desc.kind));
}

const PhysicsJoint* Joint::physicsJoint() const
{
    return mJoint && mJoint->Attached() ? mJoint.get() : nullptr;
}

Pose Joint::OwnFrame(PhysicsJoint::Kind kind) const
{
    // A cone twists about its frame's x axis; a hinge turns about its frame's z axis.
    if (kind == PhysicsJoint::Kind::ConeTwist) return Pose{mAnchor, Frame(mAxis, mSecondaryAxis)};
    // Reorders the columns so the main axis becomes z. The shift is cyclic, which keeps the matrix
    // a proper rotation; swapping just two columns would mirror it.
    const glm::mat3 f = glm::mat3_cast(Frame(mAxis, mSecondaryAxis));
    return Pose{mAnchor, glm::quat_cast(glm::mat3(f[1], f[2], f[0]))};
}

void Joint::Connect()
{
    Rigidbody* own = GetComponent<Rigidbody>();
    Rigidbody* other = mConnected.Get();
    PhysicsBody* a = own ? own->body() : nullptr;
    PhysicsBody* b = other ? other->body() : nullptr;
    // Also covers a joint whose connected body is its own. Any constraint left from before is
    // dropped, and a later FixedUpdate tries again.
    if (a == nullptr || b == nullptr || a == b)
    {
        mJoint.reset();
        return;
    }
    // Ids are compared as well as attachment, since a rebuilt body may be another object behind
    // the same component.
    if (mJoint && mJoint->Attached() && a->Id() == mIdA && b->Id() == mIdB && a->CenterOfMass() == mComA &&
        b->CenterOfMass() == mComB)
        return;
    // Dropped first because make_unique would build the new constraint while the old one still
    // existed.
    mJoint.reset();
    PhysicsJoint::Desc desc;
    Describe(desc);
    desc.frameA = OwnFrame(desc.kind);
    // With no rest pose recorded yet, the objects' present relation becomes it.
    if (!mRestKnown) CaptureRest();
    desc.frameB = mConnectedFrame;
    mJoint = std::make_unique<PhysicsJoint>(PhysicsSystem::Get().World(), *a, *b, desc);
    mIdA = a->Id();
    mIdB = b->Id();
    mComA = a->CenterOfMass();
    mComB = b->CenterOfMass();
}

// Setters only drop the constraint, so this is where it returns, along with any change in the
// bodies. When everything still matches, Connect returns without rebuilding.
void Joint::FixedUpdate()
{
    if (enabled()) Connect();
}

void Joint::OnEnable()
{
    Connect();
}

void Joint::OnDisable()
{
    mJoint.reset();
}

void Joint::Bind(Binder<Joint>& b)
{
    b.Property<Vec3>(
         "anchor", [](const Joint& j) { return j.anchor(); }, [](Joint& j, const Vec3& v) { j.SetAnchor(v); })
        .Property<Vec3>(
            "axis", [](const Joint& j) { return j.axis(); }, [](Joint& j, const Vec3& v) { j.SetAxis(v); })
        .Property<bool>("connected", [](const Joint& j) { return j.physicsJoint() != nullptr; });
}

REGISTER_CLASS(Joint, void);

} // namespace eng
