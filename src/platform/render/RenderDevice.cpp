/*
 * Keeps the backend-independent half of rendering: tables of meshes and textures, input checks,
 * quality limits, culling and frame statistics. Create and update calls validate first, then
 * record the new state, then call the backend hook, so a hook sees only accepted data. Render
 * fills the statistics, visible and caster lists, fog and shadow matrix before OnRender, which
 * reads them through the protected accessors. Quality settings feed the culling, the far clip, the
 * fog and the scene size alike, so a level change shows in all of them at the next frame.
 */
#include "platform/render/RenderDevice.h"

#include "platform/engine/Log.h"
#include "platform/render/Frustum.h"
#include "platform/render/SceneView.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{
constexpr int kMaxTextureSize = 8192;
constexpr size_t kMinDynamicVertices = 64;
constexpr size_t kMinDynamicIndices = 96;
} // namespace

// Sizes are raised to at least 1 so later divisions by them hold. The device starts at level 0,
// whatever the process-wide level is, until SetQualityLevel is called.
RenderDevice::RenderDevice(int width, int height)
    : mWidth(std::max(width, 1)), mHeight(std::max(height, 1)), mQuality(QualitySettings::ForLevel(0))
{
}

RenderDevice::~RenderDevice() = default;

MeshHandle RenderDevice::CreateMesh(const MeshData& data, MeshUsage usage)
{
    const std::string problem = data.Validate();
    if (!problem.empty())
    {
        Log::Error("CreateMesh refused: " + problem);
        return {};
    }
    MeshInfo info;
    info.usage = usage;
    info.vertexCount = data.VertexCount();
    info.indexCount = data.indices.size();
    info.vertexCapacity = info.vertexCount;
    info.indexCapacity = info.indexCount;
    if (usage == MeshUsage::Dynamic)
    {
        // A dynamic mesh gets spare room from the start: one made with 4 vertices and 6 indices
        // holds 64 and 96 before its first growth.
        info.vertexCapacity = std::max(info.vertexCapacity, kMinDynamicVertices);
        info.indexCapacity = std::max(info.indexCapacity, kMinDynamicIndices);
    }
    // Ids count up instead of being reused, so a handle kept after DestroyMesh does not come to
    // name the next mesh created.
    const uint32_t id = mNextMesh++;
    mMeshes[id] = info;
    OnCreateMesh(id, data, info);
    return MeshHandle{id};
}

bool RenderDevice::UpdateMesh(MeshHandle mesh, const MeshData& data)
{
    auto it = mMeshes.find(mesh.id);
    if (it == mMeshes.end())
    {
        Log::Error("UpdateMesh: unknown mesh " + std::to_string(mesh.id));
        return false;
    }
    // Validated before any field changes, so a refused update leaves both the record and the
    // backend's buffers alone.
    const std::string problem = data.Validate();
    if (!problem.empty())
    {
        Log::Error("UpdateMesh " + std::to_string(mesh.id) + " refused, mesh kept as it was: " + problem);
        return false;
    }
    MeshInfo& info = it->second;
    const size_t vertices = data.VertexCount();
    const size_t indices = data.indices.size();
    // One overflowing count is enough to resize both buffers. A dynamic mesh with room for 64
    // vertices and 96 indices that receives 65 and 90 goes to 128 and 192; a static one is set to
    // exactly 65 and 90.
    const bool grow = vertices > info.vertexCapacity || indices > info.indexCapacity;
    if (grow)
    {
        // Dynamic meshes grow geometrically so a trail that keeps lengthening reallocates rarely.
        if (info.usage == MeshUsage::Dynamic)
        {
            info.vertexCapacity = std::max(vertices, info.vertexCapacity * 2);
            info.indexCapacity = std::max(indices, info.indexCapacity * 2);
        }
        else
        {
            info.vertexCapacity = vertices;
            info.indexCapacity = indices;
        }
        ++info.reallocations;
    }
    info.vertexCount = vertices;
    info.indexCount = indices;
    ++info.updates;
    // The record already holds the new counts and capacities here, because the backend reallocates
    // to the capacities in info when grow is true.
    OnUpdateMesh(mesh.id, data, info, grow);
    return true;
}

