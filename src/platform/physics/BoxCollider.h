#pragma once

#include "platform/physics/Collider.h"

namespace eng
{

class BoxCollider : public Collider
{
public:
    const Vec3& size() const { return mSize; } // full extents in the object's space (m)
    void SetSize(const Vec3& size);

    static void Bind(Binder<BoxCollider>& b);

protected:
    bool Describe(ColliderDesc& desc, const Vec3& scale) const override;

private:
    Vec3 mSize{1.0f};
};

} // namespace eng
