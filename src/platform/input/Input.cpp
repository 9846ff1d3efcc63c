/*
 * Turns queued key, axis, button and pointer events into the state that game code polls during a
 * frame. The Inject calls append to mQueue, with axis and button names packed end to end in
 * mEventNames, and the polled state stays as it was until BeginFrame runs. BeginFrame clears last
 * frame's edges, applies the queue in order, then derives pointers, axes and buttons from the
 * result. Axes and buttons come after the keys because they read them. The static Input functions
 * forward to the InputState of the current Runtime.
 */
#include "platform/input/Input.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace eng
{

namespace
{
// Indexed by the numeric value of KeyCode, so the order must match the enum: KeyCode::A is 1 and
// kKeyNames[1] is "A".
constexpr std::string_view kKeyNames[] = {
    "None",        "A",
    "B",           "C",
    "D",           "E",
    "F",           "G",
    "H",           "I",
    "J",           "K",
    "L",           "M",
    "N",           "O",
    "P",           "Q",
    "R",           "S",
    "T",           "U",
    "V",           "W",
    "X",           "Y",
    "Z",           "Alpha0",
    "Alpha1",      "Alpha2",
    "Alpha3",      "Alpha4",
    "Alpha5",      "Alpha6",
    "Alpha7",      "Alpha8",
    "Alpha9",      "Space",
    "Return",      "Escape",
    "Backspace",   "Tab",
    "LeftShift",   "RightShift",
    "LeftControl", "RightControl",
    "LeftAlt",     "RightAlt",
    "UpArrow",     "DownArrow",
    "LeftArrow",   "RightArrow",
    "PageUp",      "PageDown",
    "Home",        "End",
    "F1",          "F2",
    "F3",          "F4",
    "F5",          "F6",
    "F7",          "F8",
    "F9",          "F10",
    "F11",         "F12",
};
// Catches a key added to one list but not the other. Two swapped names would still compile, so
// insert at the same place in both.
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count));

float MoveTowardsValue(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

InputState& CurrentInput()
{
    return Runtime::Current().input();
}
} // namespace

// Exact, case-sensitive linear search. It starts at 1 because "None" yields KeyCode::None through
// the fallback anyway.
KeyCode KeyFromName(std::string_view name)
{
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
    {
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    }
    return KeyCode::None;
}

// KeyCode::Count and values outside the enum give "None" rather than reading past the table.
std::string_view KeyName(KeyCode key)
{
    auto index = static_cast<size_t>(key);
    return index < std::size(kKeyNames) ? kKeyNames[index] : "None";
}

InputState::InputState()
{
    // Desktop defaults; the settings file may replace them.
    SetAxisBindings({
        {"Horizontal", {KeyCode::D, KeyCode::RightArrow}, {KeyCode::A, KeyCode::LeftArrow}},
        {"Vertical", {KeyCode::W, KeyCode::UpArrow}, {KeyCode::S, KeyCode::DownArrow}},
        {"Jump", {KeyCode::Space}, {}, 1000.0f, 1000.0f, false},
    });
    SetButtonBindings({
        {"Jump", {KeyCode::Space}},
        {"Submit", {KeyCode::Return}},
        {"Cancel", {KeyCode::Escape}},
    });
}

void InputState::SetAxisBindings(std::vector<AxisBinding> axes)
{
    mAxes = std::move(axes);
    for (const AxisBinding& axis : mAxes)
        Axis(axis.name);
}

// Creating the states here matters: UpdateButtons walks mButtonStates, so a bound button without
// an entry would not be updated.
void InputState::SetButtonBindings(std::vector<ButtonBinding> buttons)
{
    mButtons = std::move(buttons);
    for (const ButtonBinding& button : mButtons)
        Button(button.name);
}

// ---- injection ----

void InputState::Queue(Event event, std::string_view name)
{
    // Stored as an offset and length, not a view, because append may move the buffer. Queuing
    // "Jump" and then "Vertical" into an empty buffer gives slices (0, 4) and (4, 8).
    event.nameStart = mEventNames.size();
    event.nameLength = name.size();
    mEventNames.append(name);
    mQueue.push_back(event);
    // The tap runs synchronously, after the event is queued, and gets its own copy of the name,
    // which outlives the clearing of mEventNames.
    if (mTap)
        mTap(InputEvent{event.type, event.key, event.down, std::string(name), event.value, event.held,
                        event.pointer});
}

