/*
 * Animates scales, positions, colours, alphas and caller-supplied values as records that
 * OnAnimationPass advances. The factory methods go through Add and return a handle that finds its
 * record by id at each call. A record reads its start value when it first steps or is completed,
 * then ApplyAt writes the blend to the target. While a pass runs, new records wait in mPending and
 * finished ones are only flagged, so references into mRecords stay valid. Completion callbacks are
 * queued by Finish and run once the lists are settled.
 */
#include "platform/tween/Tween.h"

#include "platform/engine/Lifecycle.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{

Vec4 FromColor(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}

// The punch's swing at linear progress t: `vibrato` full vibrations (out past the start and
// back) under a linearly falling envelope, the swings back past the start scaled by
// elasticity; exactly 0 at both ends.
float PunchOffset(float t, int vibrato, float elasticity)
{
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    // With vibrato 1 and elasticity 0.5, t = 0.25 gives 1 · 0.75 = 0.75 and t = 0.75 gives −0.5 ·
    // 0.25 = −0.125.
    float swing = std::sin(2.0f * Mathf::PI * static_cast<float>(std::max(vibrato, 1)) * t);
    if (swing < 0.0f) swing *= std::clamp(elasticity, 0.0f, 1.0f);
    return swing * (1.0f - t);
}
} // namespace

Tween::Tween(Runtime& runtime) : mRuntime(runtime) {}

Tween& Tween::Get()
{
    return Runtime::Current().Service<Tween>();
}

// Find returns null once the tween has finished, so this and the other setters do nothing on a
// stale handle.
Tween::Handle& Tween::Handle::SetEase(Ease ease)
{
    if (Record* r = mOwner->Find(mId)) r->ease = ease;
    return *this;
}

