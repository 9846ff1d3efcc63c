#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Types.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng
{

class Transform;

// Told of the first change of a watched transform's world pose (or its object's layer) after
// each read of it, so a watcher of many resting objects need not read them all every step.
class TransformObserver
{
public:
    virtual void OnTransformChanged(Transform& transform) = 0;

protected:
    ~TransformObserver() = default;
};

enum class Space
{
    World,
    Self,
};

// Position, rotation and scale of a scene object relative to its parent, with the parent and
// the ordered children. World values are computed through the parent chain on request and kept
// until this transform or one above it changes, so reading a resting object's pose is cheap.
class Transform : public Component
{
public:
    // Local pose.
    const Vec3& localPosition() const { return mLocalPosition; }
    void SetLocalPosition(const Vec3& position)
    {
        mLocalPosition = position;
        MarkWorldDirty();
    }
    const Quat& localRotation() const { return mLocalRotation; }
    void SetLocalRotation(const Quat& rotation);
    const Vec3& localScale() const { return mLocalScale; }
    void SetLocalScale(const Vec3& scale)
    {
        mLocalScale = scale;
        MarkWorldDirty();
    }
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);

    // World pose.
    Vec3 position() const;
    void SetPosition(const Vec3& position);
    Quat rotation() const;
    void SetRotation(const Quat& rotation);
    void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
    Vec3 eulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);
    Vec3 lossyScale() const;
    // Changes whenever the world pose may have changed: equal numbers mean an unchanged pose.
    uint64_t worldRevision() const;

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    void SetForward(const Vec3& forward);

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& point) const;
    Vec3 InverseTransformPoint(const Vec3& point) const;
    // Directions are rotated only; vectors are rotated and scaled.
    Vec3 TransformDirection(const Vec3& direction) const;
    Vec3 InverseTransformDirection(const Vec3& direction) const;
    Vec3 TransformVector(const Vec3& vector) const;
    Vec3 InverseTransformVector(const Vec3& vector) const;

    void Translate(const Vec3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return mParent; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(mChildren.size()); }
    Transform* GetChild(int index) const; // throws IndexError when out of range
    const std::vector<Transform*>& children() const { return mChildren; }
    // Finds a descendant by a slash-separated path of child names ("Body/Axle/Wheel").
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();

    // One observer per transform, counted: each Watch is undone by one Unwatch.
    void Watch(TransformObserver* observer);
    void Unwatch();

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class Scene;
    Transform() = default;

    // Marks this transform's world pose and every one below it as to be worked out again. A
    // transform marked already has its whole subtree marked (only a read clears a mark, and a
    // read clears the parent's first), so the walk stops there.
    void MarkWorldDirty();
    void UpdateWorld() const;
    void NotifyObserver()
    {
        if (mObserver) mObserver->OnTransformChanged(*this);
    }

    Vec3 mLocalPosition{0.0f};
    Quat mLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 mLocalScale{1.0f};
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
    mutable Vec3 mWorldPosition{0.0f};
    mutable Quat mWorldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 mWorldScale{1.0f};
    mutable bool mWorldDirty = true;
    mutable bool mWorldScaleEven = true; // every scale from the root down to here is even
    mutable uint64_t mWorldRevision = 0;
    TransformObserver* mObserver = nullptr;
    uint32_t mObserverUses = 0;
};

} // namespace eng
