#pragma once

#include "platform/math/Types.h"
#include "platform/render/RenderTypes.h"

#include <string>
#include <variant>
#include <vector>

namespace eng
{

// Everything one frame draws, as plain data the components above fill in. Angles in degrees,
// distances in metres, UI in window pixels from the bottom-left corner (y up).

struct CameraDesc
{
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // identity looks along +Z
    float fieldOfView = 60.0f;             // vertical, degrees
    float nearClip = 0.3f;                 // metres
    float farClip = 1000.0f;               // metres
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f}; // normalised, from the bottom-left
    float depth = -1.0f;                   // screen views draw in ascending depth, later on top
    TextureHandle target; // a render texture to draw into (viewport ignored); none draws on screen
};

struct DirectionalLightDesc
{
    bool enabled = true;
    Vec3 direction{0.3f, -1.0f, 0.5f}; // the way the light travels (need not be unit length)
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    bool castShadows = true;     // shadows appear only at quality levels that have them
    float shadowStrength = 0.7f; // 0 = no darkening, 1 = shadowed areas get ambient only
};

enum class FogMode
{
    Linear,             // fully fogged at `end`, clear before `start`
    Exponential,        // exp(-density * distance)
    ExponentialSquared, // exp(-(density * distance)^2)
};

struct FogDesc
{
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    float start = 0.0f;    // metres from the camera
    float end = 300.0f;    // metres from the camera
    float density = 0.01f; // per metre, exponential modes
};

// A sky drawn behind everything: the zenith colour fading into a haze at the horizon (the fog
// colour when fog is on), brighter toward the sun, with the sun's disc and glow. Only pixels no
// item covers are shaded.
struct SkyDesc
{
    bool enabled = false;
    Color zenith{0.26f, 0.45f, 0.78f, 1.0f};
    Color haze{0.62f, 0.74f, 0.86f, 1.0f}; // used when fog is off
    float sunDiscDegrees = 1.5f;           // angular radius of the disc
};

struct PointLightDesc
{
    Vec3 position{0.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f; // metres; no light at or beyond it
};

struct MaterialDesc
{
    Color color{1.0f, 1.0f, 1.0f, 1.0f}; // multiplies texture and vertex colour; alpha for transparent
    TextureHandle texture;               // none samples as white
    Vec2 textureScale{1.0f, 1.0f};
    Vec2 textureOffset{0.0f, 0.0f};
    bool useVertexColors = false;
    Color emissive{0.0f, 0.0f, 0.0f, 1.0f}; // added after lighting
    bool unlit = false;                     // colour as is, no lights (fog still applies)
    bool transparent = false;               // alpha blended, drawn after opaque, back to front
};

struct DrawItem
{
    MeshHandle mesh;
    MaterialDesc material;
    Mat4 model{1.0f};
    bool castShadows = true;
    bool receiveShadows = true;
    // World-space box around the mesh; views and the shadow map skip items wholly outside them.
    // Without bounds an item is never culled.
    bool hasBounds = false;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
};

struct ParticleDesc
{
    Vec3 position{0.0f};
    float size = 1.0f;     // metres, full width of the billboard
    float rotation = 0.0f; // degrees about the view axis, counter-clockwise on screen
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    TextureHandle texture; // none draws a soft round dot
    bool additive = false;
};

struct ImageEffectsDesc
{
    bool motionBlur = false;
    float motionBlurAmount = 0.6f; // 0..0.95: share of the previous frame kept in each new one
    bool restartHistory = false;   // the previous drawn frame is not this one's predecessor
};

// ---- UI draw list ----

enum class UiFillMethod
{
    None,
    Horizontal, // origin 0 = from the left, 1 = from the right
    Vertical,   // origin 0 = from the bottom, 1 = from the top
    Radial360,  // origin 0 = from the bottom, 1 right, 2 top, 3 left; clockwise unless told
};

struct UiQuad
{
    Rect rect{0.0f, 0.0f, 0.0f, 0.0f}; // pixels, from the bottom-left
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    TextureHandle texture;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f}; // part of the texture shown
    float rotation = 0.0f;           // degrees, counter-clockwise on screen
    Vec2 pivot{0.0f, 0.0f};          // pixels, the point the rotation turns about
    bool clip = false;
    Rect clipRect{0.0f, 0.0f, 0.0f, 0.0f}; // pixels; nothing outside it is drawn when `clip`
    // Nine-slice: borders of the texture (left, bottom, right, top) in texels that keep their
    // size; `sliceScale` converts texels to pixels. All zero draws a plain stretched quad.
    Vec4 sliceBorder{0.0f};
    Vec2 textureSize{0.0f}; // texels of the whole texture (the atlas for a packed sprite), for nine-slicing
    float sliceScale = 1.0f;
    UiFillMethod fillMethod = UiFillMethod::None;
    int fillOrigin = 0;
    float fillAmount = 1.0f; // 0..1
    bool fillClockwise = true;
};

enum class TextAlignH
{
    Left,
    Center,
    Right,
};

enum class TextAlignV
{
    Top,
    Middle,
    Bottom,
};

struct UiText
{
    std::string text; // UTF-8; '\n' starts a new line
    FontHandle font;
    float fontSize = 32.0f; // pixels from one line's ascent to descent
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Rect rect{0.0f, 0.0f, 0.0f, 0.0f}; // pixels, the box the text is aligned in
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wrap = true;              // break lines at spaces to fit the rect's width
    bool truncateVertical = false; // drop lines that do not fit the rect's height
    bool bestFit = false;          // shrink (down to minFontSize) until the text fits the rect
    float minFontSize = 10.0f;
    float lineSpacing = 1.0f; // multiple of the font's line height
    float rotation = 0.0f;    // degrees, counter-clockwise, about `pivot`
    Vec2 pivot{0.0f, 0.0f};
    bool clip = false;
    Rect clipRect{0.0f, 0.0f, 0.0f, 0.0f};
};

using UiElement = std::variant<UiQuad, UiText>;

struct UiDrawList
{
    std::vector<UiElement> elements; // painter's order: later ones on top

    void Clear() { elements.clear(); }
    void Add(const UiQuad& quad) { elements.emplace_back(quad); }
    void Add(const UiText& text) { elements.emplace_back(text); }
};

struct ToastDesc
{
    std::string text;
    float alpha = 1.0f; // for fading in and out
};

struct RenderFrame
{
    bool hasCamera = true; // without a camera only the clear colour and the UI are drawn
    CameraDesc camera;     // the main camera
    // The other enabled cameras, in ascending depth: render-texture views draw first, then the
    // screen views in depth order with the main camera among them.
    std::vector<CameraDesc> views;
    DirectionalLightDesc sun;
    Color ambient{0.35f, 0.35f, 0.40f, 1.0f};
    FogDesc fog;
    SkyDesc sky;
    std::vector<PointLightDesc> pointLights; // the first kMaxPointLights are used
    std::vector<DrawItem> items;
    std::vector<ParticleDesc> particles;
    ImageEffectsDesc effects;
    UiDrawList ui;
    std::vector<ToastDesc> toasts; // drawn over everything, newest at the bottom

    static constexpr size_t kMaxPointLights = 8;

    // Empties every list but keeps their storage, so a frame can be refilled without allocating.
    void Clear()
    {
        views.clear();
        pointLights.clear();
        items.clear();
        particles.clear();
        ui.Clear();
        toasts.clear();
    }
};

} // namespace eng
