#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

#include <array>

namespace eng
{

class RenderSystem;

enum class LightType
{
    Directional, // parallel light along the object's forward axis (the sun)
    Point,       // from the object's position, fading to nothing at `range`
};

template <>
struct EnumNames<LightType>
{
    static constexpr std::array<const char*, 2> names = {"Directional", "Point"};
};

// A light source. The brightest enabled directional light is the scene's sun; point lights are
// used up to the device's limit, the ones nearest the camera first.
class Light final : public Behaviour
{
public:
    LightType type() const { return mType; }
    void SetType(LightType type) { mType = type; }
    const Color& color() const { return mColor; }
    void SetColor(const Color& color) { mColor = color; }
    float intensity() const { return mIntensity; } // 0..8 typical; stored as set
    void SetIntensity(float intensity) { mIntensity = intensity; }
    float range() const { return mRange; } // metres, point lights
    void SetRange(float range) { mRange = range; }
    bool shadows() const { return mShadows; } // directional only, at quality levels with shadows
    void SetShadows(bool shadows) { mShadows = shadows; }
    float shadowStrength() const { return mShadowStrength; } // 0..1
    void SetShadowStrength(float strength) { mShadowStrength = strength; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Bind(Binder<Light>& b);

private:
    LightType mType = LightType::Point;
    Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mIntensity = 1.0f;
    float mRange = 10.0f;
    bool mShadows = true;
    float mShadowStrength = 0.7f;
    RenderSystem* mSystem = nullptr;
};

} // namespace eng
