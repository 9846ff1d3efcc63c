#pragma once

#include "platform/math/Types.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng
{

enum class KeyCode
{
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    PageUp,
    PageDown,
    Home,
    End,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count,
};

// "LeftShift", "PageUp", "A", "Alpha1", "Escape", ...; KeyCode::None when unknown.
KeyCode KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

// A virtual axis fed by keys (smoothed toward the pressed value) and by a device's analog value.
struct AxisBinding
{
    std::string name;
    std::vector<KeyCode> positive;
    std::vector<KeyCode> negative;
    float gravity = 3.0f;     // units per second back toward 0 when no key is held
    float sensitivity = 3.0f; // units per second toward the pressed value
    bool snap = true;         // pressing the opposite way starts from 0
};

struct ButtonBinding
{
    std::string name;
    std::vector<KeyCode> keys;
};

enum class PointerPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
};

struct Pointer
{
    int id = 0;
    Vec2 position{0.0f}; // pixels from the bottom-left of the screen
    PointerPhase phase = PointerPhase::Began;
    // On an ended pointer: it also went down within this frame (a tap too quick for two frames).
    // An end whose press came before this frame's screen existed has this false.
    bool beganThisFrame = false;
};

enum class InputEventType
{
    Key,
    AxisOverride,
    ButtonOverride,
    Analog,
    Pointer,
};

// One injected event in a self-contained form, for a recorder that captures what devices and
// the driver inject and plays it back later through Inject.
struct InputEvent
{
    InputEventType type = InputEventType::Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    std::string name; // the axis or button
    std::optional<float> value;
    std::optional<bool> held;
    Pointer pointer;
};

// The input state of the engine core. Devices and the automation driver feed it through the
// Inject calls; what is injected shows in the next frame's input phase (BeginFrame). The queue,
// the names it carries and the pointer lists keep their storage from frame to frame, so a steady
// stream of events allocates nothing once the first frames have sized them.
class InputState
{
public:
    InputState();

    void SetAxisBindings(std::vector<AxisBinding> axes);
    void SetButtonBindings(std::vector<ButtonBinding> buttons);
    const std::vector<AxisBinding>& axisBindings() const { return mAxes; }

    // Injection (queued).
    void InjectKey(KeyCode key, bool down);
    // Forces an axis to a value; nullopt hands it back to the devices.
    void InjectAxisOverride(std::string_view axis, std::optional<float> value);
    // Holds or releases a named button regardless of its keys; nullopt hands it back.
    void InjectButtonOverride(std::string_view button, std::optional<bool> held);
    // A device's analog value for an axis (a gamepad stick), -1..1.
    void InjectAnalog(std::string_view axis, float value);
    void InjectPointer(int id, Vec2 position, PointerPhase phase);
    // The device back key (Escape on the desktop): a press and release within one frame.
    void InjectBack();
    // Queues a recorded event as its own Inject call did.
    void Inject(const InputEvent& event);
    // Sees every event as it is queued (a replay recorder); empty: none.
    void SetInjectionTap(std::function<void(const InputEvent&)> tap) { mTap = std::move(tap); }

    // For a full-screen overlay that holds the game: takes the queued key presses and drops the
    // queued key and pointer events, so nothing pressed over the overlay reaches the game.
    std::vector<KeyCode> TakeKeyPresses();

    // Input phase: applies the queue, advances smoothing.
    void BeginFrame(float unscaledDeltaTime);

    // Queries.
    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const;
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    bool backKeyDown() const { return GetKeyDown(KeyCode::Escape); }
    // Pointers this frame (began, moved/stationary while held, ended), by id.
    const std::vector<Pointer>& pointers() const { return mPointers; }
    bool anyKeyDown() const;

private:
    struct KeyState
    {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct AxisState
    {
        float value = 0.0f;
        float raw = 0.0f;
        float analog = 0.0f;
        std::optional<float> override;
    };
    struct ButtonState
    {
        bool held = false;
        bool down = false;
        bool up = false;
        std::optional<bool> override;
    };
    struct Event
    {
        using Type = InputEventType;
        Type type = Type::Key;
        KeyCode key = KeyCode::None;
        bool down = false;
        size_t nameStart = 0; // the axis or button name: a slice of mEventNames
        size_t nameLength = 0;
        std::optional<float> value;
        std::optional<bool> held;
        Pointer pointer;
    };
    // Finds by string_view without building a std::string per lookup.
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // Ten fingers on a phone; more held pointers are refused rather than searched every frame.
    static constexpr size_t kMaxHeldPointers = 32;
    template <typename State>
    using NamedStates = std::unordered_map<std::string, State, NameHash, std::equal_to<>>;

    void Queue(Event event, std::string_view name);
    std::string_view NameOf(const Event& event) const;
    AxisState& Axis(std::string_view name);
    ButtonState& Button(std::string_view name);
    void ApplyKey(KeyCode key, bool down);
    void ApplyPointer(const Pointer& pointer);
    void CollectPointers();
    void UpdateAxes(float unscaledDeltaTime);
    void UpdateButtons();

    std::vector<AxisBinding> mAxes;
    std::vector<ButtonBinding> mButtons;
    std::array<KeyState, static_cast<size_t>(KeyCode::Count)> mKeys{};
    NamedStates<AxisState> mAxisStates;
    NamedStates<ButtonState> mButtonStates;
    std::vector<Event> mQueue;
    std::string mEventNames;             // the names of the queued events, end to end
    std::vector<Pointer> mPointers;      // this frame's, sorted by id
    std::vector<Pointer> mHeldPointers;  // pressed and not yet lifted, a handful at most
    std::vector<Pointer> mEndedPointers; // lifted this frame
    bool mWarnedTooManyPointers = false;
    std::function<void(const InputEvent&)> mTap;
};

// Static access for scripts.
class Input
{
public:
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetButton(std::string_view button);
    static bool GetButtonDown(std::string_view button);
    static bool GetButtonUp(std::string_view button);
};

} // namespace eng
