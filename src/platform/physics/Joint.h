#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/PhysicsJoint.h"

#include <memory>

namespace eng
{

class Rigidbody;

// Base of the joint components: joins the rigid body on this object to `connectedBody` at
// `anchor` (this object's space). The relation of the two objects when the joint is set up (the
// last of the setters below) is its rest pose, and every limit counts from it, however the
// objects have moved by the time the bodies are joined. The joint exists while the component
// is enabled and both bodies are live: a body rebuilt (disabled and enabled) or a centre of mass
// that moved gets a fresh constraint before the next physics step.
class Joint : public Component
{
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return mConnected.Get(); }
    void SetConnectedBody(Rigidbody* body);
    const Vec3& anchor() const { return mAnchor; } // m, this object's space
    void SetAnchor(const Vec3& anchor);
    // The joint's main axis (a cone's twist axis, a hinge's axis) and a second axis across it
    // that fixes the frame (a cone's first swing plane), both in this object's space.
    const Vec3& axis() const { return mAxis; }
    void SetAxis(const Vec3& axis);
    const Vec3& secondaryAxis() const { return mSecondaryAxis; }
    void SetSecondaryAxis(const Vec3& axis);

    // The constraint in the world now, null while a body is missing.
    const PhysicsJoint* physicsJoint() const;

    void FixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Bind(Binder<Joint>& b);

protected:
    Joint() = default;
    // The kind and the limits of the constraint.
    virtual void Describe(PhysicsJoint::Desc& desc) const = 0;
    // Limits changed: the constraint is rebuilt before the next step.
    void Invalidate() { mJoint.reset(); }

private:
    void Connect();
    void CaptureRest();
    Pose OwnFrame(PhysicsJoint::Kind kind) const;

    Ref<Rigidbody> mConnected;
    Vec3 mAnchor{0.0f};
    Vec3 mAxis{1.0f, 0.0f, 0.0f};
    Vec3 mSecondaryAxis{0.0f, 1.0f, 0.0f};
    std::unique_ptr<PhysicsJoint> mJoint;
    uint32_t mIdA = 0, mIdB = 0;
    Vec3 mComA{0.0f}, mComB{0.0f};
    bool mRestKnown = false;
    Pose mConnectedFrame; // the joint's frame in the connected object's frame, at rest
};

} // namespace eng
