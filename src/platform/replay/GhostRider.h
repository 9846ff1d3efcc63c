#pragma once

#include "platform/engine/Component.h"
#include "platform/replay/GhostRun.h"

#include <vector>

namespace eng
{

class GameObject;
class Transform;

// Shows a recorded run: each part of the bike and rider is a translucent copy of that part's
// mesh, posed from the recording at the game time since the ghost appeared (never simulated).
// The ghost is on the Ghost layer with no collider, rigid body, tag or script of the bike, so it
// touches nothing and no search for the player's bike finds it.
class GhostRider final : public Behaviour
{
public:
    static constexpr float kAlpha = 0.35f;

    // Builds the ghost beside `bikeRoot`'s meshes (the parts are found by path; a part that is
    // missing is left out). Null when no part could be built.
    static GhostRider* Spawn(GhostRun run, const Transform& bikeRoot);
    // The path of `part` below `root`, as GhostRun::Part names it.
    static std::string PathBelow(const Transform& root, const Transform& part);

    void Update() override;
    const GhostRun& run() const { return mRun; }

private:
    void Pose(float seconds);

    GhostRun mRun;
    std::vector<Transform*> mParts; // one per part of mRun, null for one left out
    double mStartTime = 0.0;
};

} // namespace eng
