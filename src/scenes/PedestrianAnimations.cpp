/*
 * Generates a pedestrian's animation clips from formulas and joins them into a state machine.
 * MakePedestrianController makes a CycleMaker for the skeleton; the clip functions hand it a pose
 * function of the phase, and it samples that into keys relative to the bind pose. The clips then
 * become states, alone or blended by a parameter, and transitions compare "Speed" and
 * "AngularSpeed" with PedestrianThresholds. Starting and ending thresholds differ, so a value
 * hovering near one limit does not make the walker flip between states.
 */
#include "scenes/PedestrianAnimations.h"

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "scenes/HumanSkeleton.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace game
{

using namespace eng;

namespace
{

using T = PedestrianThresholds;

// One bone's pose at a moment of a cycle: degrees from the bind pose (a positive x swings a
// downward limb backward and pitches the spine forward, a positive y turns right, a positive z
// rolls left) and a shift of its position.
struct Key
{
    // The bone is looked up by this name; euler and shift default to zero, so an entry may give
    // the rotation alone.
    const char* bone;
    Vec3 euler{0.0f};
    Vec3 shift{0.0f};
};

// A looping clip sampled from a pose function of the cycle's phase (0..1), `samples` keys a lap.
class CycleMaker
{
public:
    explicit CycleMaker(const Skeleton& skeleton) : mSkeleton(skeleton) {}

    // Writes samples + 1 moments, both ends included, so samples must be at least 1. The last key
    // is timed at the full length but posed at phase 0, which makes the loop close exactly despite
    // rounding in the sines. With a length of 4 and 8 samples, keys fall every 0.5 s and the pose
    // at 4.0 s equals the one at 0.
    std::shared_ptr<AnimationClip> Make(std::string name, float length, int samples,
                                        const std::function<std::vector<Key>(float phase)>& pose) const
    {
        auto clip = std::make_shared<AnimationClip>(std::move(name), length, true);
        for (int i = 0; i <= samples; ++i)
        {
            const float phase = float(i) / float(samples);
            for (const Key& key : pose(phase == 1.0f ? 0.0f : phase))
                Put(*clip, key, phase * length);
        }
        return clip;
    }

private:
    void Put(AnimationClip& clip, const Key& key, float time) const
    {
        const int bone = mSkeleton.IndexOf(key.bone);
        // A bone the skeleton lacks is skipped silently; the rest of the pose is still written.
        if (bone < 0) return;
        const BonePose& bind = mSkeleton.bones()[static_cast<size_t>(bone)].bind;
        // The offset is multiplied on the right, so it turns about the bone's axes as they stand
        // in the bind pose. The shift below is simply added to the bind position, and a position
        // key is written even when it is zero.
        clip.AddRotationKey(bone, time, bind.rotation * Quaternion::Euler(key.euler));
        clip.AddPositionKey(bone, time, bind.position + key.shift);
    }

    // Only a reference is kept, so the skeleton must outlive the maker.
    const Skeleton& mSkeleton;
};

// How far a gait swings: thigh, knee in swing and in stance, arm, elbow (degrees), how low the
// hips dip between steps (m), how far the body leans forward (degrees).
struct Gait
{
    // The gaits are brace-initialised by position, so reordering these members would silently
    // change every gait.
    float thigh, kneeSwing, kneeStance, arm, elbow, bob, lean;
};

// Two steps a lap: the left leg swings forward in the first half, the right in the second, each
// arm swinging against its leg, the hips dipping as the legs spread and turning with the stride.
std::vector<Key> GaitPose(const Gait& g, float phase)
{
    const float a = 2.0f * Mathf::PI * phase;
    const float s = std::sin(a), c = std::cos(a);
    // Negative x is forward, so the left thigh leads while s is positive. At phase 0.25 a walk has
    // the left thigh at -24 degrees and the right at +24.
    const float thighL = -g.thigh * s, thighR = g.thigh * s;
    // The cosine is positive while the left thigh moves forward, so the knee bends only as the
    // foot passes under the body. In a walk it is 5 + 45 = 50 degrees at phase 0 and back to 5 at
    // phase 0.25; the right knee does the same half a lap later.
    const float kneeL = g.kneeStance + g.kneeSwing * std::max(0.0f, c);
    const float kneeR = g.kneeStance + g.kneeSwing * std::max(0.0f, -c);
    // Several entries balance each other. Squaring s dips the hips twice a lap, once per step.
    // Spine and chest share the lean as 0.6 and 0.4 and the neck takes it all back, while the yaws
    // 5, -8 and 3 add up to zero, so the head stays level and faces ahead. Each foot undoes 80
    // percent of its leg's pitch: with thigh -24 and knee 5 it turns 15.2 degrees, leaving the
    // sole nearly flat.
    return {{bones::Hips, Vec3(0.0f, 5.0f * s, 0.0f), Vec3(0.0f, -g.bob * s * s, 0.0f)},
            {bones::Spine, Vec3(g.lean * 0.6f, 0.0f, 0.0f)},
            {bones::Chest, Vec3(g.lean * 0.4f, -8.0f * s, 0.0f)},
            {bones::Neck, Vec3(-g.lean, 3.0f * s, 0.0f)},
            {bones::UpperLegL, Vec3(thighL, 0.0f, 0.0f)},
            {bones::LowerLegL, Vec3(kneeL, 0.0f, 0.0f)},
            {bones::FootL, Vec3(-(thighL + kneeL) * 0.8f, 0.0f, 0.0f)},
            {bones::UpperLegR, Vec3(thighR, 0.0f, 0.0f)},
            {bones::LowerLegR, Vec3(kneeR, 0.0f, 0.0f)},
            {bones::FootR, Vec3(-(thighR + kneeR) * 0.8f, 0.0f, 0.0f)},
            {bones::UpperArmL, Vec3(g.arm * s, 0.0f, -4.0f)},
            {bones::LowerArmL, Vec3(-g.elbow, 0.0f, 0.0f)},
            {bones::UpperArmR, Vec3(-g.arm * s, 0.0f, 4.0f)},
            {bones::LowerArmR, Vec3(-g.elbow, 0.0f, 0.0f)}};
}

std::shared_ptr<AnimationClip> GaitClip(const CycleMaker& make, std::string name, const Gait& gait)
{
    // Every gait has the same length and phase, so blended gaits have the same leg forward at the
    // same moment.
    return make.Make(std::move(name), 1.0f, 16, [gait](float phase) { return GaitPose(gait, phase); });
}

// Standing: breathing, and the weight shifting from one foot to the other over four seconds.
std::shared_ptr<AnimationClip> Idle(const CycleMaker& make)
{
    return make.Make("Idle", 4.0f, 8,
                     [](float phase)
                     {
                         const float a = 2.0f * Mathf::PI * phase;
                         // Breathing runs twice a lap, the weight shift once and the head's
                         // turning three times. These must stay whole multiples of the phase or
                         // the loop would jump. Chest and thighs roll by the opposite of the hips'
                         // 2 degrees, so only the pelvis tilts.
                         const float breath = std::sin(2.0f * a);
                         const float shift = std::sin(a);
                         return std::vector<Key>{
                             {bones::Hips, Vec3(0.0f, 0.0f, 2.0f * shift), Vec3(0.02f * shift, 0.0f, 0.0f)},
                             {bones::Chest, Vec3(1.5f * breath, 0.0f, -2.0f * shift)},
                             {bones::Neck, Vec3(-1.0f * breath, 4.0f * std::sin(3.0f * a), 0.0f)},
                             {bones::UpperLegL, Vec3(0.0f, 0.0f, -2.0f * shift)},
                             {bones::UpperLegR, Vec3(0.0f, 0.0f, -2.0f * shift)},
                             {bones::UpperArmL, Vec3(2.0f * breath, 0.0f, -3.0f)},
                             {bones::LowerArmL, Vec3(-10.0f, 0.0f, 0.0f)},
                             {bones::UpperArmR, Vec3(2.0f * breath, 0.0f, 3.0f)},
                             {bones::LowerArmR, Vec3(-10.0f, 0.0f, 0.0f)}};
                     });
}

// Stepping round on the spot: short steps, one foot then the other, the hips leading the turn.
std::shared_ptr<AnimationClip> TurnStep(const CycleMaker& make, std::string name, float side)
{
    return make.Make(std::move(name), 1.0f, 8,
                     [side](float phase)
                     {
                         const float a = 2.0f * Mathf::PI * phase;
                         // Each lift is one half of the sine, so one foot is always down: at phase
                         // 0.25 the left thigh is raised 25 degrees while the right lift is 0. The
                         // hips' yaw is constant, so the clip itself does not carry the walker
                         // round.
                         const float liftL = std::max(0.0f, std::sin(a));
                         const float liftR = std::max(0.0f, -std::sin(a));
                         return std::vector<Key>{
                             {bones::Hips, Vec3(0.0f, 12.0f * side, 0.0f), Vec3(0.0f, -0.02f, 0.0f)},
                             {bones::Chest, Vec3(0.0f, 8.0f * side, 0.0f)},
                             {bones::Neck, Vec3(0.0f, 10.0f * side, 0.0f)},
                             {bones::UpperLegL, Vec3(-25.0f * liftL, -10.0f * side * liftL, 0.0f)},
                             {bones::LowerLegL, Vec3(40.0f * liftL, 0.0f, 0.0f)},
                             {bones::UpperLegR, Vec3(-25.0f * liftR, -10.0f * side * liftR, 0.0f)},
                             {bones::LowerLegR, Vec3(40.0f * liftR, 0.0f, 0.0f)},
                             {bones::LowerArmL, Vec3(-15.0f, 0.0f, 0.0f)},
                             {bones::LowerArmR, Vec3(-15.0f, 0.0f, 0.0f)}};
                     });
}

// A sharp turn while walking: the inside foot planted, the body leaning and swinging round it,
// the outside leg stepping across, arms out for balance. `side` −1 left, +1 right.
std::shared_ptr<AnimationClip> PlantAndTurn(const CycleMaker& make, std::string name, float side)
{
    // On a left turn, side -1, the right leg is on the outside and does the stepping; the left
    // knee just stays bent.
    const char* outsideThigh = side < 0.0f ? bones::UpperLegR : bones::UpperLegL;
    const char* outsideKnee = side < 0.0f ? bones::LowerLegR : bones::LowerLegL;
    const char* insideKnee = side < 0.0f ? bones::LowerLegL : bones::LowerLegR;
    return make.Make(std::move(name), 1.0f, 8,
                     [=](float phase)
                     {
                         // The step fills only the first half of the lap. At phase 0.25 the
                         // outside thigh is at -35 degrees and its knee at 55; from phase 0.5 on
                         // the thigh rests at 0 and the knee at 10.
                         const float step = std::max(0.0f, std::sin(2.0f * Mathf::PI * phase));
                         return std::vector<Key>{
                             {bones::Hips, Vec3(0.0f, 20.0f * side, -6.0f * side), Vec3(0.0f, -0.04f, 0.0f)},
                             {bones::Spine, Vec3(8.0f, 6.0f * side, -5.0f * side)},
                             {bones::Chest, Vec3(4.0f, 10.0f * side, 0.0f)},
                             {bones::Neck, Vec3(-10.0f, 12.0f * side, 6.0f * side)},
                             {outsideThigh, Vec3(-35.0f * step, 15.0f * side * step, 0.0f)},
                             {outsideKnee, Vec3(10.0f + 45.0f * step, 0.0f, 0.0f)},
                             {insideKnee, Vec3(15.0f, 0.0f, 0.0f)},
                             {bones::UpperArmL, Vec3(-10.0f, 0.0f, -20.0f)},
                             {bones::LowerArmL, Vec3(-30.0f, 0.0f, 0.0f)},
                             {bones::UpperArmR, Vec3(-10.0f, 0.0f, 20.0f)},
                             {bones::LowerArmR, Vec3(-30.0f, 0.0f, 0.0f)}};
                     });
}

} // namespace

// The skeleton is dereferenced at once and must not be null. The indices returned by AddFloat,
// AddLayer and AddState are what later calls refer to, so parameters and states have to be added
// before the transitions that use them.
std::shared_ptr<AnimatorController> MakePedestrianController(std::shared_ptr<const Skeleton> skeleton)
{
    const CycleMaker make(*skeleton);
    auto c = std::make_shared<AnimatorController>("Pedestrian", skeleton);
    const int speed = c->AddFloat("Speed");
    const int angular = c->AddFloat("AngularSpeed");
    const int direction = c->AddFloat("Direction");
    const int layer = c->AddLayer("Locomotion");

    // The numbers are the "Speed" at which each gait plays alone; 0.8 lies midway between the walk
    // and the run.
    Motion gaits = Motion::Blend(speed);
    gaits.Add(0.15f, Motion::Clip(GaitClip(make, "Stroll", {12.0f, 25.0f, 3.0f, 8.0f, 8.0f, 0.01f, 1.0f})));
    gaits.Add(0.6f, Motion::Clip(GaitClip(make, "Walk", {24.0f, 45.0f, 5.0f, 18.0f, 15.0f, 0.025f, 3.0f})));
    gaits.Add(1.0f, Motion::Clip(GaitClip(make, "Run", {40.0f, 85.0f, 15.0f, 35.0f, 80.0f, 0.05f, 12.0f})));
    // A "Direction" of 0 is midway between the opposite turns, so it should carry a clear sign
    // when a turn starts.
    Motion turns = Motion::Blend(direction);
    turns.Add(-45.0f, Motion::Clip(TurnStep(make, "TurnLeft", -1.0f)));
    turns.Add(45.0f, Motion::Clip(TurnStep(make, "TurnRight", 1.0f)));

    const int idle = c->AddState(layer, "Idle", Motion::Clip(Idle(make)));
    const int walkRun = c->AddState(layer, "WalkRun", std::move(gaits));
    const int turnOnSpot = c->AddState(layer, "TurnOnSpot", std::move(turns));
    const int plantLeft =
        c->AddState(layer, "PlantNTurnLeft", Motion::Clip(PlantAndTurn(make, "PlantLeft", -1.0f)));
    const int plantRight =
        c->AddState(layer, "PlantNTurnRight", Motion::Clip(PlantAndTurn(make, "PlantRight", 1.0f)));
    c->SetDefaultState(layer, idle);

    using M = ConditionMode;
    // Walking starts above 0.1 but ends only below 0.05, so at 0.07 a walker keeps walking while
    // an idle one stays idle.
    const Condition standing{speed, M::Less, T::kStartWalking};
    const Condition stopped{speed, M::Less, T::kStopWalking};
    const Condition moving{speed, M::Greater, T::kStartWalking};
    c->AddTransition(layer, idle, walkRun, 0.2f, {moving});
    // Conditions within one transition must all hold, so "faster than 100 either way" takes two
    // transitions, one for each sign.
    c->AddTransition(layer, idle, turnOnSpot, 0.2f, {standing, {angular, M::Greater, T::kTurnOnSpot}});
    c->AddTransition(layer, idle, turnOnSpot, 0.2f, {standing, {angular, M::Less, -T::kTurnOnSpot}});
    // Together these mean an angular speed between -40 and 40. At 70 a turn on the spot carries on
    // although it would not have started, and a walker who speeds up meanwhile keeps stepping
    // round until the turn slows.
    const Condition turnedL{angular, M::Greater, -T::kTurnDone}, turnedR{angular, M::Less, T::kTurnDone};
    c->AddTransition(layer, turnOnSpot, walkRun, 0.2f, {moving, turnedL, turnedR});
    c->AddTransition(layer, turnOnSpot, idle, 0.2f, {standing, turnedL, turnedR});
    c->AddTransition(layer, walkRun, idle, 0.25f, {stopped});
    c->AddTransition(layer, walkRun, plantLeft, 0.15f, {{angular, M::Less, -T::kPlantAndTurn}});
    c->AddTransition(layer, walkRun, plantRight, 0.15f, {{angular, M::Greater, T::kPlantAndTurn}});
    const Condition plantedL{angular, M::Greater, -T::kPlantDone}, plantedR{angular, M::Less, T::kPlantDone};
    for (int plant : {plantLeft, plantRight})
    {
        // Stopping ends the plant whatever the angular speed; going back to walking needs it
        // within 60. A walker who halts while still turning at 120 therefore goes to idle, and
        // from there into the turn on the spot.
        c->AddTransition(layer, plant, idle, 0.2f, {stopped});
        c->AddTransition(layer, plant, walkRun, 0.2f, {plantedL, plantedR});
    }
    return c;
}

} // namespace game
