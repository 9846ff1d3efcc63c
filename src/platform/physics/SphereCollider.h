#pragma once

#include "platform/physics/Collider.h"

namespace eng
{

class SphereCollider : public Collider
{
public:
    float radius() const { return mRadius; } // m, scaled by the largest scale axis
    void SetRadius(float radius);

    static void Bind(Binder<SphereCollider>& b);

protected:
    bool Describe(ColliderDesc& desc, const Vec3& scale) const override;

private:
    float mRadius = 0.5f;
};

} // namespace eng
