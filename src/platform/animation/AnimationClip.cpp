/*
 * Stores keyed bone tracks and turns a time into a pose. The Add methods file each key into its
 * bone's track in time order, and Sample relies on that order when it searches for the two keys
 * around the local time. LocalTime first brings the time into the clip, by wrapping or clamping.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/engine/Log.h"
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{

template <typename K, typename V>
void InsertKey(std::vector<K>& keys, float time, const V& value)
{
    // Finds the first key not earlier than `time`: an equal time is overwritten, otherwise the new
    // key goes in front of it, so the vector stays sorted.
    auto at =
        std::lower_bound(keys.begin(), keys.end(), time, [](const K& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == time)
        at->value = value;
    else
        keys.insert(at, K{time, value});
}

// The keys around `time` and the fraction between them; a single key or a time outside the keys
// holds the nearest key.
template <typename K>
void Bracket(const std::vector<K>& keys, float time, size_t& a, size_t& b, float& t)
{
    a = b = 0;
    t = 0.0f;
    if (keys.size() < 2 || time <= keys.front().time) return;
    if (time >= keys.back().time)
    {
        a = b = keys.size() - 1;
        return;
    }
    // The checks above leave a time strictly between the first and last key, so this search ends
    // inside the vector. With keys at 0, 1 and 3 and time 2, b stops at 2, a is 1 and t is 0.5.
    b = 1;
    while (keys[b].time < time)
        ++b;
    a = b - 1;
    float span = keys[b].time - keys[a].time;
    t = span > 0.0f ? (time - keys[a].time) / span : 0.0f;
}

} // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : mName(std::move(name)), mLength(length > 0.0f && std::isfinite(length) ? length : 1.0f), mLoop(loop)
{
    // NaN compares unequal to 1, so a NaN length is reported too.
    if (mLength != length) Log::Warning("AnimationClip '" + mName + "': length must be above 0; using 1 s");
}

AnimationClip::Track& AnimationClip::TrackFor(int bone)
{
    for (Track& track : mTracks)
        if (track.bone == bone) return track;
    // Adding a track can move the others, so the returned reference must be used before the next
    // call.
    mTracks.push_back(Track{bone, {}, {}});
    return mTracks.back();
}

void AnimationClip::AddRotationKey(int bone, float time, const Quat& rotation)
{
    if (bone < 0) return;
    InsertKey(TrackFor(bone).rotations, time, Quaternion::Normalize(rotation));
}

void AnimationClip::AddPositionKey(int bone, float time, const Vec3& position)
{
    if (bone < 0) return;
    InsertKey(TrackFor(bone).positions, time, position);
}

bool AnimationClip::KeysBone(int bone) const
{
    return std::any_of(mTracks.begin(), mTracks.end(), [bone](const Track& t) { return t.bone == bone; });
}

float AnimationClip::LocalTime(float time) const
{
    if (!std::isfinite(time)) return 0.0f;
    if (mLoop)
    {
        // fmod keeps the sign of `time`: with length 1, -0.25 gives -0.25 and is shifted to 0.75.
        // A time equal to the length wraps to 0.
        float wrapped = std::fmod(time, mLength);
        return wrapped < 0.0f ? wrapped + mLength : wrapped;
    }
    return std::clamp(time, 0.0f, mLength);
}

void AnimationClip::Sample(float time, std::vector<BonePose>& pose) const
{
    const float local = LocalTime(time);
    for (const Track& track : mTracks)
    {
        // A pose with fewer bones than the clip is filled as far as it goes.
        if (track.bone >= static_cast<int>(pose.size())) continue;
        BonePose& out = pose[static_cast<size_t>(track.bone)];
        size_t a, b;
        float t;
        if (!track.rotations.empty())
        {
            Bracket(track.rotations, local, a, b, t);
            out.rotation = Quaternion::Slerp(track.rotations[a].value, track.rotations[b].value, t);
        }
        if (!track.positions.empty())
        {
            Bracket(track.positions, local, a, b, t);
            out.position = glm::mix(track.positions[a].value, track.positions[b].value, t);
        }
    }
}

} // namespace eng
