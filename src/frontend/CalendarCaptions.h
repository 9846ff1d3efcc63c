#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>

namespace eng
{
class DailyRewardsCalendar;
class Transform;
} // namespace eng

namespace game
{

// Gives the daily-rewards calendar's panel its words in the interface language, and builds the
// panel again in the frame the language changes (the calendar writes its words when it builds).
class CalendarCaptions : public eng::Behaviour
{
public:
    eng::Ref<eng::DailyRewardsCalendar> calendar;
    eng::Ref<eng::Transform> panelParent; // where the calendar's panel is built

    void LateUpdate() override;
    // Sets the calendar's words and builds its panel now.
    void Refresh();

    static void Bind(eng::Binder<CalendarCaptions>& b);

private:
    uint64_t mShownRevision = UINT64_MAX;
};

} // namespace game
