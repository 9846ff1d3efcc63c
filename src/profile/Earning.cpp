/*
 * Adds amounts to the stored earning balance, holding it within int range, and offers that as the
 * daily rewards' payout.
 */
#include "profile/Earning.h"

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>
#include <limits>

namespace game
{

int AddToEarning(int amount)
{
    int balance = eng::PlayerPrefs::GetInt(kEarning);
    int sum = 0;
    if (__builtin_add_overflow(balance, amount, &sum))
    {
        // An int sum can only overflow in the direction of `amount`, so its sign picks the limit:
        // 2147483000 + 1000 is kept at 2147483647.
        sum = amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
        eng::Log::Warning(
            fmt::format("Earning: {} + {} is beyond the balance's range; kept at {}", balance, amount, sum));
    }
    eng::PlayerPrefs::SetInt(kEarning, sum);
    return sum;
}

eng::DailyRewardsCalendar::Payout DailyRewardsPayout()
{
    return {[](int amount) { AddToEarning(amount); }, std::string(kDailyGet)};
}

} // namespace game