Tween::Handle& Tween::Handle::SetDelay(float seconds)
{
    // Ignored once the start value has been captured, since the delay only postpones the first
    // step.
    if (Record* r = mOwner->Find(mId); r != nullptr && !r->started) r->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween::Handle& Tween::Handle::SetLoops(int count, LoopType type)
{
    if (Record* r = mOwner->Find(mId))
    {
        // The count is the total number of laps, so 0 becomes 1; a negative count runs until
        // cancelled.
        r->loops = count < 0 ? -1 : std::max(count, 1);
        r->loopType = type;
    }
    return *this;
}

Tween::Handle& Tween::Handle::SetUnscaled(bool unscaled)
{
    if (Record* r = mOwner->Find(mId)) r->unscaled = unscaled;
    return *this;
}

Tween::Handle& Tween::Handle::OnComplete(std::function<void()> callback)
{
    if (Record* r = mOwner->Find(mId)) r->onComplete = std::move(callback);
    return *this;
}

// `typed` must be the concrete pointer that belongs to `kind`: Capture and ApplyAt cast it back by
// kind alone. `target` is kept beside it only to tell whether the object still lives.
Tween::Handle Tween::Add(Kind kind, Object* target, void* typed, const Vec4& to, float duration)
{
    Record r;
    r.id = mNextId++;
    // When the counter wraps it skips 0.
    if (mNextId == 0) mNextId = 1;
    r.kind = kind;
    r.target = Ref<Object>(target);
    // Tells a tween made without a target, which keeps running, from one whose target has gone;
    // the reference is null in both cases.
    r.hasTarget = target != nullptr;
    r.typed = typed;
    r.to = to;
    // std::max would keep a NaN, and a NaN duration would never compare as reached.
    r.duration = std::isnan(duration) ? 0.0f : std::max(duration, 0.0f);
    TweenId id = r.id;
    // Stepping holds references into the records; new ones join after the step.
    (mStepping ? mPending : mRecords).push_back(std::move(r));
    return Handle(this, id);
}

Tween::Handle Tween::ScaleTo(Transform* target, const Vec3& scale, float duration)
{
    return Add(Kind::Scale, target, target, Vec4(scale, 0.0f), duration);
}

Tween::Handle Tween::LocalMoveTo(Transform* target, const Vec3& position, float duration)
{
    return Add(Kind::LocalMove, target, target, Vec4(position, 0.0f), duration);
}

Tween::Handle Tween::PunchScale(Transform* target, const Vec3& amount, float duration, int vibrato,
                                float elasticity)
{
    // A punch still running on the target would hand its mid-swing scale to the new one as the
    // start, so repeated punches would leave the scale off; it is completed first instead.
    for (std::vector<Record>* list : {&mRecords, &mPending})
    {
        for (Record& r : *list)
        {
            if (!r.finished && r.kind == Kind::PunchScale && r.typed == target && TargetAlive(r)) Finish(r);
        }
    }
    // The completed punch's callback runs before the new tween is added; inside a pass it waits
    // for the end of the pass.
    if (!mStepping) RunDueCallbacks();
    Handle handle = Add(Kind::PunchScale, target, target, Vec4(amount, 0.0f), duration);
    // Not null, as the record was just added. The pointer holds only until the lists change.
    Record* r = Find(handle.id());
    r->vibrato = vibrato;
    r->elasticity = elasticity;
    return handle;
}

Tween::Handle Tween::ColorTo(ui::Graphic* target, const Color& color, float duration)
{
    return Add(Kind::GraphicColor, target, target, FromColor(color), duration);
}

Tween::Handle Tween::FadeTo(ui::Graphic* target, float alpha, float duration)
{
    return Add(Kind::GraphicAlpha, target, target, Vec4(alpha), duration);
}

Tween::Handle Tween::FadeTo(ui::CanvasGroup* target, float alpha, float duration)
{
    return Add(Kind::GroupAlpha, target, target, Vec4(alpha), duration);
}

// The start is given here, so Capture leaves it alone. With a null owner the tween runs until it
// finishes or is cancelled.
Tween::Handle Tween::Value(Object* owner, float from, float to, float duration,
                           std::function<void(float)> apply)
{
    Handle handle = Add(Kind::Value, owner, nullptr, Vec4(to), duration);
    Record* r = Find(handle.id());
    r->from = Vec4(from);
    r->apply = std::move(apply);
    return handle;
}

// Skips finished records that still wait to be erased, but does not check the target; IsActive
// does that as well.
Tween::Record* Tween::Find(TweenId id)
{
    for (std::vector<Record>* list : {&mRecords, &mPending})
    {
        for (Record& r : *list)
        {
            if (r.id == id && !r.finished) return &r;
        }
    }
    return nullptr;
}

const Tween::Record* Tween::Find(TweenId id) const
{
    return const_cast<Tween*>(this)->Find(id);
}

bool Tween::TargetAlive(const Record& r) const
{
    return !r.hasTarget || r.target.Get() != nullptr;
}

// Runs after the delay rather than at creation, so a delayed tween starts from whatever value the
// target has by then. The target must be alive.
void Tween::Capture(Record& r)
{
    switch (r.kind)
    {
    case Kind::Scale:
    case Kind::PunchScale:
        r.from = Vec4(static_cast<Transform*>(r.typed)->localScale(), 0.0f);
        break;
    case Kind::LocalMove:
        r.from = Vec4(static_cast<Transform*>(r.typed)->localPosition(), 0.0f);
        break;
    case Kind::GraphicColor:
    case Kind::GraphicAlpha:
        r.from = FromColor(static_cast<ui::Graphic*>(r.typed)->color());
        break;
    case Kind::GroupAlpha:
        r.from = Vec4(static_cast<ui::CanvasGroup*>(r.typed)->alpha());
        break;
    case Kind::Value:
        break; // given at creation
    }
    r.started = true;
}

void Tween::ApplyAt(Record& r, float progress)
{
    // A punch ignores its ease, because PunchOffset expects linear progress. For the others e may
    // leave 0..1 with back and elastic curves, and the value then overshoots.
    const float e = r.kind == Kind::PunchScale ? progress : Evaluate(r.ease, progress);
    const Vec4 value = r.from + (r.to - r.from) * e;
    switch (r.kind)
    {
    case Kind::Scale:
        static_cast<Transform*>(r.typed)->SetLocalScale(Vec3(value));
        break;
    case Kind::LocalMove:
        static_cast<Transform*>(r.typed)->SetLocalPosition(Vec3(value));
        break;
    case Kind::PunchScale:
        // For a punch `to` is an amount added to the start, not an end value: start 1, amount 0.2
        // and offset 0.75 give 1.15.
        static_cast<Transform*>(r.typed)->SetLocalScale(
            Vec3(r.from) + Vec3(r.to) * PunchOffset(progress, r.vibrato, r.elasticity));
        break;
    case Kind::GraphicColor:
        static_cast<ui::Graphic*>(r.typed)->SetColor(Color::FromVec4(value));
        break;
    case Kind::GraphicAlpha:
    {
        auto* graphic = static_cast<ui::Graphic*>(r.typed);
        // Only alpha is replaced in the graphic's current colour, so changes made to its red,
        // green and blue during the fade survive.
        graphic->SetColor(graphic->color().WithAlpha(r.from.w + (r.to.w - r.from.w) * e));
        break;
    }
    case Kind::GroupAlpha:
        static_cast<ui::CanvasGroup*>(r.typed)->SetAlpha(value.x);
        break;
    case Kind::Value:
        if (r.apply) r.apply(value.x);
        break;
    }
}

float Tween::FinalProgress(const Record& r) const
{
    // A yoyo with an even number of laps ends where it began.
    if (r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0) return 0.0f;
    return 1.0f;
}

void Tween::Finish(Record& r)
{
    // A tween completed before its first step has no start value yet, and a yoyo that ends at its
    // start needs one.
    if (!r.started) Capture(r);
    ApplyAt(r, FinalProgress(r));
    r.finished = true;
    // Queued rather than called, because the callback may change the lists while the caller still
    // holds a reference into them.
    if (r.onComplete) mDueCallbacks.push_back(std::move(r.onComplete));
}

void Tween::OnAnimationPass()
{
    const TimeState& time = mRuntime.time();
    mStepping = true;
    for (size_t i = 0; i < mRecords.size(); ++i)
    {
        Record& r = mRecords[i];
        if (r.finished) continue;
        if (!TargetAlive(r))
        {
            r.finished = true; // silently: the target is gone
            continue;
        }
        float dt = r.unscaled ? time.unscaledDeltaTime : time.deltaTime;
        if (r.delay > 0.0f)
        {
            r.delay -= dt;
            if (r.delay > 0.0f) continue;
            // The part of the step beyond the delay counts as progress: 0.05 s left and a step of
            // 0.08 s give dt = 0.03.
            dt = -r.delay;
            r.delay = 0.0f;
        }
        if (!r.started) Capture(r);
        r.elapsed += dt;
        // A zero duration finishes at once, even with endless loops, and never reaches the
        // divisions below.
        if (r.duration <= 0.0f)
        {
            Finish(r);
            continue;
        }
        if (r.elapsed >= r.duration)
        {
            // A long step may cover several laps: elapsed 1.2 at duration 0.5 is 2 laps with 0.2
            // left, so progress is 0.4. With loops at 2 the tween finishes here instead.
            int laps = static_cast<int>(std::floor(r.elapsed / r.duration));
            if (r.loops >= 0 && r.lapsDone + laps >= r.loops)
            {
                Finish(r);
                continue;
            }
            r.lapsDone += laps;
            r.elapsed -= static_cast<float>(laps) * r.duration;
        }
        float progress = r.elapsed / r.duration;
        // Odd laps run backwards. The ease is applied after this, so the way back retraces the
        // same curve.
        if (r.loopType == LoopType::Yoyo && r.lapsDone % 2 == 1) progress = 1.0f - progress;
        ApplyAt(r, progress);
    }
    mStepping = false;
    std::erase_if(mRecords, [](const Record& r) { return r.finished; });
    // Tweens created during the step start with the next frame.
    for (Record& r : mPending)
        mRecords.push_back(std::move(r));
    mPending.clear();
    RunDueCallbacks();
}

void Tween::RunDueCallbacks()
{
    // Callbacks may start or finish tweens (adding callbacks); run until none are left.
    while (!mDueCallbacks.empty())
    {
        // Swapped out first, as a callback that completes another tween adds to the queue and
        // would upset the loop below.
        std::vector<std::function<void()>> due;
        due.swap(mDueCallbacks);
        for (auto& callback : due)
            Lifecycle::Guard(nullptr, "tween onComplete", callback);
    }
}

// Without `complete`, or with the target gone, the value stays where it is and no callback runs.
// The record is only flagged; the next pass erases it. Returns false for an unknown or finished
// id.
bool Tween::Cancel(TweenId id, bool complete)
{
    Record* r = Find(id);
    if (r == nullptr) return false;
    if (complete && TargetAlive(*r))
        Finish(*r);
    else
        r->finished = true;
    if (!mStepping) RunDueCallbacks();
    return true;
}

int Tween::CancelTarget(const Object* target, bool complete)
{
    if (target == nullptr) return 0;
    // Ids are collected first, because Cancel may run callbacks that add records and so invalidate
    // iteration over the lists.
    std::vector<TweenId> ids;
    for (const std::vector<Record>* list : {&mRecords, &mPending})
    {
        for (const Record& r : *list)
        {
            if (!r.finished && r.hasTarget && r.target.Get() == target) ids.push_back(r.id);
        }
    }
    for (TweenId id : ids)
        Cancel(id, complete);
    return static_cast<int>(ids.size());
}

bool Tween::IsActive(TweenId id) const
{
    const Record* r = Find(id);
    return r != nullptr && TargetAlive(*r);
}

// Counts waiting and delayed tweens too, by the same rule as IsActive.
size_t Tween::activeCount() const
{
    size_t n = 0;
    for (const std::vector<Record>* list : {&mRecords, &mPending})
        n += static_cast<size_t>(std::count_if(
            list->begin(), list->end(), [this](const Record& r) { return !r.finished && TargetAlive(r); }));
    return n;
}

} // namespace eng
