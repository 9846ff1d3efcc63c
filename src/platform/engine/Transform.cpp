/*
 * Keeps a tree of local poses and works out world poses on demand. Setters change the local values
 * and call MarkWorldDirty, which flags the whole subtree; the next world read runs UpdateWorld,
 * which brings the parents up to date first. World-space setters convert into the parent's space
 * and store local values, so the local pose is the one source of truth. Point, vector and matrix
 * conversions walk the parent chain and do not use the cached pose. SetParent also keeps the
 * scene's root list in step with the tree.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Scene.h"
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace eng
{

namespace
{
// A zero divisor gives 0 instead of infinity or NaN, so a flattened axis stays finite: (4, 6, 1)
// divided by (2, 0, 1) is (2, 0, 1).
Vec3 SafeDivide(const Vec3& a, const Vec3& b)
{
    auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return Vec3(div(a.x, b.x), div(a.y, b.y), div(a.z, b.z));
}
} // namespace

void Transform::MarkWorldDirty()
{
    // Stopping early relies on a rule: below a dirty transform everything is dirty already. It
    // holds because UpdateWorld cleans the parent before the child. It also means the observer
    // hears once about several writes made between two reads.
    if (mWorldDirty) return;
    mWorldDirty = true;
    NotifyObserver();
    for (Transform* child : mChildren)
        child->MarkWorldDirty();
}

// Under parents of even scale the position comes from the parent's kept pose, one step however
// deep the transform sits (a rider's hand is eight levels down); under an uneven scale a kept
// rotation and scale cannot stand for the chain, and the chain is walked.
void Transform::UpdateWorld() const
{
    const bool evenHere = mLocalScale.x == mLocalScale.y && mLocalScale.y == mLocalScale.z;
    if (mParent == nullptr)
    {
        mWorldPosition = mLocalPosition;
        mWorldRotation = mLocalRotation;
        mWorldScale = mLocalScale;
        mWorldScaleEven = evenHere;
    }
    else
    {
        // This call must come first: rotation() refreshes the parent, and the lines below read its
        // cached fields directly. Normalizing keeps rounding errors from building up along the
        // chain.
        mWorldRotation = glm::normalize(mParent->rotation() * mLocalRotation);
        mWorldScale = mParent->lossyScale() * mLocalScale;
        // With the parent at (10, 0, 0), unrotated and scaled by 2, a local (1, 0, 0) lands at
        // (12, 0, 0).
        mWorldPosition =
            mParent->mWorldScaleEven
                ? mParent->mWorldPosition + mParent->mWorldRotation * (mParent->mWorldScale * mLocalPosition)
                : mParent->TransformPoint(mLocalPosition);
        mWorldScaleEven = mParent->mWorldScaleEven && evenHere;
    }
    mWorldDirty = false;
    // Counts recomputations, not writes, so several changes before one read raise it by one.
    ++mWorldRevision;
}

// There is a single observer slot with a use count. A later Watch replaces the observer, and the
// slot is cleared when Unwatch has been called as often as Watch.
void Transform::Watch(TransformObserver* observer)
{
    mObserver = observer;
    ++mObserverUses;
}

void Transform::Unwatch()
{
    if (mObserverUses > 0 && --mObserverUses == 0) mObserver = nullptr;
}

uint64_t Transform::worldRevision() const
{
    // Pending changes are applied first; otherwise a caller comparing revisions would miss a move
    // that nobody has read yet.
    if (mWorldDirty) UpdateWorld();
    return mWorldRevision;
}

void Transform::SetLocalRotation(const Quat& rotation)
{
    mLocalRotation = glm::normalize(rotation);
    MarkWorldDirty();
}

Vec3 Transform::localEulerAngles() const
{
    return Quaternion::EulerAngles(mLocalRotation);
}
void Transform::SetLocalEulerAngles(const Vec3& degrees)
{
    mLocalRotation = Quaternion::Euler(degrees);
    MarkWorldDirty();
}

Vec3 Transform::position() const
{
    if (mWorldDirty) UpdateWorld();
    return mWorldPosition;
}

void Transform::SetPosition(const Vec3& position)
{
    mLocalPosition = mParent == nullptr ? position : mParent->InverseTransformPoint(position);
    MarkWorldDirty();
}

Quat Transform::rotation() const
{
    if (mWorldDirty) UpdateWorld();
    return mWorldRotation;
}

void Transform::SetRotation(const Quat& rotation)
{
    Quat world = glm::normalize(rotation);
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // world rotation, in that order.
    mLocalRotation = mParent == nullptr ? world : glm::normalize(glm::inverse(mParent->rotation()) * world);
    MarkWorldDirty();
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation)
{
    SetPosition(position);
    SetRotation(rotation);
}

Vec3 Transform::eulerAngles() const
{
    return Quaternion::EulerAngles(rotation());
}
void Transform::SetEulerAngles(const Vec3& degrees)
{
    SetRotation(Quaternion::Euler(degrees));
}

Vec3 Transform::lossyScale() const
{
    if (mWorldDirty) UpdateWorld();
    return mWorldScale;
}

Vec3 Transform::forward() const
{
    return rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::right() const
{
    return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const
{
    return rotation() * Vec3(0, 1, 0);
}
void Transform::SetForward(const Vec3& forward)
{
    SetRotation(Quaternion::LookRotation(forward));
}

Mat4 Transform::localToWorldMatrix() const
{
    // Read from right to left: scale first, then rotate, then move. The product is rebuilt up to
    // the root on each call, so its cost grows with depth.
    Mat4 local = glm::translate(Mat4(1.0f), mLocalPosition) * glm::mat4_cast(mLocalRotation) *
                 glm::scale(Mat4(1.0f), mLocalScale);
    return mParent == nullptr ? local : mParent->localToWorldMatrix() * local;
}

Mat4 Transform::worldToLocalMatrix() const
{
    return glm::inverse(localToWorldMatrix());
}

// Uses local values alone, which lets UpdateWorld call it on a parent of uneven scale.
Vec3 Transform::TransformPoint(const Vec3& point) const
{
    Vec3 local = mLocalPosition + mLocalRotation * (mLocalScale * point);
    return mParent == nullptr ? local : mParent->TransformPoint(local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& point) const
{
    // The recursion undoes the root first and this transform last. At each level the move, the
    // rotation and the scale are then undone, the reverse of TransformPoint.
    Vec3 inParent = mParent == nullptr ? point : mParent->InverseTransformPoint(point);
    return SafeDivide(glm::inverse(mLocalRotation) * (inParent - mLocalPosition), mLocalScale);
}

// Applies rotation only, so the length is kept, while TransformVector below also applies scale.
// Neither adds a position.
Vec3 Transform::TransformDirection(const Vec3& direction) const
{
    return rotation() * direction;
}
Vec3 Transform::InverseTransformDirection(const Vec3& direction) const
{
    return glm::inverse(rotation()) * direction;
}

Vec3 Transform::TransformVector(const Vec3& vector) const
{
    Vec3 local = mLocalRotation * (mLocalScale * vector);
    return mParent == nullptr ? local : mParent->TransformVector(local);
}

Vec3 Transform::InverseTransformVector(const Vec3& vector) const
{
    Vec3 inParent = mParent == nullptr ? vector : mParent->InverseTransformVector(vector);
    return SafeDivide(glm::inverse(mLocalRotation) * inParent, mLocalScale);
}

void Transform::Translate(const Vec3& translation, Space relativeTo)
{
    // In Self space the step follows the transform's own axes but is not scaled: 1 unit stays 1
    // world unit under a parent of scale 2.
    Vec3 world = relativeTo == Space::Self ? TransformDirection(translation) : translation;
    SetPosition(position() + world);
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo)
{
    Quat delta = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
    {
        // Multiplying on the right turns about the transform's own axes; the other branch
        // multiplies on the left, which turns about the world axes.
        SetLocalRotation(mLocalRotation * delta);
    }
    else
    {
        SetRotation(delta * rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees)
{
    Quat delta = Quaternion::AngleAxis(degrees, axis);
    // The offset from the point is turned and added back. From (2, 0, 0), half a turn about the y
    // axis through the origin ends at (-2, 0, 0).
    SetPosition(point + delta * (position() - point));
    SetRotation(delta * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp)
{
    Vec3 direction = worldPoint - position();
    // This is a squared length, so targets closer than about 1e-6 units are ignored; they give no
    // usable direction.
    if (glm::dot(direction, direction) < 1e-12f)
    {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    // Refusing a descendant as parent keeps the tree free of cycles, on which the walks up to the
    // root would not end.
    if (parent == mParent || parent == this || (parent != nullptr && parent->IsChildOf(this)))
    {
        return;
    }
    // The world pose has to be read before the links change, because afterwards it would be
    // computed from the new parent.
    Vec3 worldPosition = position();
    Quat worldRotation = rotation();
    Vec3 worldScale = lossyScale();

    GameObject* object = gameObject();
    Scene* oldScene = object->mScene;
    if (mParent != nullptr)
    {
        auto& siblings = mParent->mChildren;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    else if (oldScene != nullptr)
    {
        oldScene->RemoveRoot(object);
    }
    mParent = parent;
    // Marked after mParent changes, so the next read uses the new chain. This also keeps the dirty
    // rule when the new parent is itself dirty.
    MarkWorldDirty();
    if (parent != nullptr)
    {
        parent->mChildren.push_back(this);
        Scene* newScene = parent->gameObject()->mScene;
        if (newScene != oldScene && newScene != nullptr && oldScene != nullptr)
        {
            oldScene->MoveHierarchyTo(object, *newScene);
        }
    }
    else if (oldScene != nullptr)
    {
        oldScene->AddRoot(object);
    }

    if (worldPositionStays)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // World scale 6 under a parent of scale 2 gives local scale 3. If the world pose need not
        // stay, the local values are kept and the object moves with its new parent.
        mLocalScale = mParent == nullptr ? worldScale : SafeDivide(worldScale, mParent->lossyScale());
        MarkWorldDirty();
    }
    // Runs last, when the links, the scene and the pose are all in their final state.
    Lifecycle::RefreshHierarchy(object);
}

Transform* Transform::root()
{
    Transform* t = this;
    while (t->mParent != nullptr)
    {
        t = t->mParent;
    }
    return t;
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount())
    {
        throw IndexError("child index " + std::to_string(index) + " is out of range for '" +
                         gameObject()->name() + "' with " + std::to_string(childCount()) + " children");
    }
    return mChildren[static_cast<size_t>(index)];
}

// Follows names separated by slashes, one level per part, and takes the first child that matches.
// It does not go back: with two children named "arm", "arm/hand" searches only the first.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty() && current != nullptr)
    {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : current->mChildren)
        {
            if (child->gameObject()->name() == part)
            {
                next = child;
                break;
            }
        }
        current = next;
    }
    // An empty path leaves current at this transform, which is reported as not found.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

int Transform::GetSiblingIndex() const
{
    if (mParent != nullptr)
    {
        auto& siblings = mParent->mChildren;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    }
    Scene* scene = gameObject()->mScene;
    return scene == nullptr ? 0 : scene->RootIndex(gameObject());
}

void Transform::SetSiblingIndex(int index)
{
    if (mParent == nullptr)
    {
        if (Scene* scene = gameObject()->mScene)
        {
            scene->SetRootIndex(gameObject(), index);
        }
        return;
    }
    auto& siblings = mParent->mChildren;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, so the index is the final place. Of three children, moving the
    // first to 2 leaves two siblings and puts it last; 99 gives the same result.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling()
{
    // Under a parent, the clamp in SetSiblingIndex turns this large number into the last place.
    SetSiblingIndex(1 << 30);
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    // The walk starts at the transform itself, so it counts as its own child.
    for (const Transform* t = this; t != nullptr; t = t->mParent)
    {
        if (t == ancestor)
        {
            return true;
        }
    }
    return false;
}

void Transform::DetachChildren()
{
    while (!mChildren.empty())
    {
        // SetParent removes the child from mChildren, which is what ends the loop. Taking the last
        // one avoids shifting the rest.
        mChildren.back()->SetParent(nullptr, true);
    }
}

} // namespace eng
