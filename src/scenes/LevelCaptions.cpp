/*
 * Looks up the text of a caption by its key in a table fixed at compile time, and falls back to
 * the key when there is no entry.
 */
#include "scenes/LevelCaptions.h"

#include "platform/engine/Log.h"

#include <array>
#include <fmt/format.h>
#include <utility>

namespace game
{

namespace
{
// The size must follow the entries: too many do not compile, and too few leave blank pairs at the
// end that an empty key would match.
constexpr std::array<std::pair<std::string_view, std::string_view>, 31> kCaptions{{
    {"hud.nitro", "NITRO"},
    {"hud.gear", "GEAR"},
    {"hud.rpm", "x1000 rpm"},
    {"pause.title", "PAUSED"},
    {"pause.resume", "Resume"},
    {"pause.restart", "Restart"},
    {"pause.home", "Garage"},
    {"exit.title", "Leave the level?"},
    {"exit.body", "Your progress in this ride will be lost."},
    {"exit.yes", "Leave"},
    {"exit.no", "Stay"},
    {"tutorial.title", "How to ride"},
    {"tutorial.throttle", "Hold to accelerate"},
    {"tutorial.brake", "Hold to brake and reverse"},
    {"tutorial.steer", "Lean left and right"},
    {"tutorial.nitro", "Nitro boost"},
    {"tutorial.goal", "Reach the green marker before the time runs out!"},
    {"tutorial.start", "Let's ride"},
    {"tutorial.hint", "Follow the marker to the parking bay"},
    {"loading", "Loading..."},
    {"results.completed", "LEVEL COMPLETE"},
    {"results.failed", "LEVEL FAILED"},
    {"results.level", "LEVEL"},
    {"results.reward", "Reward"},
    {"results.balance", "Balance"},
    {"results.next", "Next"},
    {"results.restart", "Retry"},
    {"results.menu", "Menu"},
    {"results.rate", "Rate"},
    {"rate.title", "Enjoying the ride? Rate us!"},
    {"rate.thanks", "Thanks!"},
}};
} // namespace

std::string LevelCaption(std::string_view key)
{
    // A plain scan in table order, so the first of two equal keys would win.
    for (const auto& [name, text] : kCaptions)
    {
        if (name == key) return std::string(text);
    }
    // The mistake shows in the log and on screen, but the caller still gets usable text.
    eng::Log::Warning(fmt::format("LevelCaption: no caption '{}'", key));
    return std::string(key);
}

} // namespace game
