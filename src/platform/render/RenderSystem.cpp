/*
 * Turns the live components of a run into a RenderFrame and hands it to the current render device.
 * Components add themselves to lists, BuildFrame walks those lists and resolves texture names and
 * meshes to handles, and RenderNow syncs size and quality before drawing. UseDevice is the single
 * place where the device changes: it replaces the lease and forgets texture handles, so resources
 * upload again on next use. Images and sprite details are kept here for that reason. GL work needs
 * the right context current, so the order of MakeCurrent, creation and destruction matters
 * throughout.
 */
#include "platform/render/RenderSystem.h"

#include "platform/device/Toast.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderDevice.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Window.h"

#include <fmt/format.h>

#include <algorithm>

namespace eng
{

namespace
{
constexpr float kToastFadeIn = 0.15f;  // seconds
constexpr float kToastFadeOut = 0.25f; // seconds

// For lists whose order has meaning: MainCamera falls back to the front camera, and AddSun keeps
// the earlier of two equally bright lights.
template <typename T>
void RemoveKeepingOrder(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// Fills the gap with the last item instead of shifting the rest, which loses the order: removing b
// from a, b, c, d leaves a, d, c. Use it only where order does not matter.
template <typename T>
void RemoveSwapping(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// Adding an item twice keeps one entry, so a single removal is enough to leave no stale pointer
// behind.
template <typename T>
void AddOnce(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The world box around a mesh's own box under the item's model matrix.
void SetWorldBounds(const MeshBounds& local, DrawItem& item)
{
    // The w of 1 applies the matrix's translation to the centre; the mat3 below drops it, because
    // the axes need only rotation and scale.
    const Vec3 centre = Vec3(item.model * Vec4(local.center, 1.0f));
    const glm::mat3 axes(item.model);
    const Vec3 half = local.size * 0.5f;
    // Sums how far each local axis reaches along the world axes, ignoring sign, which gives the
    // half size of the upright box around the turned one. A half size of (1, 2, 3) turned 90
    // degrees about z becomes (2, 1, 3).
    const Vec3 extent = glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
    item.hasBounds = true;
    item.boundsMin = centre - extent;
    item.boundsMax = centre + extent;
}

struct OrderedSource
{
    int order = 0;
    RenderSystem::DrawListSource source = nullptr;
};

// Filled by static registrations before main, read by every frame afterwards.
std::vector<OrderedSource>& DrawListSources()
{
    // A function-local static is built on first call, so a registration running in another file's
    // static initialisation finds the vector ready whatever the initialisation order.
    static std::vector<OrderedSource> sources;
    return sources;
}
} // namespace

bool RenderSystem::RegisterDrawListSource(int order, DrawListSource source)
{
    std::vector<OrderedSource>& sources = DrawListSources();
    // The list stays sorted by inserting after entries of equal order: with 0, 10, 20 present, a
    // new 10 lands between the old 10 and 20. Sources of equal order therefore run in the order
    // they were registered.
    auto at = std::upper_bound(sources.begin(), sources.end(), order,
                               [](int o, const OrderedSource& entry) { return o < entry.order; });
    sources.insert(at, OrderedSource{order, source});
    // The constant result lets a static bool's initialiser make the call.
    return true;
}

RenderSystem::RenderSystem(Runtime& runtime) : mRuntime(runtime)
{
    // This only stores images and sizes; no device is created yet. The textures upload when the
    // sprite table is first refreshed.
    for (const SpriteImage& sprite : SpriteFactory::StandardSet())
        RegisterSprite(sprite);
}

RenderSystem::~RenderSystem()
{
    // A GL device frees its objects on its own context, which must still exist.
    if (mDevice && mWindow != nullptr) mWindow->MakeCurrent();
    // The explicit order is needed. The lease goes first so that meshes see it expire, then the
    // device while its context still exists, then the hidden window. Left to member destruction,
    // mHiddenWindow would go before mDevice, since it is declared later.
    mLease.reset();
    mDevice.reset();
    mHiddenWindow.reset();
}

// ---- device ----

void RenderSystem::UseDevice(std::unique_ptr<RenderDevice> next, Window* window,
                             std::unique_ptr<Window> hidden)
{
    // The old device and its hidden window move into locals so that they outlive the bookkeeping
    // below and can be torn down in a fixed order: device first, then the window holding its
    // context.
    std::unique_ptr<RenderDevice> old = std::move(mDevice);
    std::unique_ptr<Window> oldHidden = std::move(mHiddenWindow);
    Window* oldWindow = mWindow;
    // Meshes hold the lease weakly: replacing it tells them their handles are gone.
    mLease = std::make_shared<DeviceLease>(DeviceLease{next.get()});
    // These handles belong to the old device, so they are forgotten rather than destroyed one by
    // one. FindTexture makes them again from the stored image or render size.
    for (auto& [name, entry] : mTextures)
        entry.handle = {};
    mSpritesStale = true;
    if (old)
    {
        // The caller may have made the new window current to create the next device, so the old
        // context has to come back before the old device frees its objects.
        if (oldWindow != nullptr) oldWindow->MakeCurrent();
        old.reset();
    }
    oldHidden.reset();
    mDevice = std::move(next);
    mWindow = window;
    mHiddenWindow = std::move(hidden);
    // Switches back to the new context after the old device's teardown; the device calls below and
    // later drawing rely on it.
    if (mWindow != nullptr) mWindow->MakeCurrent();
    if (mWindow != nullptr)
    {
        Log::Info("RenderSystem: OpenGL context: " + mWindow->ContextDescription());
        QualitySettings::UseSoftwareDefault(mWindow->ContextDescription());
    }
    // Level 0's own scale is the fallback when the run's settings have no
    // /render/lowResolutionScale entry.
    const float lowScale = QualitySettings::ForLevel(0).resolutionScale;
    mDevice->SetLowResolutionScale(mRuntime.settings().GetFloat("/render/lowResolutionScale", lowScale));
    mDevice->SetQualityLevel(QualitySettings::GetQualityLevel());
    if (mWindow != nullptr)
        Log::Info(fmt::format("RenderSystem: quality {} draws the scene at {:.2f} of the window",
                              mDevice->QualityLevel(), mDevice->Quality().resolutionScale));
}

// Creates a null device of the screen's size on first use, so callers always get a device.
// AttachWindow and RequireGl may replace it later, so a reference should not be kept across those
// calls.
RenderDevice& RenderSystem::device()
{
    if (!mDevice)
    {
        ScreenState& screen = mRuntime.Service<ScreenState>();
        UseDevice(std::make_unique<NullRenderDevice>(screen.width(), screen.height()), nullptr, nullptr);
    }
    return *mDevice;
}

const std::shared_ptr<DeviceLease>& RenderSystem::lease()
{
    // Called for its side effect: the first device brings the first lease with it, so the pointer
    // returned is not empty.
    device();
    return mLease;
}

bool RenderSystem::isGl() const
{
    // Unlike device(), this creates nothing; with no device yet the answer is false.
    return mDevice && std::string_view(mDevice->BackendName()) == "gl";
}

bool RenderSystem::AttachWindow(Window& window)
{
    // The GL device is created on whichever context is current, so the window's must be made
    // current first.
    window.MakeCurrent();
    std::unique_ptr<GLRenderDevice> gl = GLRenderDevice::Create(window.Width(), window.Height());
    if (!gl)
    {
        Log::Error("RenderSystem: no OpenGL renderer on the window; drawing nothing visible");
        // The failed attempt left the new window current. The kept device still draws on the old
        // one, so its context is restored.
        if (mWindow != nullptr) mWindow->MakeCurrent();
        return false;
    }
    gl->SetPresentToWindow(!window.IsHeadless());
    // No hidden window is passed, so a headless context left from RequireGl is released in the
    // switch, after the device that used it.
    UseDevice(std::move(gl), &window, nullptr);
    mAttached = true;
    mRuntime.Service<ScreenState>().SetResolution(window.Width(), window.Height());
    return true;
}

void RenderSystem::DetachWindow()
{
    // Only an attached window is dropped. A hidden context made by RequireGl stays in use, and a
    // second call does nothing.
    if (!mAttached) return;
    mAttached = false;
    ScreenState& screen = mRuntime.Service<ScreenState>();
    UseDevice(std::make_unique<NullRenderDevice>(screen.width(), screen.height()), nullptr, nullptr);
}

bool RenderSystem::RequireGl()
{
    if (isGl()) return true;
    // A failure is remembered for the life of this system, so repeated requests neither retry nor
    // log again. A later AttachWindow can still succeed, and then the isGl check above answers
    // first.
    if (mGlFailed) return false;
    ScreenState& screen = mRuntime.Service<ScreenState>();
    WindowOptions options;
    options.headless = true;
    options.width = screen.width();
    options.height = screen.height();
    std::string error;
    std::unique_ptr<Window> hidden = Window::Create(options, &error);
    if (!hidden)
    {
        mGlFailed = true;
        Log::Error("RenderSystem: cannot create a headless OpenGL context: " + error);
        return false;
    }
    hidden->MakeCurrent();
    std::unique_ptr<GLRenderDevice> gl = GLRenderDevice::Create(screen.width(), screen.height());
    if (!gl)
    {
        mGlFailed = true;
        Log::Error("RenderSystem: the headless OpenGL context has no usable renderer");
        return false;
    }
    // The pointer is taken before the call because argument order is not fixed: hidden could
    // already be moved from, and get() would then return null.
    Window* raw = hidden.get();
    UseDevice(std::move(gl), raw, std::move(hidden));
    return true;
}

// Size flows one way: an attached window sets the screen state, and the screen state sets the
// device. If the window grows from 1280x720 to 1920x1080, both follow here before the frame is
// built. Without an attached window, the screen state alone decides.
void RenderSystem::SyncSize()
{
    ScreenState& screen = mRuntime.Service<ScreenState>();
    if (mAttached && mWindow != nullptr &&
        (screen.width() != mWindow->Width() || screen.height() != mWindow->Height()))
        screen.SetResolution(mWindow->Width(), mWindow->Height());
    RenderDevice& d = device();
    if (d.Width() != screen.width() || d.Height() != screen.height())
        d.Resize(screen.width(), screen.height());
}

// ---- textures and sprites ----

void RenderSystem::RegisterTexture(std::string name, Image image, TextureOptions options)
{
    auto it = mTextures.find(name);
    if (it == mTextures.end()) it = mTextures.emplace(std::move(name), TextureEntry{}).first;
    TextureEntry& entry = it->second;
    entry.image = std::move(image);
    entry.options = options;
    // Clears an earlier refusal, so a name that was looked up before it was registered gets a
    // fresh try.
    entry.refused = false;
    // An uploaded texture is updated in place, which keeps its handle valid. If the device cannot
    // do that, the handle is dropped and the next FindTexture uploads the new image from scratch.
    if (entry.handle && mDevice && !mDevice->UpdateTexture(entry.handle, entry.image))
    {
        mDevice->DestroyTexture(entry.handle);
        entry.handle = {};
    }
    mSpritesStale = true;
}

void RenderSystem::RegisterRenderTexture(std::string name, int width, int height)
{
    constexpr int kMaxRenderTexture = 2048;
    // A refused size returns before the map is touched, so an entry already under this name stays
    // as it was.
    if (width < 1 || height < 1 || width > kMaxRenderTexture || height > kMaxRenderTexture)
    {
        Log::Error("RenderSystem: render texture '" + name + "' of " + std::to_string(width) + "x" +
                   std::to_string(height) + " refused (1..2048 each way)");
        return;
    }
    auto it = mTextures.find(name);
    if (it == mTextures.end()) it = mTextures.emplace(std::move(name), TextureEntry{}).first;
    TextureEntry& entry = it->second;
    // A render texture is never resized in place: the old one is destroyed and the entry starts
    // afresh, which also clears its refusal and warning flags. The new one is created at the first
    // FindTexture.
    if (entry.handle && mDevice) mDevice->DestroyTexture(entry.handle);
    entry = TextureEntry{};
    entry.renderWidth = width;
    entry.renderHeight = height;
}

// Returns the name's handle on the current device, uploading on first use. An empty name, an
// unknown one or one the device refused gives an empty handle. The lookup can create the device
// and upload, so the GL context must be current when a GL device is in use.
TextureHandle RenderSystem::FindTexture(std::string_view name)
{
    if (name.empty()) return {};
    auto it = mTextures.find(name);
    if (it == mTextures.end())
    {
        Log::Warning("RenderSystem: no texture named '" + std::string(name) + "'; drawing plain colour");
        // A refused placeholder goes into the map so that the warning is logged once, not on each
        // frame that uses the name. Registering the name later replaces the refusal.
        TextureEntry missing;
        missing.refused = true;
        mTextures.emplace(std::string(name), std::move(missing));
        return {};
    }
    TextureEntry& entry = it->second;
    if (!entry.handle && !entry.refused)
    {
        // A positive renderWidth marks a render texture, which has no image to upload.
        entry.handle = entry.renderWidth > 0
                           ? device().CreateRenderTexture(entry.renderWidth, entry.renderHeight)
                           : device().CreateTexture(entry.image, entry.options);
        entry.refused = !entry.handle; // the device logged why
    }
    return entry.handle;
}

void RenderSystem::RegisterSprite(const SpriteImage& sprite)
{
    RegisterTexture(sprite.name, sprite.image);
    // Size and border are kept apart from the sprite table, whose entries hold handles, so that
    // RefreshSprites can rebuild them after a device change. A 32x16 image gives a size of (32,
    // 16).
    mSpriteInfo[sprite.name] =
        SpriteEntry{Vec2{float(sprite.image.width), float(sprite.image.height)}, sprite.border};
    mSpritesStale = true;
}

// Resolves the sprites' texture names to handles on the current device, uploading where needed.
// Registrations only set the stale flag, so many in a row cost one refresh.
void RenderSystem::RefreshSprites()
{
    for (const auto& [name, info] : mSpriteInfo)
        mSprites.Register(name, Sprite{FindTexture(name), info.size, info.border});
    mSpritesStale = false;
}

const SpriteTable& RenderSystem::sprites()
{
    if (mSpritesStale) RefreshSprites();
    return mSprites;
}

// ---- components ----

void RenderSystem::AddCamera(Camera* camera)
{
    AddOnce(mCameras, camera);
}

void RenderSystem::RemoveCamera(Camera* camera)
{
    RemoveKeepingOrder(mCameras, camera);
}

void RenderSystem::AddRenderer(MeshRenderer* renderer)
{
    AddOnce(mRenderers, renderer);
}

void RenderSystem::RemoveRenderer(MeshRenderer* renderer)
{
    RemoveSwapping(mRenderers, renderer);
}

void RenderSystem::AddLight(Light* light)
{
    AddOnce(mLights, light);
}

void RenderSystem::RemoveLight(Light* light)
{
    RemoveKeepingOrder(mLights, light);
}

void RenderSystem::AddParticleSystem(ParticleSystem* system)
{
    AddOnce(mParticleSystems, system);
}

void RenderSystem::RemoveParticleSystem(ParticleSystem* system)
{
    RemoveSwapping(mParticleSystems, system);
}

Camera* RenderSystem::MainCamera() const
{
    // The list is in enabling order, so if two cameras carry the tag, the one enabled first wins.
    for (Camera* camera : mCameras)
        if (camera->CompareTag("MainCamera")) return camera;
    return mCameras.empty() ? nullptr : mCameras.front();
}

// ---- the frame ----

void RenderSystem::OnRender()
{
    RenderLoopFrame();
}

void RenderSystem::OnBlockedFrame(float unscaledDeltaTime)
{
    (void)unscaledDeltaTime;
    RenderLoopFrame();
}

bool RenderSystem::DrawsLoopFrames() const
{
    // Only a window shows the loop's frames; without one they are built when a screenshot asks.
    return mAttached;
}

void RenderSystem::RenderLoopFrame()
{
    if (DrawsLoopFrames())
    {
        RenderNow();
        return;
    }
    // Nobody sees this frame: building it (walking every renderer, uploading meshes, laying out
    // the UI) would be work thrown away. The next RenderNow builds from the live state and
    // uploads whatever changed meanwhile.
    mFrameSkipped = true;
}

void RenderSystem::RenderNow()
{
    // Must come first: resizing, uploads during BuildFrame and the drawing itself all use the
    // current context.
    if (mWindow != nullptr) mWindow->MakeCurrent();
    SyncSize();
    RenderDevice& d = device();
    // The level is a global setting that can change between frames; comparing here applies it to
    // the device only when it differs.
    if (d.QualityLevel() != QualitySettings::GetQualityLevel())
        d.SetQualityLevel(QualitySettings::GetQualityLevel());
    BuildFrame(mFrame);
    // The last drawn frame is older than the previous one: motion blur must not smear it in.
    mFrame.effects.restartHistory = mFrameSkipped;
    mFrameSkipped = false;
    d.Render(mFrame);
    // Counted only for GL, since the null device produces no pixels.
    if (isGl()) ++mFramesDrawn;
    // Only the app's window is swapped. A hidden context has nothing to show.
    if (mAttached && mWindow != nullptr) mWindow->SwapBuffers();
}

void RenderSystem::BuildFrame(RenderFrame& frame)
{
    frame.Clear();
    // Called so that a device and its lease exist: AddItems reads mLease directly.
    device();
    // Must run before AddDrawListSources, which passes mSprites straight to the sources without
    // the check in sprites().
    if (mSpritesStale) RefreshSprites();

    Camera* camera = MainCamera();
    frame.hasCamera = camera != nullptr;
    // Without a camera the point lights are ranked by distance from the world origin.
    Vec3 cameraPosition{0.0f};
    frame.effects = ImageEffectsDesc{};
    if (camera != nullptr)
    {
        FillCameraDesc(*camera, frame.camera);
        frame.camera.target = {}; // the main camera always draws on screen
        cameraPosition = frame.camera.position;
        MotionBlur* blur = camera->GetComponent<MotionBlur>();
        if (blur != nullptr && blur->isActiveAndEnabled())
        {
            frame.effects.motionBlur = true;
            frame.effects.motionBlurAmount = blur->amount();
        }
        AddCameraViews(frame, camera);
    }
    frame.ambient = mSettings.ambient;
    frame.fog = mSettings.fog;
    frame.sky = mSettings.sky;
    AddSun(frame, cameraPosition);
    AddPointLights(frame, cameraPosition);
    AddItems(frame);
    AddParticles(frame);
    AddDrawListSources(frame);
    AddToasts(frame);
}

void RenderSystem::FillCameraDesc(const Camera& camera, CameraDesc& desc)
{
    const Transform* t = camera.transform();
    desc.position = t->position();
    desc.rotation = t->rotation();
    desc.fieldOfView = camera.fieldOfView();
    desc.nearClip = camera.nearClipPlane();
    desc.farClip = camera.farClipPlane();
    desc.clearColor = camera.backgroundColor();
    desc.viewport = camera.rect();
    desc.depth = camera.depth();
    desc.target = {};
}

// Adds a view for each camera other than the main one. An empty target texture name means the view
// draws on screen; a named one must resolve to a render texture, or the view is taken out again.
void RenderSystem::AddCameraViews(RenderFrame& frame, const Camera* main)
{
    for (const Camera* camera : mCameras)
    {
        if (camera == main) continue;
        CameraDesc& view = frame.views.emplace_back();
        FillCameraDesc(*camera, view);
        if (camera->targetTexture().empty()) continue;
        view.target = FindTexture(camera->targetTexture());
        const TextureInfo* info = device().GetTextureInfo(view.target);
        if (info == nullptr || !info->renderTarget)
        {
            // Drawing it on screen instead would cover the main view: it draws nowhere.
            auto entry = mTextures.find(camera->targetTexture());
            // A name without a handle was already reported by FindTexture or the device, so only a
            // real but plain texture is warned about here, once per entry.
            if (view.target && entry != mTextures.end() && !entry->second.warnedAsTarget)
            {
                entry->second.warnedAsTarget = true;
                Log::Warning("RenderSystem: camera texture '" + camera->targetTexture() +
                             "' is not a render texture; the camera draws nothing");
            }
            frame.views.pop_back();
        }
    }
    // Lower depths come first. The stable sort keeps cameras of equal depth in enabling order, so
    // their overlap does not change from frame to frame.
    std::stable_sort(frame.views.begin(), frame.views.end(),
                     [](const CameraDesc& a, const CameraDesc& b) { return a.depth < b.depth; });
}

void RenderSystem::AddDrawListSources(RenderFrame& frame)
{
    // Sources and overlay drawers append to the same list, so the call order keeps overlays above
    // the canvases.
    for (const OrderedSource& entry : DrawListSources())
        entry.source(mRuntime, mSprites, frame.ui);
    for (const OverlayDrawer& draw : mOverlayDrawers)
        draw(frame.ui, device().Width(), device().Height());
}

void RenderSystem::AddSun(RenderFrame& frame, const Vec3& cameraPosition)
{
    (void)cameraPosition;
    const Light* sun = nullptr;
    for (const Light* light : mLights)
    {
        if (light->type() != LightType::Directional) continue;
        // The brightest directional light wins. The strict comparison keeps the earlier light on a
        // tie: of intensities 0.5, 1.2 and 1.2, the second is chosen.
        if (sun == nullptr || light->intensity() > sun->intensity()) sun = light;
    }
    frame.sun.enabled = sun != nullptr;
    if (sun == nullptr) return;
    frame.sun.direction = sun->transform()->forward();
    frame.sun.color = sun->color();
    frame.sun.intensity = sun->intensity();
    frame.sun.castShadows = sun->shadows();
    frame.sun.shadowStrength = sun->shadowStrength();
}

// Picks the lights nearest the camera, up to kMaxPointLights. Lights with no range or intensity
// are left out first, so they cannot take a place from one that shows.
void RenderSystem::AddPointLights(RenderFrame& frame, const Vec3& cameraPosition)
{
    mLightOrder.clear();
    for (size_t i = 0; i < mLights.size(); ++i)
    {
        const Light* light = mLights[i];
        if (light->type() != LightType::Point || light->range() <= 0.0f || light->intensity() <= 0.0f)
            continue;
        const Vec3 offset = light->transform()->position() - cameraPosition;
        // The squared distance ranks the same as the true one and saves a square root: an offset
        // of (3, 4, 0) gives 25. The index leads back to the light and settles equal distances.
        mLightOrder.emplace_back(glm::dot(offset, offset), i);
    }
    const size_t used = std::min(mLightOrder.size(), RenderFrame::kMaxPointLights);
    // Only the first places are sorted, since the rest are dropped. With fewer lights than the
    // limit, used is the list's size and the whole list is sorted.
    std::partial_sort(mLightOrder.begin(), mLightOrder.begin() + std::ptrdiff_t(used), mLightOrder.end());
    for (size_t k = 0; k < used; ++k)
    {
        const Light* light = mLights[mLightOrder[k].second];
        frame.pointLights.push_back(PointLightDesc{light->transform()->position(), light->color(),
                                                   light->intensity(), light->range()});
    }
}

void RenderSystem::AddItems(RenderFrame& frame)
{
    const std::shared_ptr<DeviceLease>& deviceLease = mLease;
    for (MeshRenderer* renderer : mRenderers)
    {
        MeshFilter* filter = renderer->GetComponent<MeshFilter>();
        if (filter == nullptr || !filter->sharedMesh()) continue;
        // The lease ties the upload to the current device. An empty handle skips the renderer
        // before an item is added, so the frame holds no half-filled items.
        const MeshHandle handle = filter->sharedMesh()->Upload(deviceLease);
        if (!handle) continue;
        const Material& m = renderer->material();
        DrawItem& item = frame.items.emplace_back();
        item.mesh = handle;
        item.material.color = m.color;
        item.material.texture = FindTexture(m.texture);
        item.material.textureScale = m.textureScale;
        item.material.textureOffset = m.textureOffset;
        item.material.useVertexColors = m.useVertexColors;
        item.material.emissive = m.emissive;
        item.material.unlit = m.unlit;
        item.material.transparent = m.transparent;
        item.model = renderer->transform()->localToWorldMatrix();
        // Needs item.model, so it must stay below the line that sets it.
        SetWorldBounds(filter->sharedMesh()->drawBounds(), item);
        item.castShadows = renderer->castShadows();
        item.receiveShadows = renderer->receiveShadows();
    }
}

void RenderSystem::AddParticles(RenderFrame& frame)
{
    for (ParticleSystem* system : mParticleSystems)
    {
        // Looked up once per system, as its particles share one texture.
        const TextureHandle texture = FindTexture(system->texture());
        for (const Particle& p : system->particles())
            frame.particles.push_back(
                ParticleDesc{p.position, p.size, 0.0f, p.color, texture, system->additive()});
    }
}

void RenderSystem::AddToasts(RenderFrame& frame)
{
    // A replacement source takes over completely: the toast service is not asked, and fading is up
    // to the source.
    if (mToastSource)
    {
        mToastSource(frame.toasts);
        return;
    }
    const Toast* toast = mRuntime.FindService<Toast>();
    if (toast == nullptr) return;
    const double remaining = toast->remainingSeconds();
    if (remaining <= 0.0) return;
    const float shown = float(Toast::kDurationSeconds - remaining);
    // The smaller of the two ramps decides. At 0.075 s shown, 0.075 / 0.15 gives 0.5; with 0.05 s
    // left, 0.05 / 0.25 gives 0.2. In between both exceed 1 and the clamp holds the toast fully
    // opaque.
    const float alpha =
        std::clamp(std::min(shown / kToastFadeIn, float(remaining) / kToastFadeOut), 0.0f, 1.0f);
    frame.toasts.push_back(ToastDesc{toast->currentText(), alpha});
}

} // namespace eng
