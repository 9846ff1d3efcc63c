/*
 * Holds the level time limits and the sums that turn remaining seconds into a reward and a timer
 * text. The functions share no changing state, so they can be called in any order.
 */
#include "level/LevelClock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace game
{

namespace
{
constexpr std::array<float, 15> kLimits{100, 120, 150, 170, 200, 220, 250, 270,
                                        300, 350, 380, 400, 420, 450, 480};

// Appends `value` with at least `minDigits` digits.
void AppendNumber(std::string& out, long long value, int minDigits)
{
    // 24 characters hold any 64-bit number with its sign, so the conversion cannot run out of
    // room.
    std::array<char, 24> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    (void)error;
    const auto length = static_cast<int>(end - digits.data());
    for (int i = length; i < minDigits; ++i)
        out.push_back('0');
    out.append(digits.data(), end);
}
} // namespace

float LevelTimeLimit(int levelNum)
{
    if (levelNum < 1 || levelNum > static_cast<int>(kLimits.size())) return 0.0f;
    return kLimits[static_cast<size_t>(levelNum - 1)];
}

int RewardForTimeLeft(float t)
{
    // Each band includes its lower bound: 151 pays 740, 150.9 pays 620. NaN fails every comparison
    // and ends at 0, as does a time above 4800.
    if (t >= 350.0f && t <= 4800.0f) return 950;
    if (t >= 151.0f && t < 350.0f) return 740;
    if (t >= 100.0f && t < 151.0f) return 620;
    if (t >= 10.0f && t < 100.0f) return 350;
    return 0;
}

double RoundToMillisecond(float secondsLeft)
{
    return std::round(static_cast<double>(secondsLeft) * 1000.0) / 1000.0;
}

void FormatTimerText(double secondsLeft, std::string& out)
{
    // Beyond a day the display would only grow; no level lasts that long.
    const double t = std::isnan(secondsLeft) ? 0.0 : std::clamp(secondsLeft, 0.0, 86399.0);
    const auto whole = static_cast<long long>(std::floor(t));
    out.clear();
    out.push_back(' ');
    // Seconds are cut, not rounded: 125.7 becomes " 2:05" and 9.8 becomes " 09 Sec".
    if (t > 60.0)
    {
        AppendNumber(out, whole / 60, 1);
        out.push_back(':');
        AppendNumber(out, whole % 60, 2);
        return;
    }
    AppendNumber(out, whole % 60, 2);
    out.append(" Sec");
}

} // namespace game
