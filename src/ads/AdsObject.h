#pragma once

namespace eng
{
class GameObject;
}

namespace game
{

// Creates the object that carries the sequencer, the four adapters, the ad ids, the reward
// handler and the analytics recorder, kept across scene loads. Every scene builder calls it; in
// a scene loaded later the new copy destroys itself as it wakes and the first one stays.
eng::GameObject* BuildAdsObject();

} // namespace game
