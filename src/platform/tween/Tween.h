#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"
#include "platform/math/Types.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng
{

class Runtime;
class Transform;

namespace ui
{
class Graphic;
class CanvasGroup;
} // namespace ui

using TweenId = uint32_t; // 0 is no tween

enum class LoopType
{
    Restart, // each lap runs from the start value again
    Yoyo,    // laps alternate forwards and backwards
};

// Tweens of transforms, UI colours and plain values, advanced once per frame after the updates
// (and the scheduled calls and routines). A tween takes its start value when its delay is over;
// one whose target is destroyed ends silently, without its completion callback.
class Tween : public EngineSystem
{
public:
    // Chained settings of a tween just created; they apply while it has not finished.
    class Handle
    {
    public:
        Handle(Tween* owner, TweenId id) : mOwner(owner), mId(id) {}
        TweenId id() const { return mId; }
        operator TweenId() const { return mId; }
        Handle& SetEase(Ease ease);
        Handle& SetDelay(float seconds);
        // count laps in all (-1 = for ever).
        Handle& SetLoops(int count, LoopType type = LoopType::Restart);
        // Real time instead of game time (runs on while the game is paused).
        Handle& SetUnscaled(bool unscaled = true);
        Handle& OnComplete(std::function<void()> callback);

    private:
        Tween* mOwner;
        TweenId mId;
    };

    explicit Tween(Runtime& runtime);
    // The current runtime's tween service.
    static Tween& Get();

    Handle ScaleTo(Transform* target, const Vec3& scale, float duration);
    Handle LocalMoveTo(Transform* target, const Vec3& position, float duration);
    // Shakes the scale by up to `amount` per axis and settles exactly back on the start scale:
    // `vibrato` full vibrations under a decaying envelope over the duration; `elasticity` 0..1 is
    // how far each swing goes back past the start. A new punch on a target completes the one
    // still running on it (its scale returns to its start first).
    Handle PunchScale(Transform* target, const Vec3& amount, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
    Handle ColorTo(ui::Graphic* target, const Color& color, float duration);
    Handle FadeTo(ui::Graphic* target, float alpha, float duration);
    Handle FadeTo(ui::CanvasGroup* target, float alpha, float duration);
    // A plain value handed to `apply`; the tween ends with `owner` when one is given.
    Handle Value(Object* owner, float from, float to, float duration, std::function<void(float)> apply);

    // Stops a tween where it is, or (with `complete`) jumps it to its end and runs its callback.
    // False when no such tween is running.
    bool Cancel(TweenId id, bool complete = false);
    // Every tween of a target; returns how many were stopped.
    int CancelTarget(const Object* target, bool complete = false);
    bool IsActive(TweenId id) const;
    size_t activeCount() const;

    void OnAnimationPass() override;

private:
    enum class Kind
    {
        Scale,
        LocalMove,
        PunchScale,
        GraphicColor,
        GraphicAlpha,
        GroupAlpha,
        Value,
    };
    struct Record
    {
        TweenId id = 0;
        Kind kind = Kind::Value;
        Ref<Object> target;
        bool hasTarget = false;
        void* typed = nullptr; // the target as its own type (valid while `target` reads alive)
        Vec4 from{0.0f};
        Vec4 to{0.0f};
        float duration = 0.0f;
        float delay = 0.0f;
        float elapsed = 0.0f;
        Ease ease = Ease::Linear;
        int loops = 1;
        int lapsDone = 0;
        LoopType loopType = LoopType::Restart;
        bool unscaled = false;
        bool started = false;
        bool finished = false;
        int vibrato = 10;
        float elasticity = 1.0f;
        std::function<void(float)> apply;
        std::function<void()> onComplete;
    };

    Handle Add(Kind kind, Object* target, void* typed, const Vec4& to, float duration);
    Record* Find(TweenId id);
    const Record* Find(TweenId id) const;
    bool TargetAlive(const Record& r) const;
    void Capture(Record& r);
    void ApplyAt(Record& r, float progress);
    float FinalProgress(const Record& r) const;
    void Finish(Record& r);
    void RunDueCallbacks();

    Runtime& mRuntime;
    std::vector<Record> mRecords;
    std::vector<Record> mPending; // created while the records are being stepped
    bool mStepping = false;
    std::vector<std::function<void()>> mDueCallbacks; // reused each frame
    TweenId mNextId = 1;
};

} // namespace eng
