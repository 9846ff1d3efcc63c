#pragma once

#include "autopilot/AutopilotSwitch.h"
#include "autopilot/LaneRoute.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Types.h"
#include "platform/traffic/TrafficNetwork.h"
#include "platform/ui/Button.h"

#include <array>

namespace game
{

class BikeCamera;
class BikeControl;
class RidingControls;

// A rider that plays the level through the on-screen controls only, as a finger would: it
// presses and lifts pointers at the buttons' centres through the input state, so the HUD, the
// key relay and anything recording the run's input see the same presses a player makes. It
// never sets the bike's inputs or pose.
// Each frame it follows the shortest lane route to the level's end point (pure pursuit on the
// route, steering by pulsing left and right toward the wanted lock), holds the speed under what
// the corners ahead allow and brakes to stop before red lights, cars and pedestrians on its
// route; it taps reset only for a bike lying on its side. Off while the run's switch is off.
class Autopilot : public eng::Behaviour
{
public:
    eng::Ref<BikeCamera> bikeCamera;
    eng::Ref<RidingControls> controls;
    eng::Ref<eng::ui::Button> resetButton;
    eng::Ref<eng::TrafficNetwork> network;
    eng::Ref<eng::GameObject> trafficSpawner; // carries the TrafficSpawner whose agents are avoided

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // The pointer ids the autopilot presses with, apart from every device's.
    static bool OwnsPointer(int id);

    static void Bind(eng::Binder<Autopilot>& b);

private:
    enum Finger
    {
        Throttle,
        BackPedal,
        Left,
        Right,
        Handbrake,
        FingerCount
    };
    struct Presses
    {
        std::array<bool, FingerCount> held{};
    };

    BikeControl* Bike() const;
    bool Riding() const;
    void StartTutorialIfShown();
    bool Plan(const BikeControl& bike);
    void Drive(BikeControl& bike);
    float Progress(const eng::Vec3& position) const;
    float SteerTarget(const BikeControl& bike, float speed) const;
    float CornerSpeed(float curvature) const;
    float SpeedTarget(const BikeControl& bike, float speed);
    // `waitsForBike`: what holds the bike back is itself waiting for the bike to move.
    float TrafficLimit(const eng::Vec3& position, float speed, bool& waitsForBike) const;
    float LightLimit(float speed) const;
    bool GiveWayClear(const RouteStop& stop) const;
    bool Tipped(const BikeControl& bike);
    void Unstick(float speed, Presses& presses);
    void Apply(const Presses& presses);
    void Press(int finger, bool down);
    void TapReset();
    void ReleaseAll();
    void TrackImpacts(float speed);
    eng::ui::Button* ButtonOf(int finger) const;

    LaneRoute mRoute;
    eng::Vec3 mEnd{0.0f};
    bool mPlanned = false;
    float mProgress = 0.0f;
    size_t mNextStop = 0; // the first stop line of the route not yet passed
    float mLastPlan = -100.0f;
    std::array<bool, FingerCount> mHeld{};
    float mSlowSeconds = 0.0f;    // stuck with the throttle open
    float mReverseSeconds = 0.0f; // left of a backing-out manoeuvre
    float mTippedSeconds = 0.0f;
    float mHeldSeconds = 0.0f;  // at a standstill for traffic
    float mCreepSeconds = 0.0f; // left of creeping past traffic that does not move
    float mResetCooldown = 0.0f;
    float mLastSpeed = 0.0f;
    bool mEngagedThisRide = false;
    bool mRecorded = false;
    AutopilotRide mRide;
};

} // namespace game