void RenderDevice::DestroyMesh(MeshHandle mesh)
{
    // Erasing first makes a second destroy, or one with an unknown handle, a silent no-op, and the
    // hook runs once per mesh. The record is already gone when the hook runs.
    if (mMeshes.erase(mesh.id) != 0) OnDestroyMesh(mesh.id);
}

const MeshInfo* RenderDevice::GetMeshInfo(MeshHandle mesh) const
{
    auto it = mMeshes.find(mesh.id);
    // The pointer goes into the map and stays valid until that mesh is destroyed; later updates
    // show through it.
    return it == mMeshes.end() ? nullptr : &it->second;
}

bool RenderDevice::CheckImage(const Image& image, const char* what)
{
    // Checked before the byte count, since a negative side would turn into a huge value when cast
    // to size_t below.
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxTextureSize ||
        image.height > kMaxTextureSize)
    {
        Log::Error(std::string(what) + " refused: size " + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + " is outside 1.." + std::to_string(kMaxTextureSize));
        return false;
    }
    // Four bytes per pixel with no row padding: a 2x3 image must hold exactly 24 bytes.
    if (image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
    {
        Log::Error(std::string(what) + " refused: " + std::to_string(image.pixels.size()) + " bytes for a " +
                   std::to_string(image.width) + "x" + std::to_string(image.height) + " RGBA8 image");
        return false;
    }
    return true;
}

TextureHandle RenderDevice::CreateTexture(const Image& image, TextureOptions options)
{
    if (!CheckImage(image, "CreateTexture")) return {};
    const uint32_t id = mNextTexture++;
    mTextures[id] = TextureInfo{image.width, image.height, options};
    OnCreateTexture(id, image, options);
    return TextureHandle{id};
}

bool RenderDevice::UpdateTexture(TextureHandle texture, const Image& image)
{
    auto it = mTextures.find(texture.id);
    if (it == mTextures.end())
    {
        Log::Error("UpdateTexture: unknown texture " + std::to_string(texture.id));
        return false;
    }
    // Render textures share the table and id counter with ordinary ones, so this flag is what
    // tells them apart.
    if (it->second.renderTarget)
    {
        Log::Error("UpdateTexture: texture " + std::to_string(texture.id) +
                   " is a camera's render texture; kept as it is");
        return false;
    }
    if (!CheckImage(image, "UpdateTexture")) return false;
    // Compared before the stored size is overwritten; afterwards the two would always match and
    // the backend would never learn of a resize.
    const bool resized = it->second.width != image.width || it->second.height != image.height;
    it->second.width = image.width;
    it->second.height = image.height;
    OnUpdateTexture(texture.id, image, resized);
    return true;
}

void RenderDevice::DestroyTexture(TextureHandle texture)
{
    if (mTextures.erase(texture.id) != 0) OnDestroyTexture(texture.id);
}

TextureHandle RenderDevice::CreateRenderTexture(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize)
    {
        Log::Error("CreateRenderTexture refused: size " + std::to_string(width) + "x" +
                   std::to_string(height) + " is outside 1.." + std::to_string(kMaxTextureSize));
        return {};
    }
    const uint32_t id = mNextTexture++;
    TextureInfo info{width, height, TextureOptions{}};
    info.renderTarget = true;
    mTextures[id] = info;
    OnCreateRenderTexture(id, width, height);
    return TextureHandle{id};
}

const TextureInfo* RenderDevice::GetTextureInfo(TextureHandle texture) const
{
    auto it = mTextures.find(texture.id);
    return it == mTextures.end() ? nullptr : &it->second;
}

void RenderDevice::SetQualityLevel(int level)
{
    mQuality = QualitySettings::ForLevel(level);
    // ForLevel brings back the built-in level 0 scale, so the configured one has to be put back
    // each time level 0 is selected.
    if (mQuality.level == 0) mQuality.resolutionScale = mLowResolutionScale;
}