// Copies the fields as recorded, without the clamping of InjectAnalog, which a recorded analog
// event has already been through. It goes through Queue, so a set tap sees replayed events too.
void InputState::Inject(const InputEvent& recorded)
{
    Event e;
    e.type = recorded.type;
    e.key = recorded.key;
    e.down = recorded.down;
    e.value = recorded.value;
    e.held = recorded.held;
    e.pointer = recorded.pointer;
    Queue(e, recorded.name);
}

// The view is good until mEventNames next changes, so BeginFrame uses it before clearing the
// names.
std::string_view InputState::NameOf(const Event& event) const
{
    return std::string_view(mEventNames).substr(event.nameStart, event.nameLength);
}

void InputState::InjectKey(KeyCode key, bool down)
{
    Event e;
    e.type = Event::Type::Key;
    e.key = key;
    e.down = down;
    Queue(e, {});
}

void InputState::InjectAxisOverride(std::string_view axis, std::optional<float> value)
{
    Event e;
    e.type = Event::Type::AxisOverride;
    e.value = value;
    Queue(e, axis);
}

void InputState::InjectButtonOverride(std::string_view button, std::optional<bool> held)
{
    Event e;
    e.type = Event::Type::ButtonOverride;
    e.held = held;
    Queue(e, button);
}

void InputState::InjectAnalog(std::string_view axis, float value)
{
    Event e;
    e.type = Event::Type::Analog;
    // NaN is tested first because std::clamp would let it through; an input of 1.5 becomes 1.
    e.value = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    Queue(e, axis);
}

void InputState::InjectPointer(int id, Vec2 position, PointerPhase phase)
{
    Event e;
    e.type = Event::Type::Pointer;
    e.pointer = Pointer{id, position, phase};
    Queue(e, {});
}

// Both events are applied in the same BeginFrame. If Escape was up, GetKeyDown and GetKeyUp are
// then both true for that frame while GetKey is false.
void InputState::InjectBack()
{
    InjectKey(KeyCode::Escape, true);
    InjectKey(KeyCode::Escape, false);
}

// Has to run before BeginFrame, which empties the queue. Presses come back in injection order with
// repeats kept; axis, button and analog events stay queued.
std::vector<KeyCode> InputState::TakeKeyPresses()
{
    std::vector<KeyCode> presses;
    for (const Event& e : mQueue)
        if (e.type == Event::Type::Key && e.down) presses.push_back(e.key);
    // The kept events still name their slices of mEventNames, which stays as it is.
    auto dropped = [](const Event& e)
    { return e.type == Event::Type::Key || e.type == Event::Type::Pointer; };
    mQueue.erase(std::remove_if(mQueue.begin(), mQueue.end(), dropped), mQueue.end());
    return presses;
}

// ---- the input phase ----

InputState::AxisState& InputState::Axis(std::string_view name)
{
    // The map is searched by string_view, and a std::string is built only for a new name.
    // References into an unordered_map survive later insertions, so callers may hold on to the
    // result.
    auto found = mAxisStates.find(name);
    if (found != mAxisStates.end()) return found->second;
    return mAxisStates.emplace(std::string(name), AxisState{}).first->second;
}

InputState::ButtonState& InputState::Button(std::string_view name)
{
    auto found = mButtonStates.find(name);
    if (found != mButtonStates.end()) return found->second;
    return mButtonStates.emplace(std::string(name), ButtonState{}).first->second;
}

// Sets edges only on a real change, so a repeated press of a held key does nothing. KeyCode::None
// and out-of-range codes are ignored.
void InputState::ApplyKey(KeyCode key, bool down)
{
    auto index = static_cast<size_t>(key);
    if (index == 0 || index >= mKeys.size()) return;
    KeyState& state = mKeys[index];
    if (down && !state.held)
    {
        state.held = true;
        state.down = true;
    }
    else if (!down && state.held)
    {
        state.held = false;
        state.up = true;
    }
}

