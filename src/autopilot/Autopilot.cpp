#include "autopilot/Autopilot.h"

#include "bike/BikeControl.h"
#include "level/BikeCamera.h"
#include "level/RidingControls.h"
#include "level/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/VectorMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/traffic/TrafficAgent.h"
#include "platform/traffic/TrafficLight.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/ui/RectTransform.h"
#include "profile/ProfileKeys.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace game
{

using namespace eng;

namespace
{
// Pointer ids of the autopilot's fingers, apart from the devices' and the key relay's.
constexpr int kFingerBase = 7100;
constexpr int kResetFinger = kFingerBase + 50;
constexpr float kSpeedUnitsPerMetre = 2.7f; // the bike's speed units per m/s
constexpr float kWheelbase = 1.4f;          // m
constexpr float kBrake = 4.5f;              // m/s², planned braking (the bikes manage about 9)
constexpr float kLateralGrip = 5.0f;        // m/s² in corners
constexpr float kCruise = 30.0f;            // m/s, the fastest it rides anywhere
constexpr float kCarGap = 9.0f;             // m between a car's centre and the bike's when stopped
constexpr float kHeadway = 1.0f;            // s of gap kept behind a moving car, over kCarGap
constexpr float kWalkerGap = 5.0f;
constexpr float kCarLane = 2.2f; // m off the route that counts as on it, for a car
constexpr float kWalkerLane = 2.8f;
constexpr float kPassBeside = 1.6f;          // m off the route: room to pass a car that waits for the bike
constexpr float kCreep = 3.0f;               // m/s
constexpr float kPatience = 5.0f;            // s held still by traffic before creeping on
constexpr float kStopBeforeLine = 2.5f;      // m
constexpr float kGiveWayLook = 40.0f;        // m before a give-way line the autopilot looks for priority
constexpr float kReplanOffRoute = 10.0f;     // m
constexpr float kImpactDeceleration = 25.0f; // m/s², well beyond the brakes: something was hit

// Distance along the route of the point nearest to `p` among the segments that start within
// [from, to] m, and how far `p` is from it.
float NearestInWindow(const LaneRoute& route, const Vec3& p, float from, float to, float& offset)
{
    float bestAlong = from;
    offset = 1e9f;
    for (size_t k = 0; k + 1 < route.points.size(); ++k)
    {
        if (route.along[k + 1] < from) continue;
        if (route.along[k] > to) break;
        const Vec3 a = route.points[k];
        const Vec3 d = Vector3::Flat(route.points[k + 1] - a);
        const float len2 = d.x * d.x + d.z * d.z;
        float t = len2 > 0.0f ? ((p.x - a.x) * d.x + (p.z - a.z) * d.z) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const Vec3 q = a + d * t;
        const float distance = Vector3::FlatMagnitude(p - q);
        if (distance < offset)
        {
            offset = distance;
            bestAlong = route.along[k] + t * (route.along[k + 1] - route.along[k]);
        }
    }
    return bestAlong;
}
// Seconds until `light` shows green to `group`, counted from `arrival` s from now, with its
// phases running as they do now; amber counts as closed.
float WaitForGreen(const TrafficLight& light, int group, float arrival)
{
    auto length = [&light](int phase)
    {
        const int kind = phase % 3;
        return kind == 0 ? light.greenTime : kind == 1 ? light.amberTime : light.allRedTime;
    };
    const int phases = std::max(light.PhaseCount(), 1);
    int phase = std::clamp(light.phase, 0, phases - 1);
    float phaseEnds = length(phase) - light.timer; // s from now
    for (int i = 0; phaseEnds < arrival && i < 100000; ++i)
    {
        phase = (phase + 1) % phases;
        phaseEnds += length(phase);
    }
    auto isGreen = [group](int p) { return p / 3 == group && p % 3 == 0; };
    // Green with a second left is as good as closed.
    if (isGreen(phase) && phaseEnds - arrival > 1.0f) return 0.0f;
    float wait = phaseEnds - arrival;
    for (int i = 0; i < phases; ++i)
    {
        phase = (phase + 1) % phases;
        if (isGreen(phase)) return wait;
        wait += length(phase);
    }
    return wait;
}
} // namespace

bool Autopilot::OwnsPointer(int id)
{
    return id >= kFingerBase && id <= kResetFinger;
}

BikeControl* Autopilot::Bike() const
{
    return bikeCamera ? bikeCamera->bikeScript.Get() : nullptr;
}

// The level runs (tutorial over, not paused, no move to another scene) and a bike answers.
bool Autopilot::Riding() const
{
    const UIManager* hud = UIManager::instance.Get();
    const BikeControl* bike = Bike();
    return hud != nullptr && hud->IsTutorial && !hud->isPause && !hud->hasLeft() && bike != nullptr &&
           bike->activeControl && Time::timeScale() > 0.5f;
}

ui::Button* Autopilot::ButtonOf(int finger) const
{
    if (!controls) return nullptr;
    switch (finger)
    {
    case Throttle:
        return controls->throttle.Get();
    case BackPedal:
        return controls->backPedal.Get();
    case Left:
        return controls->left.Get();
    case Right:
        return controls->right.Get();
    case Handbrake:
        return controls->handbrake.Get();
    default:
        return nullptr;
    }
}

// The HUD is awake by now: its controls and the reset button beside them are found through it.
void Autopilot::Start()
{
    const UIManager* hud = UIManager::instance.Get();
    GameObject* held = hud != nullptr ? hud->controls.Get() : nullptr;
    if (!controls && held != nullptr) controls = held->GetComponent<RidingControls>();
    if (!resetButton && held != nullptr && held->transform()->parent() != nullptr)
    {
        Transform* reset = held->transform()->parent()->Find("Reset");
        if (reset != nullptr) resetButton = reset->GetComponent<ui::Button>();
    }
    if (!controls || !resetButton)
        Log::Error("Autopilot: the level's HUD has no riding controls or reset button; it cannot ride here");
}

void Autopilot::Update()
{
    AutopilotSwitch* state = AutopilotSwitch::Current();
    if (state == nullptr || !state->engaged)
    {
        ReleaseAll();
        return;
    }
    StartTutorialIfShown();
    BikeControl* bike = Bike();
    if (!Riding() || bike == nullptr)
    {
        ReleaseAll();
        return;
    }
    if (!mEngagedThisRide)
    {
        mEngagedThisRide = true;
        mRide.level = UIManager::instance->levelNum;
        mRide.bike = PlayerPrefs::GetInt(kVehicle, 0);
        Log::Info(fmt::format("Autopilot: riding level {} on '{}'", mRide.level, bike->gameObject()->name()));
    }
    mRide.seconds += Time::deltaTime();
    Drive(*bike);
}

// On a first play of level 1 the tutorial covers the controls until its start button is pressed.
void Autopilot::StartTutorialIfShown()
{
    const UIManager* hud = UIManager::instance.Get();
    if (hud == nullptr || hud->IsTutorial || !hud->Fulltutorial || !hud->Fulltutorial->activeInHierarchy())
        return;
    Transform* start = hud->Fulltutorial->transform()->Find("Panel/Start");
    auto* rect = start != nullptr ? start->GetComponent<ui::RectTransform>() : nullptr;
    if (rect == nullptr || mResetCooldown > 0.0f) return;
    InputState& input = Runtime::Current().input();
    input.InjectPointer(kResetFinger, rect->ScreenCenter(), PointerPhase::Began);
    input.InjectPointer(kResetFinger, rect->ScreenCenter(), PointerPhase::Ended);
    mResetCooldown = 0.5f;
}

bool Autopilot::Plan(const BikeControl& bike)
{
    mLastPlan = Time::time();
    mPlanned = false;
    GameObject* end = GameObject::FindWithTag("EndPoint");
    if (!network || end == nullptr) return false;
    const LaneGraph& graph = network->graph();
    const Transform* body = bike.transform();
    mEnd = end->transform()->position();
    const TrafficNetwork* lights = network.Get();
    auto wait = [lights](int light, int group, float arrival)
    {
        const TrafficLight* signal = lights->light(light);
        return signal != nullptr ? WaitForGreen(*signal, group, arrival) : 0.0f;
    };
    mRoute = PlanLaneRoute(graph, JoinLane(graph, body->position(), body->forward()),
                           NearestLanes(graph, mEnd), wait);
    mProgress = 0.0f;
    if (mRoute.empty())
    {
        Log::Warning(fmt::format("Autopilot: no lane route from ({:.0f}, {:.0f}) to the end point; riding "
                                 "straight at it",
                                 body->position().x, body->position().z));
        mRoute.points = {body->position(), mEnd};
        mRoute.along = {0.0f, Vector3::FlatMagnitude(mEnd - body->position())};
        mRoute.length = mRoute.along.back();
    }
    // The last stretch leaves the lane for the end point itself.
    if (Vector3::FlatMagnitude(mEnd - mRoute.points.back()) > 0.5f)
    {
        mRoute.points.push_back(mEnd);
        mRoute.along.push_back(mRoute.length +
                               Vector3::FlatMagnitude(mEnd - mRoute.points[mRoute.points.size() - 2]));
        mRoute.length = mRoute.along.back();
    }
    mPlanned = true;
    mNextStop = 0;
    Log::Info(fmt::format("Autopilot: route of {:.0f} m with {} lights, {:.0f} s", mRoute.length,
                          mRoute.stops.size(), mRoute.seconds));
    return true;
}

float Autopilot::Progress(const Vec3& position) const
{
    float offset = 0.0f;
    return NearestInWindow(mRoute, position, mProgress - 5.0f, mProgress + 40.0f, offset);
}

void Autopilot::Drive(BikeControl& bike)
{
    const Vec3 position = bike.transform()->position();
    const Vec3 forward = Vector3::Flat(bike.transform()->forward());
    const Rigidbody* body = bike.myRigidbody.Get();
    const Vec3 velocity = body != nullptr ? body->velocity() : Vec3(0.0f);
    const float speed = velocity.x * forward.x + velocity.z * forward.z;
    // A body held still by the end point (kinematic) has not hit anything.
    if (body == nullptr || !body->isKinematic()) TrackImpacts(Vector3::FlatMagnitude(velocity));
    mResetCooldown = std::max(0.0f, mResetCooldown - Time::deltaTime());

    if (Tipped(bike))
    {
        Apply({});
        return;
    }
    if (!mPlanned && Time::time() - mLastPlan > 1.0f) Plan(bike);
    if (!mPlanned)
    {
        Apply({});
        return;
    }
    float offset = 0.0f;
    mProgress = NearestInWindow(mRoute, position, mProgress - 5.0f, mProgress + 40.0f, offset);
    if (offset > kReplanOffRoute && Time::time() - mLastPlan > 2.0f)
    {
        Plan(bike);
        mProgress = NearestInWindow(mRoute, position, 0.0f, 60.0f, offset);
    }

    // Past a stop line the waits ahead are predicted again from the lights as they are now.
    if (mNextStop < mRoute.stops.size() && mProgress > mRoute.stops[mNextStop].along + 15.0f)
    {
        Plan(bike);
        mProgress = NearestInWindow(mRoute, position, 0.0f, 60.0f, offset);
    }

    Presses presses;
    const float steer = SteerTarget(bike, speed);
    if (std::abs(steer) < 0.04f && std::abs(bike.steer) < 0.08f)
    {
    }
    else if (steer > bike.steer)
        presses.held[Right] = true;
    else
        presses.held[Left] = true;

    const float target = SpeedTarget(bike, speed);
    if (target < 0.3f && speed < 1.0f)
        presses.held[Handbrake] = true;
    else if (speed > target + 0.8f && speed > 1.0f)
        presses.held[BackPedal] = true;
    else if (speed < target - 0.3f)
        presses.held[Throttle] = true;
    Unstick(speed, presses);
    Apply(presses);
}

float Autopilot::SteerTarget(const BikeControl& bike, float speed) const
{
    const Transform* body = bike.transform();
    const float lookahead = std::clamp(3.0f + 0.45f * std::abs(speed), 5.0f, 18.0f);
    const bool reversing = mReverseSeconds > 0.0f;
    const Vec3 aim = PointAlong(mRoute.points, mRoute.along, mProgress + lookahead);
    const Vec3 toAim = Vector3::Flat(aim - body->position());
    const float distance = std::max(Vector3::FlatMagnitude(toAim), 1.0f);
    const Vec3 forward = Vector3::Flat(body->forward());
    const Vec3 right = Vector3::Flat(body->right());
    const float alpha =
        std::atan2(toAim.x * right.x + toAim.z * right.z, toAim.x * forward.x + toAim.z * forward.z);
    const float wheelDegrees = std::atan(2.0f * kWheelbase * std::sin(alpha) / distance) * 57.2958f;
    const float maxSteer =
        bike.wheels.empty() || bike.wheels[0].maxSteer <= 0.0f ? 30.0f : bike.wheels[0].maxSteer;
    const float lockScale = bike.bikeSetting.maxSteerAngle;
    const float lock =
        maxSteer / std::clamp(std::abs(speed) * kSpeedUnitsPerMetre / lockScale, 1.0f, lockScale);
    const float wanted = std::clamp(wheelDegrees / lock, -1.0f, 1.0f);
    // Backing out turns the other way round.
    return reversing ? -wanted : wanted;
}

// The fastest speed (m/s) that still takes a bend of `curvature` on this bike's lock and grip.
float Autopilot::CornerSpeed(float curvature) const
{
    if (curvature < 1e-4f) return kCruise;
    const BikeControl* bike = Bike();
    const float maxSteer = bike == nullptr || bike->wheels.empty() || bike->wheels[0].maxSteer <= 0.0f
                               ? 30.0f
                               : bike->wheels[0].maxSteer;
    const float lockScale = bike != nullptr ? bike->bikeSetting.maxSteerAngle : 30.0f;
    const float needed = std::atan(kWheelbase * curvature) * 57.2958f;
    // The lock narrows as speed (units) passes lockScale: 0.8 of it must still be left.
    const float lockLimit =
        needed > 0.0f ? lockScale / kSpeedUnitsPerMetre * (0.8f * maxSteer / needed) : kCruise;
    const float fullLockSpeed = lockScale / kSpeedUnitsPerMetre;
    float limit = std::min(kCruise, std::sqrt(kLateralGrip / curvature));
    limit = std::min(limit, needed <= 0.8f * maxSteer ? std::max(lockLimit, fullLockSpeed) : 4.0f);
    return std::max(limit, 4.0f);
}

float Autopilot::SpeedTarget(const BikeControl& bike, float speed)
{
    const float top = bike.bikeSetting.LimitForwardSpeed / kSpeedUnitsPerMetre * 0.9f;
    float limit = std::min(kCruise, top);
    const float horizon = speed * speed / (2.0f * kBrake) + 30.0f;
    for (float s = 0.0f; s <= horizon; s += 3.0f)
    {
        const float at = mProgress + s;
        if (at > mRoute.length) break;
        const float corner = CornerSpeed(RouteCurvature(mRoute, at, 6.0f));
        limit = std::min(limit, std::sqrt(corner * corner + 2.0f * kBrake * s));
    }
    // Arrive at the end point at a pace the trigger catches.
    const float toEnd = mRoute.length - mProgress;
    limit = std::min(limit, std::sqrt(36.0f + 2.0f * kBrake * std::max(toEnd, 0.0f)));
    limit = std::min(limit, LightLimit(speed));
    bool waitsForBike = false;
    const float traffic = TrafficLimit(bike.transform()->position(), speed, waitsForBike);
    // Held at a standstill by traffic that does not move either (a car that waits for the bike,
    // walkers stepping back to a path the bike stands on): creep on at walking pace a while.
    const float dt = Time::deltaTime();
    const bool held = waitsForBike && traffic < 0.5f && std::abs(speed) < 0.3f && limit > 0.5f;
    mHeldSeconds = held ? mHeldSeconds + dt : 0.0f;
    if (mHeldSeconds > kPatience)
    {
        Log::Info("Autopilot: held by traffic that does not move; creeping on");
        mCreepSeconds = 3.0f;
        mHeldSeconds = 0.0f;
    }
    mCreepSeconds = std::max(0.0f, mCreepSeconds - dt);
    return std::min(limit, mCreepSeconds > 0.0f ? std::max(traffic, kCreep) : traffic);
}

// Stops before the stop line of a red light on the route, or of an amber one it can still stop for.
float Autopilot::LightLimit(float speed) const
{
    float limit = kCruise;
    if (!network) return limit;
    for (const RouteStop& stop : mRoute.stops)
    {
        const float toLine = stop.along - mProgress;
        if (toLine < 0.5f) continue;
        if (toLine > 150.0f) break;
        const float room = toLine - kStopBeforeLine;
        if (stop.giveWayTurn >= 0)
        {
            // Gives way as the cars do: held short of the line while a car with priority is
            // near the conflict; judged only once the junction is in sight.
            if (toLine > kGiveWayLook || GiveWayClear(stop)) continue;
            limit = std::min(limit, room > 0.0f ? std::sqrt(2.0f * kBrake * room) : 0.0f);
            break;
        }
        const TrafficLight* light = network->light(stop.light);
        if (light == nullptr) continue;
        const Signal signal = light->SignalFor(stop.group);
        const bool canStop = speed * speed / (2.0f * 6.0f) <= room;
        if (signal == Signal::Red || (signal == Signal::Amber && canStop))
        {
            limit = std::min(limit, room > 0.0f ? std::sqrt(2.0f * kBrake * room) : 0.0f);
            break;
        }
    }
    return limit;
}

bool Autopilot::GiveWayClear(const RouteStop& stop) const
{
    TrafficSpawner* spawner = trafficSpawner ? trafficSpawner->GetComponent<TrafficSpawner>() : nullptr;
    if (spawner == nullptr || !trafficSpawner->activeInHierarchy()) return true;
    return spawner->simulation().GiveWayClear(stop.giveWayTurn, stop.approach);
}

// Keeps behind cars and pedestrians on the route ahead.
float Autopilot::TrafficLimit(const Vec3& position, float speed, bool& waitsForBike) const
{
    float limit = kCruise;
    waitsForBike = false;
    TrafficSpawner* spawner = trafficSpawner ? trafficSpawner->GetComponent<TrafficSpawner>() : nullptr;
    if (spawner == nullptr || !trafficSpawner->activeInHierarchy()) return limit;
    const float horizon = speed * speed / (2.0f * kBrake) + 25.0f;
    auto consider = [&](const TrafficAgent* agent, float lane, float gap, bool walker)
    {
        if (agent == nullptr || !agent->track().inUse || !agent->gameObject()->activeInHierarchy()) return;
        const Vec3 at = agent->transform()->position();
        if (Vector3::FlatMagnitude(at - position) > horizon + 10.0f) return;
        float offset = 0.0f;
        const float along = NearestInWindow(mRoute, at, mProgress, mProgress + horizon, offset);
        if (offset > lane || along <= mProgress + 0.5f) return;
        // A car already stopped for the bike waits for it to pass: past one beside the line it
        // creeps instead of waiting for ever.
        if (!walker && agent->track().state == AgentState::BikeAhead && agent->track().speed < 0.5f &&
            offset > kPassBeside)
        {
            limit = std::min(limit, kCreep);
            return;
        }
        float theirs = 0.0f;
        if (!walker)
        {
            const Vec3 direction = DirectionAlong(mRoute.points, mRoute.along, along);
            const Vec3 heading = Vector3::Flat(agent->transform()->forward());
            theirs =
                std::max(0.0f, agent->track().speed * (heading.x * direction.x + heading.z * direction.z));
        }
        const float room = std::max(along - mProgress - gap - (walker ? 0.0f : kHeadway * speed), 0.0f);
        const float allowed = std::sqrt(theirs * theirs + 2.0f * kBrake * room);
        if (allowed < limit)
        {
            limit = allowed;
            const AgentState state = agent->track().state;
            waitsForBike = state == AgentState::BikeAhead || state == AgentState::SteppingBack;
        }
    };
    for (const Ref<TrafficAgent>& car : spawner->cars())
        consider(car.Get(), kCarLane, kCarGap, false);
    for (const Ref<TrafficAgent>& walker : spawner->pedestrians())
        consider(walker.Get(), kWalkerLane, kWalkerGap, true);
    return limit;
}

// A bike on its side (or upside down) for half a second is put back with the reset button.
bool Autopilot::Tipped(const BikeControl& bike)
{
    const bool onItsSide = bike.transform()->up().y < 0.5f;
    mTippedSeconds = onItsSide ? mTippedSeconds + Time::deltaTime() : 0.0f;
    if (mTippedSeconds > 0.5f && mResetCooldown <= 0.0f)
    {
        TapReset();
        mTippedSeconds = 0.0f;
    }
    return onItsSide;
}

// Held against something with the throttle open: back out for a moment, then go again.
void Autopilot::Unstick(float speed, Presses& presses)
{
    const float dt = Time::deltaTime();
    if (mReverseSeconds > 0.0f)
    {
        mReverseSeconds -= dt;
        presses.held[Throttle] = false;
        presses.held[Handbrake] = false;
        presses.held[BackPedal] = true;
        if (mReverseSeconds <= 0.0f) mSlowSeconds = 0.0f;
        return;
    }
    mSlowSeconds = presses.held[Throttle] && std::abs(speed) < 0.5f ? mSlowSeconds + dt : 0.0f;
    if (mSlowSeconds > 3.0f)
    {
        Log::Info("Autopilot: stuck; backing out");
        mReverseSeconds = 1.5f;
    }
}

void Autopilot::Apply(const Presses& presses)
{
    // Steering lifts before it presses the other way, so two steering fingers are never down.
    Press(Left, presses.held[Left]);
    Press(Right, presses.held[Right]);
    for (int finger : {Throttle, BackPedal, Handbrake})
        Press(finger, presses.held[static_cast<size_t>(finger)]);
}

void Autopilot::Press(int finger, bool down)
{
    ui::Button* button = ButtonOf(finger);
    if (button == nullptr) return;
    bool& held = mHeld[static_cast<size_t>(finger)];
    // A press the widget lost (hidden, disabled) is lifted so it can be pressed again.
    if (held && down && !button->isPressed() && !button->IsInteractable()) down = false;
    if (held == down) return;
    auto* rect = button->GetComponent<ui::RectTransform>();
    if (rect == nullptr) return;
    Runtime::Current().input().InjectPointer(kFingerBase + finger, rect->ScreenCenter(),
                                             down ? PointerPhase::Began : PointerPhase::Ended);
    held = down;
}

void Autopilot::TapReset()
{
    auto* rect = resetButton ? resetButton->GetComponent<ui::RectTransform>() : nullptr;
    if (rect == nullptr) return;
    InputState& input = Runtime::Current().input();
    input.InjectPointer(kResetFinger, rect->ScreenCenter(), PointerPhase::Began);
    input.InjectPointer(kResetFinger, rect->ScreenCenter(), PointerPhase::Ended);
    mResetCooldown = BikeCamera::kResetCooldown + 0.5f;
    ++mRide.resets;
    Log::Info("Autopilot: the bike is on its side; reset");
}

void Autopilot::ReleaseAll()
{
    for (int finger = 0; finger < FingerCount; ++finger)
        Press(finger, false);
}

void Autopilot::TrackImpacts(float speed)
{
    const float dt = Time::deltaTime();
    if (dt > 0.0f && mLastSpeed > 3.0f && (mLastSpeed - speed) / dt > kImpactDeceleration)
        mRide.hardestImpact = std::max(mRide.hardestImpact, mLastSpeed * kSpeedUnitsPerMetre);
    mLastSpeed = speed;
}

// The frame the level ends (the scene changes at its end), the ride is written down.
void Autopilot::LateUpdate()
{
    const UIManager* hud = UIManager::instance.Get();
    if (!mEngagedThisRide || mRecorded || hud == nullptr || !hud->hasLeft()) return;
    mRecorded = true;
    mRide.outcome = hud->isPause ? std::string("left") : PlayerPrefs::GetString(kGameOver);
    mRide.timeLeft = std::max(hud->mytime, 0.0f);
    mRide.tier = mRide.outcome == kOutcomeLevelCompleted ? hud->earning : 0;
    Log::Info(fmt::format("Autopilot: level {} {} with {:.1f} s left (tier {}, hardest impact {:.0f} units, "
                          "{} resets)",
                          mRide.level, mRide.outcome, mRide.timeLeft, mRide.tier, mRide.hardestImpact,
                          mRide.resets));
    if (AutopilotSwitch* state = AutopilotSwitch::Current()) state->Record(mRide);
}

void Autopilot::OnDisable()
{
    ReleaseAll();
}

void Autopilot::Bind(Binder<Autopilot>& b)
{
    b.MB_FIELD(bikeCamera)
        .MB_FIELD(controls)
        .MB_FIELD(resetButton)
        .MB_FIELD(network)
        .MB_FIELD(trafficSpawner);
}

REGISTER_CLASS(Autopilot, eng::Behaviour);

} // namespace game