void RenderDevice::SetLowResolutionScale(float scale)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too. A
    // refused value leaves the last accepted scale in place.
    if (!(scale >= kMinLowResolutionScale && scale <= 1.0f))
    {
        Log::Warning("render: a low-quality resolution scale of " + std::to_string(scale) + " is outside " +
                     std::to_string(kMinLowResolutionScale) + "..1; keeping " +
                     std::to_string(mLowResolutionScale));
        return;
    }
    mLowResolutionScale = scale;
    // Applied at once only when level 0 is active; otherwise it waits in mLowResolutionScale for
    // the next switch to level 0.
    if (mQuality.level == 0) mQuality.resolutionScale = scale;
}

void RenderDevice::Resize(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        Log::Warning("render target resize to " + std::to_string(width) + "x" + std::to_string(height) +
                     " ignored");
        return;
    }
    // An unchanged size returns early, so calling this every frame does not trigger OnResize each
    // time.
    if (width == mWidth && height == mHeight) return;
    mWidth = width;
    mHeight = height;
    OnResize();
}

void RenderDevice::Render(const RenderFrame& frame)
{
    const uint64_t frames = mStats.frames;
    // Everything but the running frame count starts from zero. The count is raised before
    // CountScene, which uses it to schedule texture views.
    mStats = RenderStats{};
    mStats.frames = frames + 1;
    CountScene(frame);
    OnRender(frame);
}

bool RenderDevice::SavePng(const std::string& path)
{
    return ReadPixels().SavePng(path);
}

float RenderDevice::ViewAspect(const CameraDesc& camera) const
{
    // A target that is unknown, destroyed or an ordinary texture falls through to the window
    // viewport.
    if (const TextureInfo* target = GetTextureInfo(camera.target); target != nullptr && target->renderTarget)
        return float(target->width) / float(target->height);
    const Rect& vp = camera.viewport;
    // A half-width viewport on a 1920x1080 window gives 960 / 1080, about 0.89. The floor of one
    // pixel prevents division by zero.
    return (vp.width * float(mWidth)) / std::max(vp.height * float(mHeight), 1.0f);
}

void RenderDevice::CullItems(const RenderFrame& frame, const Mat4& viewProjection, const Vec3& eye,
                             bool castersOnly, std::vector<uint32_t>& out) const
{
    out.clear();
    const Frustum frustum = Frustum::FromViewProjection(viewProjection);
    const float smallSize = mQuality.smallItemSize;
    const float farSquared = mQuality.smallItemDistance * mQuality.smallItemDistance;
    for (size_t i = 0; i < frame.items.size(); ++i)
    {
        const DrawItem& item = frame.items[i];
        if (castersOnly && (!item.castShadows || item.material.transparent)) continue;
        // Callers look up the mesh record of each returned index without a null check, so dead
        // handles must be dropped here, before the shortcut for items without bounds.
        if (!HasMesh(item.mesh)) continue;
        if (!item.hasBounds) 
        {
            out.push_back(uint32_t(i));
            continue;
        }
        if (!frustum.Intersects(item.boundsMin, item.boundsMax)) continue;
        if (smallSize > 0.0f)
        {
            const Vec3 extent = item.boundsMax - item.boundsMin;
            // Distance is taken to the nearest point of the box, and is zero when the eye is
            // inside it. At level 0 (2.5 m, 90 m) a 2 m box whose nearest point is 100 m away is
            // dropped, as 10000 exceeds 8100; a 3 m box there stays.
            const Vec3 nearest = glm::clamp(eye, item.boundsMin, item.boundsMax);
            const Vec3 gap = nearest - eye;
            if (std::max({extent.x, extent.y, extent.z}) <= smallSize && glm::dot(gap, gap) > farSquared)
                continue;
        }
        out.push_back(uint32_t(i));
    }
}

