#pragma once

#include "platform/physics/Collider.h"

namespace eng
{

class CapsuleCollider : public Collider
{
public:
    float radius() const { return mRadius; } // m
    void SetRadius(float radius);
    float height() const { return mHeight; } // end to end including the caps (m)
    void SetHeight(float height);
    int direction() const { return mDirection; } // axis: 0 x, 1 y, 2 z
    void SetDirection(int direction);

    static void Bind(Binder<CapsuleCollider>& b);

protected:
    bool Describe(ColliderDesc& desc, const Vec3& scale) const override;

private:
    float mRadius = 0.5f;
    float mHeight = 2.0f;
    int mDirection = 1;
};

} // namespace eng
