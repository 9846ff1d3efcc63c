#pragma once

#include "platform/animation/Skeleton.h"

#include <string>
#include <vector>

namespace eng
{

// Keyed bone rotations and positions over time, sampled with interpolation (spherical for
// rotations, linear for positions). Bones are indices of the skeleton the clip was made for.
class AnimationClip
{
public:
    AnimationClip(std::string name, float length, bool loop = true);

    const std::string& name() const { return mName; }
    float length() const { return mLength; } // s, above 0
    bool loop() const { return mLoop; }

    // Keys may come in any order; a second key at the same time replaces the first.
    void AddRotationKey(int bone, float time, const Quat& rotation);
    void AddPositionKey(int bone, float time, const Vec3& position);
    bool KeysBone(int bone) const;

    // Writes the pose at `time` (s; wrapped when looping, else held at the ends) into the bones
    // the clip keys; the other bones of `pose` keep what they hold.
    void Sample(float time, std::vector<BonePose>& pose) const;

private:
    template <typename V>
    struct Key
    {
        float time;
        V value;
    };
    struct Track
    {
        int bone = -1;
        std::vector<Key<Quat>> rotations;
        std::vector<Key<Vec3>> positions;
    };
    Track& TrackFor(int bone);
    float LocalTime(float time) const;

    std::string mName;
    float mLength;
    bool mLoop;
    std::vector<Track> mTracks;
};

} // namespace eng
