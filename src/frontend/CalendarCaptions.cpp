/*
 * Polls the localization revision each late update and rebuilds the calendar panel when it differs
 * from the one last handled. The stored revision starts at the largest 64-bit value, so the first
 * poll normally triggers a build.
 */
#include "frontend/CalendarCaptions.h"

#include "frontend/Captions.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/services/DailyRewardsCalendar.h"
#include "platform/services/Localization.h"

namespace game
{

using namespace eng;

void CalendarCaptions::LateUpdate()
{
    if (Runtime::Current().Service<Localization>().revision() != mShownRevision) Refresh();
}

void CalendarCaptions::Refresh()
{
    // Recorded before the reference checks, so when either reference is null, LateUpdate tries
    // again only after another revision change.
    mShownRevision = Runtime::Current().Service<Localization>().revision();
    DailyRewardsCalendar* shown = calendar.Get();
    Transform* parent = panelParent.Get();
    if (shown == nullptr || parent == nullptr) return;
    // Set before BuildPanel, since the panel takes its words while being built.
    shown->texts = {.title = Caption("daily.title"),
                    .day = Caption("daily.day"),
                    .claim = Caption("daily.claim"),
                    .toClaim = Caption("daily.toClaim"),
                    .noRewards = Caption("daily.none"),
                    .comeBack = Caption("daily.tomorrow")};
    shown->BuildPanel(parent);
}

void CalendarCaptions::Bind(Binder<CalendarCaptions>& b)
{
    b.MB_FIELD(calendar).MB_FIELD(panelParent).MB_OP(Refresh);
}

REGISTER_CLASS(CalendarCaptions, eng::Behaviour);

} // namespace game
