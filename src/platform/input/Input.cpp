#include "platform/input/Input.h"

#include "platform/engine/Runtime.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{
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

KeyCode KeyFromName(std::string_view name)
{
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
    {
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    }
    return KeyCode::None;
}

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
    axes_ = std::move(axes);
    for (const AxisBinding& axis : axes_)
        axisStates_.try_emplace(axis.name);
}

void InputState::SetButtonBindings(std::vector<ButtonBinding> buttons)
{
    buttons_ = std::move(buttons);
    for (const ButtonBinding& button : buttons_)
        buttonStates_.try_emplace(button.name);
}

void InputState::InjectKey(KeyCode key, bool down)
{
    Event e;
    e.type = Event::Type::Key;
    e.key = key;
    e.down = down;
    queue_.push_back(std::move(e));
}

void InputState::InjectAxisOverride(std::string_view axis, std::optional<float> value)
{
    Event e;
    e.type = Event::Type::AxisOverride;
    e.name = std::string(axis);
    e.value = value;
    queue_.push_back(std::move(e));
}

void InputState::InjectButtonOverride(std::string_view button, std::optional<bool> held)
{
    Event e;
    e.type = Event::Type::ButtonOverride;
    e.name = std::string(button);
    e.held = held;
    queue_.push_back(std::move(e));
}

void InputState::InjectAnalog(std::string_view axis, float value)
{
    Event e;
    e.type = Event::Type::Analog;
    e.name = std::string(axis);
    e.value = std::clamp(value, -1.0f, 1.0f);
    queue_.push_back(std::move(e));
}

void InputState::InjectPointer(int id, Vec2 position, PointerPhase phase)
{
    Event e;
    e.type = Event::Type::Pointer;
    e.pointer = Pointer{id, position, phase};
    queue_.push_back(std::move(e));
}

void InputState::InjectBack()
{
    InjectKey(KeyCode::Escape, true);
    InjectKey(KeyCode::Escape, false);
}

std::vector<KeyCode> InputState::TakeKeyPresses()
{
    std::vector<KeyCode> presses;
    std::vector<Event> kept;
    for (Event& e : queue_)
    {
        if (e.type == Event::Type::Key)
        {
            if (e.down) presses.push_back(e.key);
        }
        else if (e.type != Event::Type::Pointer)
        {
            kept.push_back(std::move(e));
        }
    }
    queue_.swap(kept);
    return presses;
}