CameraDesc RenderDevice::QualityCamera(const CameraDesc& camera) const
{
    CameraDesc cut = camera;
    if (mQuality.viewDistance > 0.0f)
        cut.farClip = std::max(std::min(camera.farClip, mQuality.viewDistance), camera.nearClip + 0.01f);
    return cut;
}

Mat4 RenderDevice::QualityViewProjection(const CameraDesc& camera) const
{
    return SceneView::ViewProjection(QualityCamera(camera), ViewAspect(camera));
}

FogDesc RenderDevice::FogWithin(const FogDesc& fog, const QualitySettings& quality)
{
    FogDesc out = fog;
    if (!fog.enabled || quality.viewDistance <= 0.0f) return out;
    if (fog.mode != FogMode::Linear && quality.linearFogOnly)
    {
        // The distance where the exponential fog would leave a tenth of the colour, as a line.
        const float density = std::max(fog.density, 1e-5f);
        // exp(-2.3) and exp(-1.52 squared) are both about 0.1. A density of 0.01 therefore ends
        // the line at 230 m for exponential fog and 152 m for squared. The floor on density avoids
        // dividing by zero.
        const float tenth = fog.mode == FogMode::Exponential ? 2.3f / density : 1.52f / density;
        out.mode = FogMode::Linear;
        out.start = 0.0f;
        out.end = tenth;
    }
    if (out.mode == FogMode::Linear)
    {
        out.end = std::min(out.end, quality.viewDistance);
        // Keeps at least the last 40 percent of the range for the fade, so pulling the end in
        // cannot leave a hard wall. Fog from 300 to 1000 m under a 320 m view distance becomes 192
        // to 320 m.
        out.start = std::clamp(out.start, 0.0f, out.end * 0.6f);
    }
    return out;
}

void RenderDevice::CountScene(const RenderFrame& frame)
{
    // Rounded per axis and never below one pixel: a 1920x1080 window at scale 0.6 gives 1152x648.
    mStats.sceneWidth = std::max(1, int(std::lround(float(mWidth) * mQuality.resolutionScale)));
    mStats.sceneHeight = std::max(1, int(std::lround(float(mHeight) * mQuality.resolutionScale)));
    mVisible.clear();
    mCasters.clear();
    mFog = FogWithin(frame.fog, mQuality);
    // The lists were cleared above, so without a camera the backend finds no items from the
    // previous frame, and the remaining counters stay zero.
    if (!frame.hasCamera) return;
    mStats.viewsDrawn = uint32_t(1 + frame.views.size());
    // A frame after a gap (a screenshot) always redraws them: what they hold is out of date.
    const int interval = std::max(mQuality.textureViewInterval, 1);
    mTextureViewsDue =
        interval == 1 || frame.effects.restartHistory || mStats.frames % uint64_t(interval) == 1;
    if (!mTextureViewsDue)
        for (const CameraDesc& view : frame.views)
            if (view.target) --mStats.viewsDrawn;
    const CameraDesc main = QualityCamera(frame.camera);
    const float aspect = ViewAspect(frame.camera);
    CullItems(frame, SceneView::ViewProjection(main, aspect), main.position, false, mVisible);
    for (const DrawItem& item : frame.items)
        if (!HasMesh(item.mesh)) ++mStats.itemsSkipped;
    for (uint32_t index : mVisible)
    {
        const DrawItem& item = frame.items[index];
        ++mStats.itemsDrawn;
        if (item.material.transparent) ++mStats.transparentItems;
        mStats.triangles += GetMeshInfo(item.mesh)->indexCount / 3;
    }
    // What is left after dead and drawn items, so it includes small items dropped for distance as
    // well as those outside the view.
    mStats.itemsCulled = uint32_t(frame.items.size() - mStats.itemsSkipped - mStats.itemsDrawn);
    mStats.pointLightsUsed = uint32_t(std::min(frame.pointLights.size(), RenderFrame::kMaxPointLights));
    const size_t budget = size_t(std::max(mQuality.particleBudget, 0));
    mStats.particlesDrawn = uint32_t(std::min(frame.particles.size(), budget));
    mStats.particlesDropped = uint32_t(frame.particles.size() - mStats.particlesDrawn);
    mStats.shadowPass = mQuality.shadows && frame.sun.enabled && frame.sun.castShadows;
    mStats.motionBlur = frame.effects.motionBlur;
    if (mStats.shadowPass)
    {
        // The matrix is refreshed only when the shadow pass runs; in other frames it keeps its old
        // value and the caster list is empty.
        mShadowViewProjection = SceneView::ShadowViewProjection(main, frame.sun, aspect);
        // Culls against the light's volume but measures small-item distance from the main camera,
        // so an item and its shadow follow the same distance rule.
        CullItems(frame, mShadowViewProjection, main.position, true, mCasters);
        mStats.shadowCasters = uint32_t(mCasters.size());
    }
}

