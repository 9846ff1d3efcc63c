#include "bike/CarWheels.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/traffic/TrafficAgent.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace game
{

namespace
{
constexpr float kLongestRoll = 5.0f; // m in one frame; beyond it the car was moved, not driven
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;

void Turn(eng::Transform* axle, float radians)
{
    if (axle == nullptr) return;
    axle->SetLocalRotation(eng::Quaternion::AngleAxis(radians * 180.0f / std::numbers::pi_v<float>,
                                                      eng::Vec3(1.0f, 0.0f, 0.0f)));
}
} // namespace

void CarWheels::OnEnable()
{
    mLast = transform()->position();
}

void CarWheels::Start()
{
    // The spawner adds the agent after the look that brings this script.
    mAgent = GetComponent<eng::TrafficAgent>();
}

bool CarWheels::Seen() const
{
    const eng::TrafficAgent* agent = mAgent.Get();
    return !turnOnlyWhenSeen || agent == nullptr || agent->track().inView;
}

void CarWheels::LateUpdate()
{
    if (!Seen())
    {
        mUnseen = true;
        return;
    }
    const eng::Vec3 at = transform()->position();
    const eng::Vec3 moved = at - mLast;
    mLast = at;
    // Back in view the roll since it went out is not counted: the wheels' turn is only ever seen
    // from frame to frame.
    if (std::exchange(mUnseen, false)) return;
    if (!(radius > 0.0f) || glm::dot(moved, moved) > kLongestRoll * kLongestRoll) return;
    const float rolled = glm::dot(moved, transform()->forward());
    if (rolled == 0.0f) return;
    mAngle = std::fmod(mAngle + rolled / radius, kTurn);
    if (mAngle < 0.0f) mAngle += kTurn;
    Turn(frontAxle.Get(), mAngle);
    Turn(rearAxle.Get(), mAngle);
}

void CarWheels::Bind(eng::Binder<CarWheels>& b)
{
    b.MB_FIELD(frontAxle).MB_FIELD(rearAxle).MB_FIELD(radius).MB_FIELD(turnOnlyWhenSeen);
}

REGISTER_CLASS(CarWheels, eng::Behaviour);

} // namespace game
