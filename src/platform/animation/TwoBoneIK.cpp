#include "platform/animation/TwoBoneIK.h"

#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{

constexpr float kTiny = 1e-6f;

// The unit part of `v` across `axis` (unit); zero when `v` lies along it.
Vec3 Across(const Vec3& v, const Vec3& axis)
{
    Vec3 across = v - axis * glm::dot(v, axis);
    float length = glm::length(across);
    return length > kTiny ? across / length : Vec3(0.0f);
}

Vec3 AnyPerpendicular(const Vec3& axis)
{
    Vec3 other = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    return glm::normalize(glm::cross(axis, other));
}

} // namespace

TwoBoneSolution SolveTwoBoneIK(const TwoBoneChain& chain, const Vec3& target, const Vec3& poleHint)
{
    TwoBoneSolution out;
    out.middle = chain.middle;
    out.end = chain.end;
    const float upper = glm::length(chain.middle - chain.root);
    const float lower = glm::length(chain.end - chain.middle);
    const Vec3 toTarget = target - chain.root;
    const float targetDistance = glm::length(toTarget);
    if (upper < kTiny || lower < kTiny || targetDistance < kTiny) return out;

    const Vec3 dir = toTarget / targetDistance;
    // Within what the bones can span: never quite straight (the bend plane stays defined) and
    // never folded tighter than the difference of the lengths.
    const float reach = upper + lower;
    const float distance = std::clamp(targetDistance, std::abs(upper - lower) + 1e-4f, reach * 0.9999f);

    Vec3 bend = Across(poleHint, dir);
    if (bend == Vec3(0.0f)) bend = Across(chain.middle - chain.root, dir);
    if (bend == Vec3(0.0f)) bend = AnyPerpendicular(dir);

    // Law of cosines: the angle at the root between the target line and the upper bone.
    float cosRoot = (upper * upper + distance * distance - lower * lower) / (2.0f * upper * distance);
    cosRoot = std::clamp(cosRoot, -1.0f, 1.0f);
    const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
    const Vec3 middle = chain.root + upper * (dir * cosRoot + bend * sinRoot);
    const Vec3 end = chain.root + dir * distance;

    out.rootDelta = Quaternion::FromToRotation(chain.middle - chain.root, middle - chain.root);
    const Vec3 movedEnd = chain.root + out.rootDelta * (chain.end - chain.root);
    out.middleDelta = Quaternion::FromToRotation(movedEnd - middle, end - middle);
    out.middle = middle;
    out.end = middle + out.middleDelta * (movedEnd - middle);
    return out;
}

} // namespace eng
