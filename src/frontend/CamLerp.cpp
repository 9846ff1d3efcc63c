/*
 * Moves the object toward the child of parent chosen by num. OnNext and OnPrevious change num and
 * restart t, which Update advances by each frame's share of time2reach.
 */
#include "frontend/CamLerp.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

int CamLerp::LastIndex() const
{
    const Transform* holder = parent.Get();
    // Yields -1 for a missing holder as well as for one without children, and Update then stays
    // put.
    return holder == nullptr ? -1 : holder->childCount() - 1;
}

void CamLerp::Update()
{
    // A zero or negative time to reach means "be there now".
    t += time2reach > 0.0f ? Time::deltaTime() / time2reach : 1.0f;
    const int last = LastIndex();
    if (last < 0) return;
    if (num < 0 || num > last)
    {
        if (!mWarnedIndex)
            Log::Warning(
                fmt::format("CamLerp: display position {} is not among 0..{}; staying put", num, last));
        mWarnedIndex = true;
        return;
    }
    // Rearms the warning, so each spell of bad positions is logged once.
    mWarnedIndex = false;
    const Transform* target = parent->GetChild(num);
    Transform* self = transform();
    // Blends from the current pose, so steps compound: t of 0.1 then 0.2 covers 1 - 0.9 * 0.8 =
    // 0.28 of the way.
    self->SetPosition(Vector3::Slerp(self->position(), target->position(), t));
    self->SetRotation(Quaternion::Slerp(self->rotation(), target->rotation(), t));
}

void CamLerp::OnNext()
{
    t = 0.0f;
    num += 1;
    const int last = LastIndex();
    // Stops at the last child without wrapping.
    if (num >= last) num = last < 0 ? 0 : last;
}

void CamLerp::OnPrevious()
{
    t = 0.0f;
    num -= 1;
    if (num <= 0) num = 0;
}

void CamLerp::Bind(Binder<CamLerp>& b)
{
    b.MB_FIELD(parent).MB_FIELD(t).MB_FIELD(time2reach).MB_FIELD(num).MB_OP(OnNext).MB_OP(OnPrevious);
}

REGISTER_CLASS(CamLerp, eng::Behaviour);

} // namespace game