int RenderDevice::SliceCount(const UiQuad& quad)
{
    return HasSlices(quad) ? 9 : 1;
}

bool RenderDevice::HasSlices(const UiQuad& quad)
{
    const bool border =
        quad.sliceBorder.x > 0 || quad.sliceBorder.y > 0 || quad.sliceBorder.z > 0 || quad.sliceBorder.w > 0;
    return border && quad.textureSize.x > 0 && quad.textureSize.y > 0 &&
           quad.fillMethod == UiFillMethod::None;
}

float RenderDevice::ReferenceScale() const
{
    // A 2560x1080 window gives the square root of 1.333 times 1, about 1.155, so a change on one
    // axis only partly affects the scale.
    return std::sqrt((float(mWidth) / 1920.0f) * (float(mHeight) / 1080.0f));
}

void RenderDevice::AppendToasts(const RenderFrame& frame, TextureHandle panel, Vec4 panelBorder,
                                Vec2 panelSize, UiDrawList& out)
{
    if (frame.toasts.empty()) return;
    const float scale = ReferenceScale();
    const float fontSize = 34.0f * scale;
    const float padX = 36.0f * scale, padY = 18.0f * scale;
    const float maxWidth = float(mWidth) * 0.8f;
    float y = float(mHeight) * 0.1f;
    // Newest at the bottom: walk from the last toast upward.
    for (size_t i = frame.toasts.size(); i-- > 0;)
    {
        const ToastDesc& toast = frame.toasts[i];
        const float alpha = std::clamp(toast.alpha, 0.0f, 1.0f);
        const Vec2 measured = mText.Measure(toast.text, fontSize);
        // The panel fits its text up to 80 percent of the window width. At 1920x1080 that is 1536
        // pixels, leaving 1464 for text after padding.
        const float width = std::min(measured.x, maxWidth - 2.0f * padX) + 2.0f * padX;
        const float height = measured.y + 2.0f * padY;
        UiQuad back;
        back.rect = Rect{(float(mWidth) - width) * 0.5f, y, width, height};
        back.color = Color{0.1f, 0.1f, 0.1f, 0.85f * alpha};
        back.texture = panel;
        back.sliceBorder = panelBorder;
        back.textureSize = panelSize;
        back.sliceScale = scale * 1.5f;
        // The panel goes in before its label, since later elements draw on top.
        out.Add(back);
        UiText label;
        label.text = toast.text;
        label.fontSize = fontSize;
        label.color = Color{1.0f, 1.0f, 1.0f, alpha};
        label.rect = Rect{back.rect.x + padX, y + padY, width - 2.0f * padX, measured.y};
        label.alignH = TextAlignH::Center;
        label.alignV = TextAlignV::Middle;
        // Text wider than the cap gets a box narrower than itself, so best fit may shrink it, down
        // to half the normal size.
        label.bestFit = true;
        label.minFontSize = fontSize * 0.5f;
        out.Add(label);
        // UI y points up, so each older toast sits above the newer one. At scale 1 a 40 pixel high
        // text makes a 76 pixel panel, and the next starts 88 pixels higher.
        y += height + 12.0f * scale;
    }
}

} // namespace eng