void InputState::ApplyPointer(const Pointer& pointer)
{
    auto held = std::find_if(mHeldPointers.begin(), mHeldPointers.end(),
                             [&](const Pointer& p) { return p.id == pointer.id; });
    if (pointer.phase == PointerPhase::Ended)
    {
        Pointer ended = pointer;
        // Read before the erase below invalidates the iterator. BeginFrame resets held pointers to
        // Stationary, so a phase still at Began means the press came in this same frame. An end
        // with no held entry is still reported, with the flag false.
        ended.beganThisFrame = held != mHeldPointers.end() && held->phase == PointerPhase::Began;
        if (held != mHeldPointers.end()) mHeldPointers.erase(held);
        mEndedPointers.push_back(ended);
        return;
    }
    if (held == mHeldPointers.end())
    {
        // A move of a pointer that is not pressed (a hovering mouse) is no touch.
        if (pointer.phase != PointerPhase::Began) return;
        // With 32 pointers held, the next press is refused and its later moves are dropped as not
        // held. The warning is logged once per InputState.
        if (mHeldPointers.size() >= kMaxHeldPointers)
        {
            if (!mWarnedTooManyPointers)
                Log::Warning(fmt::format("Input: more than {} pointers held at once; pointer {} ignored",
                                         kMaxHeldPointers, pointer.id));
            mWarnedTooManyPointers = true;
            return;
        }
        mHeldPointers.push_back(pointer);
        return;
    }
    // A press that also moved within this frame still shows as a press.
    const bool began = held->phase == PointerPhase::Began || pointer.phase == PointerPhase::Began;
    held->position = pointer.position;
    held->phase = began ? PointerPhase::Began : PointerPhase::Moved;
}

void InputState::CollectPointers()
{
    mPointers.assign(mHeldPointers.begin(), mHeldPointers.end());
    mPointers.insert(mPointers.end(), mEndedPointers.begin(), mEndedPointers.end());
    // By id; a finger lifted and pressed again within one frame lists its end first.
    std::sort(mPointers.begin(), mPointers.end(),
              [](const Pointer& a, const Pointer& b)
              {
                  if (a.id != b.id) return a.id < b.id;
                  return a.phase == PointerPhase::Ended && b.phase != PointerPhase::Ended;
              });
}

// Meant to run once per frame: a second call would clear the down and up edges before anyone read
// them.
void InputState::BeginFrame(float unscaledDeltaTime)
{
    for (KeyState& key : mKeys)
    {
        key.down = false;
        key.up = false;
    }
    // Pointers that ended last frame are gone; held ones become stationary until moved.
    mEndedPointers.clear();
    for (Pointer& pointer : mHeldPointers)
        pointer.phase = PointerPhase::Stationary;

    // Applied in injection order, so the last of several overrides for one name wins.
    for (const Event& e : mQueue)
    {
        switch (e.type)
        {
        case Event::Type::Key:
            ApplyKey(e.key, e.down);
            break;
        case Event::Type::AxisOverride:
            Axis(NameOf(e)).override = e.value;
            break;
        case Event::Type::ButtonOverride:
            Button(NameOf(e)).override = e.held;
            break;
        case Event::Type::Analog:
            Axis(NameOf(e)).analog = e.value.value_or(0.0f);
            break;
        case Event::Type::Pointer:
            ApplyPointer(e.pointer);
            break;
        }
    }
    // Events hold offsets into mEventNames, so both are emptied together.
    mQueue.clear();
    mEventNames.clear();
    CollectPointers();
    UpdateAxes(unscaledDeltaTime);
    UpdateButtons();
}

