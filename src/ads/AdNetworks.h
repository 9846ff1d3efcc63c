#pragma once

#include <span>
#include <string_view>

namespace eng
{
class GameObject;
}

namespace game
{

// What asking one adapter for an ad came to.
enum class AdAsk
{
    Shown,     // the network had an ad ready and was told to show it
    NotShown,  // nothing ready
    NoAdapter, // the network's adapter is not in the scene
};

// One ad network of the sequences: its code, the adapter's two requests and the SDK stand-in the
// adapter calls, by the name the automation driver's `ads` command and the fill settings use
// (eng::AdSdkStandIns). A new network is one row here, its adapter and its stand-in's row.
struct AdNetwork
{
    int code;             // the network's number in the ad sequences, its row index
    const char* name;     // the network as log lines name it
    std::string_view sdk; // its SDK stand-in's name
    AdAsk (*interstitial)(eng::GameObject& sequencer);
    AdAsk (*rewarded)(eng::GameObject& sequencer);
};

// Every network, in code order from 0.
std::span<const AdNetwork> AdNetworks();

// The network of that code, or nullptr: such a code names no network.
const AdNetwork* FindAdNetwork(int code);

} // namespace game
