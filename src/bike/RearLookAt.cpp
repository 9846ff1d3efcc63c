#include "bike/RearLookAt.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

namespace game
{

void RearLookAt::Update()
{
    const eng::Transform* aim = target.Get();
    if (aim == nullptr) return;
    eng::Vec3 look = transform()->localPosition() - aim->localPosition() + position;
    // No direction to look along (the mirror sits on its target): keep the rotation it has.
    if (eng::Vector3::Magnitude(look) < eng::Vector3::kNormalizeEpsilon) return;
    transform()->SetLocalRotation(eng::Quaternion::LookRotation(look));
}

void RearLookAt::Bind(eng::Binder<RearLookAt>& b)
{
    b.MB_FIELD(target).MB_FIELD(position);
}

REGISTER_CLASS(RearLookAt, eng::Behaviour);

} // namespace game