void InputState::ApplyKey(KeyCode key, bool down)
{
    auto index = static_cast<size_t>(key);
    if (index == 0 || index >= keys_.size()) return;
    KeyState& state = keys_[index];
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

void InputState::BeginFrame(float unscaledDeltaTime)
{
    for (KeyState& key : keys_)
    {
        key.down = false;
        key.up = false;
    }
    // Pointers that ended last frame are gone; held ones become stationary until moved.
    pointers_.clear();
    for (auto& [id, pointer] : heldPointers_)
    {
        pointer.phase = PointerPhase::Stationary;
    }

    std::vector<Event> queue;
    queue.swap(queue_);
    std::vector<Pointer> ended;
    for (Event& e : queue)
    {
        switch (e.type)
        {
        case Event::Type::Key:
            ApplyKey(e.key, e.down);
            break;
        case Event::Type::AxisOverride:
            axisStates_[e.name].override = e.value;
            break;
        case Event::Type::ButtonOverride:
            buttonStates_[e.name].override = e.held;
            break;
        case Event::Type::Analog:
            axisStates_[e.name].analog = e.value.value_or(0.0f);
            break;
        case Event::Type::Pointer:
            if (e.pointer.phase == PointerPhase::Ended)
            {
                heldPointers_.erase(e.pointer.id);
                ended.push_back(e.pointer);
            }
            else
            {
                auto found = heldPointers_.find(e.pointer.id);
                if (found == heldPointers_.end())
                {
                    // A move of a pointer that is not pressed (a hovering mouse) is no touch.
                    if (e.pointer.phase == PointerPhase::Began)
                        heldPointers_.emplace(e.pointer.id, e.pointer);
                }
                else
                {
                    // A press that also moved within this frame still shows as a press.
                    Pointer& held = found->second;
                    bool beganThisFrame = held.phase == PointerPhase::Began;
                    held.position = e.pointer.position;
                    held.phase = (beganThisFrame || e.pointer.phase == PointerPhase::Began) ? PointerPhase::Began
                                                                                           : PointerPhase::Moved;
                }
            }
            break;
        }
    }
    for (auto& [id, pointer] : heldPointers_)
        pointers_.push_back(pointer);
    for (const Pointer& pointer : ended)
        pointers_.push_back(pointer);
    std::sort(pointers_.begin(), pointers_.end(),
              [](const Pointer& a, const Pointer& b) { return a.id < b.id; });

    for (const AxisBinding& axis : axes_)
    {
        AxisState& state = axisStates_[axis.name];
        float keys = 0.0f;
        for (KeyCode key : axis.positive)
            keys += GetKey(key) ? 1.0f : 0.0f;
        for (KeyCode key : axis.negative)
            keys -= GetKey(key) ? 1.0f : 0.0f;
        keys = std::clamp(keys, -1.0f, 1.0f);
        if (state.override)
        {
            state.value = *state.override;
            state.raw = *state.override;
            continue;
        }
        // An analog stick wins when it is pushed further than the keys.
        if (std::fabs(state.analog) > std::fabs(keys))
        {
            state.value = state.analog;
            state.raw = state.analog;
            continue;
        }
        state.raw = keys;
        if (keys != 0.0f)
        {
            if (axis.snap && state.value != 0.0f && (state.value > 0.0f) != (keys > 0.0f)) state.value = 0.0f;
            state.value = MoveTowardsValue(state.value, keys, axis.sensitivity * unscaledDeltaTime);
        }
        else
        {
            state.value = MoveTowardsValue(state.value, 0.0f, axis.gravity * unscaledDeltaTime);
        }
    }
    UpdateButtons();
}

void InputState::UpdateButtons()
{
    for (auto& [name, state] : buttonStates_)
    {
        bool held = false;
        if (state.override)
        {
            held = *state.override;
        }
        else
        {
            for (const ButtonBinding& binding : buttons_)
            {
                if (binding.name != name) continue;
                for (KeyCode key : binding.keys)
                    held = held || GetKey(key) || GetKeyDown(key);
            }
        }
        state.down = held && !state.held;
        state.up = !held && state.held;
        state.held = held;
    }
}

float InputState::GetAxis(std::string_view axis) const
{
    auto found = axisStates_.find(std::string(axis));
    return found == axisStates_.end() ? 0.0f : found->second.value;
}

float InputState::GetAxisRaw(std::string_view axis) const
{
    auto found = axisStates_.find(std::string(axis));
    return found == axisStates_.end() ? 0.0f : found->second.raw;
}

bool InputState::GetKey(KeyCode key) const
{
    auto index = static_cast<size_t>(key);
    return index < keys_.size() && keys_[index].held;
}

bool InputState::GetKeyDown(KeyCode key) const
{
    auto index = static_cast<size_t>(key);
    return index < keys_.size() && keys_[index].down;
}

bool InputState::GetKeyUp(KeyCode key) const
{
    auto index = static_cast<size_t>(key);
    return index < keys_.size() && keys_[index].up;
}

bool InputState::GetButton(std::string_view button) const
{
    auto found = buttonStates_.find(std::string(button));
    return found != buttonStates_.end() && found->second.held;
}

bool InputState::GetButtonDown(std::string_view button) const
{
    auto found = buttonStates_.find(std::string(button));
    return found != buttonStates_.end() && found->second.down;
}

bool InputState::GetButtonUp(std::string_view button) const
{
    auto found = buttonStates_.find(std::string(button));
    return found != buttonStates_.end() && found->second.up;
}

bool InputState::anyKeyDown() const
{
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.down; });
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
