#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SpriteFactory.h"
#include "platform/render/SpriteTable.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng
{

class Runtime;
class Window;
class RenderDevice;
class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;

// The renderer of one run (runtime.Service<RenderSystem>()). It owns the device: the GL device on
// the app's window once AttachWindow is called, a GL device on a hidden headless context after
// RequireGl (screenshots), and otherwise the null device, which keeps the same state. Each frame's
// render hook builds the frame from the live components (the main camera and its motion blur, the
// sun, the nearest point lights, every enabled renderer with a mesh, the particles, ambient and
// fog) plus the 2D draw list and the toast on screen, and hands it to the device. The 2D list
// comes from the layers above: the renderer knows no UI, it calls the draw-list sources those
// layers register (the UI's canvases) and then the overlay drawers of the run (ads).
//
// Without an attached window nobody sees the loop's frames, so they are neither built nor drawn:
// only the frames RenderNow asks for (screenshots) are, from the live state at that moment.
//
// Components register themselves while enabled, so a frame walks only what draws. Meshes and
// named textures upload lazily, and again after a change of device.
class RenderSystem final : public EngineSystem
{
public:
    explicit RenderSystem(Runtime& runtime);
    ~RenderSystem() override;

    // After the UI and every other system, so the frame sees the final state.
    int Order() const override { return 1000; }
    void OnRender() override;
    // A full-screen overlay holds the game: the scene stands still but the window keeps drawing.
    void OnBlockedFrame(float unscaledDeltaTime) override;

    // Renders on the window's GL context from now on, presenting and swapping each frame. The
    // window must outlive the system or be detached first. False (logged) when no GL device can
    // be made on it; the current device is kept then.
    bool AttachWindow(Window& window);
    // Drops the window's GL device (back to the null device).
    void DetachWindow();
    // Makes sure the device is a GL one, creating a hidden headless context when no window is
    // attached. False (logged once) when this machine cannot make one; the null device stays.
    bool RequireGl();
    bool isGl() const;
    RenderDevice& device();
    // The device's lease for Mesh::Upload; replaced whenever the device changes.
    const std::shared_ptr<DeviceLease>& lease();

    // Fills `frame` from the live components and the 2D sources (clears it first, keeps its storage).
    void BuildFrame(RenderFrame& frame);
    // Builds and renders a frame at once (the screenshot command uses it between frames).
    void RenderNow();
    const RenderFrame& lastFrame() const { return mFrame; }
    // Frames drawn into pixels by a GL device since the run started (the null device draws none).
    uint64_t framesDrawn() const { return mFramesDrawn; }

    // Textures by name for materials, particles and UI sprites; uploaded on first use.
    void RegisterTexture(std::string name, Image image, TextureOptions options = {});
    TextureHandle FindTexture(std::string_view name);
    // A texture cameras draw into (Camera::SetTargetTexture) and materials show, by name; sizes
    // outside 1..2048 are refused (logged) and the name then draws plain colour.
    void RegisterRenderTexture(std::string name, int width, int height);
    // A UI sprite: its texture under the sprite's name plus an entry in the sprite table.
    void RegisterSprite(const SpriteImage& sprite);
    // The sprite table the UI draws from; the standard generated sprites are always in it.
    const SpriteTable& sprites();

    RenderSettingsState& settings() { return mSettings; }

    // Component registration (the components call these from OnEnable / OnDisable).
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddRenderer(MeshRenderer* renderer);
    void RemoveRenderer(MeshRenderer* renderer);
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    void AddParticleSystem(ParticleSystem* system);
    void RemoveParticleSystem(ParticleSystem* system);
    size_t rendererCount() const { return mRenderers.size(); }
    size_t lightCount() const { return mLights.size(); }

    // The live enabled camera tagged "MainCamera", else the first one enabled.
    Camera* MainCamera() const;

    // Where the frame's toasts come from. By default the device layer's toast service (when the
    // run has one) shows its current text; a replacement fills the list itself.
    using ToastSource = std::function<void(std::vector<ToastDesc>&)>;
    void SetToastSource(ToastSource source) { mToastSource = std::move(source); }
    // Draws over the UI in window pixels (ad banners and full-screen ads on the desktop); runs
    // after the canvases and before the toasts, also while a full-screen ad holds the game.
    using OverlayDrawer = std::function<void(UiDrawList& ui, int width, int height)>;
    void AddOverlayDrawer(OverlayDrawer drawer) { mOverlayDrawers.push_back(std::move(drawer)); }

    // A layer above the renderer that fills the bottom of every frame's 2D list (the UI's
    // canvases). Sources are registered once for the program, from the layer's own static
    // registration, and run in ascending `order`, before the overlay drawers; a source finds
    // its own state in the runtime and adds nothing when the run has none.
    using DrawListSource = void (*)(Runtime& runtime, const SpriteTable& sprites, UiDrawList& out);
    static bool RegisterDrawListSource(int order, DrawListSource source);

private:
    struct TextureEntry
    {
        Image image;
        TextureOptions options;
        TextureHandle handle; // on the current device; none until first use
        bool refused = false; // unknown name or refused by the device; not tried again until set
        int renderWidth = 0;  // a render texture when non-zero: `image` is unused
        int renderHeight = 0;
        bool warnedAsTarget = false; // a camera was told it cannot draw into this plain texture
    };
    // Finds by string_view without building a std::string per lookup.
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    struct SpriteEntry
    {
        Vec2 size{0.0f};
        Vec4 border{0.0f};
    };

    void UseDevice(std::unique_ptr<RenderDevice> device, Window* window, std::unique_ptr<Window> hidden);
    // The render hook of the frame loop: builds and draws on a window, else does nothing.
    void RenderLoopFrame();
    bool DrawsLoopFrames() const;
    void SyncSize();
    void RefreshSprites();
    void AddSun(RenderFrame& frame, const Vec3& cameraPosition);
    void AddPointLights(RenderFrame& frame, const Vec3& cameraPosition);
    void AddCameraViews(RenderFrame& frame, const Camera* main);
    static void FillCameraDesc(const Camera& camera, CameraDesc& desc);
    void AddItems(RenderFrame& frame);
    void AddParticles(RenderFrame& frame);
    void AddDrawListSources(RenderFrame& frame);
    void AddToasts(RenderFrame& frame);

    Runtime& mRuntime;
    std::unique_ptr<RenderDevice> mDevice;
    std::shared_ptr<DeviceLease> mLease;
    Window* mWindow = nullptr;             // the window the GL device draws on (owned or attached)
    std::unique_ptr<Window> mHiddenWindow; // the headless context of RequireGl
    bool mAttached = false;                // mWindow is the app's window
    bool mGlFailed = false;                // RequireGl already failed once
    uint64_t mFramesDrawn = 0;
    bool mFrameSkipped = false; // a loop frame went undrawn since the last drawn one

    RenderSettingsState mSettings;
    RenderFrame mFrame;

    std::vector<Camera*> mCameras; // in the order enabled
    std::vector<MeshRenderer*> mRenderers;
    std::vector<Light*> mLights;
    std::vector<ParticleSystem*> mParticleSystems;

    std::unordered_map<std::string, TextureEntry, NameHash, std::equal_to<>> mTextures;
    std::unordered_map<std::string, SpriteEntry> mSpriteInfo;
    SpriteTable mSprites;
    bool mSpritesStale = true;

    ToastSource mToastSource;
    std::vector<OverlayDrawer> mOverlayDrawers;
    std::vector<std::pair<float, size_t>> mLightOrder; // scratch: distance², index
};

} // namespace eng