void InputState::UpdateAxes(float unscaledDeltaTime)
{
    for (const AxisBinding& axis : mAxes)
    {
        AxisState& state = Axis(axis.name);
        float keys = 0.0f;
        for (KeyCode key : axis.positive)
            keys += GetKey(key) ? 1.0f : 0.0f;
        for (KeyCode key : axis.negative)
            keys -= GetKey(key) ? 1.0f : 0.0f;
        // D and RightArrow together sum to 2 and clamp to 1; D with A cancels to 0.
        keys = std::clamp(keys, -1.0f, 1.0f);
        // An override skips smoothing. Once it is lifted, the keys ramp on from the overridden
        // value.
        if (state.override)
        {
            state.value = *state.override;
            state.raw = *state.override;
            continue;
        }
        // An analog stick wins when it is pushed further than the keys.
        if (std::fabs(state.analog) > std::fabs(keys))
        {
            // Taken unsmoothed. When the stick returns to 0 with no key held, the value falls at
            // the gravity rate: from 0.6 at 3 per second that takes 0.2 s.
            state.value = state.analog;
            state.raw = state.analog;
            continue;
        }
        state.raw = keys;
        if (keys != 0.0f)
        {
            // With value -0.8, a positive press and a step of 0.3, snapping gives 0.3; without it
            // the result would be -0.5.
            if (axis.snap && state.value != 0.0f && (state.value > 0.0f) != (keys > 0.0f)) state.value = 0.0f;
            state.value = MoveTowardsValue(state.value, keys, axis.sensitivity * unscaledDeltaTime);
        }
        else
        {
            state.value = MoveTowardsValue(state.value, 0.0f, axis.gravity * unscaledDeltaTime);
        }
    }
}

void InputState::UpdateButtons()
{
    // Walks the states rather than the bindings, so a button known only through an override works
    // too. Bindings that share a name are combined: any of their keys holds the button.
    for (auto& [name, state] : mButtonStates)
    {
        bool held = false;
        if (state.override)
        {
            held = *state.override;
        }
        else
        {
            for (const ButtonBinding& binding : mButtons)
            {
                if (binding.name != name) continue;
                for (KeyCode key : binding.keys)
                    held = held || GetKey(key) || GetKeyDown(key);
            }
        }
        // Both edges compare with last frame's held, so held is overwritten last. Because
        // GetKeyDown counts above, a key tapped within one frame gives button down now and button
        // up in the next frame, if nothing else holds it.
        state.down = held && !state.held;
        state.up = !held && state.held;
        state.held = held;
    }
}

// An unknown name reads as 0 and adds no entry to the map.
float InputState::GetAxis(std::string_view axis) const
{
    auto found = mAxisStates.find(axis);
    return found == mAxisStates.end() ? 0.0f : found->second.value;
}

float InputState::GetAxisRaw(std::string_view axis) const
{
    auto found = mAxisStates.find(axis);
    return found == mAxisStates.end() ? 0.0f : found->second.raw;
}

bool InputState::GetKey(KeyCode key) const
{
    auto index = static_cast<size_t>(key);
    return index < mKeys.size() && mKeys[index].held;
}

bool InputState::GetKeyDown(KeyCode key) const
{
    auto index = static_cast<size_t>(key);
    return index < mKeys.size() && mKeys[index].down;
}

bool InputState::GetKeyUp(KeyCode key) const
{
    auto index = static_cast<size_t>(key);
    return index < mKeys.size() && mKeys[index].up;
}

bool InputState::GetButton(std::string_view button) const
{
    auto found = mButtonStates.find(button);
    return found != mButtonStates.end() && found->second.held;
}

bool InputState::GetButtonDown(std::string_view button) const
{
    auto found = mButtonStates.find(button);
    return found != mButtonStates.end() && found->second.down;
}

bool InputState::GetButtonUp(std::string_view button) const
{
    auto found = mButtonStates.find(button);
    return found != mButtonStates.end() && found->second.up;
}

bool InputState::anyKeyDown() const
{
    return std::any_of(mKeys.begin(), mKeys.end(), [](const KeyState& k) { return k.down; });
}

float Input::GetAxis(std::string_view axis)
{
    return CurrentInput().GetAxis(axis);
}
float Input::GetAxisRaw(std::string_view axis)
{
    return CurrentInput().GetAxisRaw(axis);
}
bool Input::GetKey(KeyCode key)
{
    return CurrentInput().GetKey(key);
}
bool Input::GetKeyDown(KeyCode key)
{
    return CurrentInput().GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key)
{
    return CurrentInput().GetKeyUp(key);
}
bool Input::GetButton(std::string_view button)
{
    return CurrentInput().GetButton(button);
}
bool Input::GetButtonDown(std::string_view button)
{
    return CurrentInput().GetButtonDown(button);
}
bool Input::GetButtonUp(std::string_view button)
{
    return CurrentInput().GetButtonUp(button);
}

} // namespace eng
