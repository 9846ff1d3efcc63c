#pragma once

#include "platform/render/Image.h"
#include "platform/render/MeshData.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/TextRenderer.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng
{

struct MeshInfo
{
    MeshUsage usage = MeshUsage::Static;
    size_t vertexCount = 0;
    size_t indexCount = 0;
    size_t vertexCapacity = 0; // vertices the buffers hold without growing
    size_t indexCapacity = 0;
    uint32_t updates = 0;       // successful UpdateMesh calls
    uint32_t reallocations = 0; // updates that had to grow the buffers
};

struct TextureInfo
{
    int width = 0;
    int height = 0;
    TextureOptions options;
    bool renderTarget = false; // cameras draw into it; its pixels cannot be replaced by hand
};

// What the last Render() did; reset at the start of each frame.
struct RenderStats
{
    uint64_t frames = 0;        // frames rendered since the device was created (not reset)
    uint32_t itemsDrawn = 0;    // draw items with a live mesh
    uint32_t itemsSkipped = 0;  // draw items whose mesh handle is none or destroyed
    uint32_t itemsCulled = 0;   // live items wholly outside the main camera's view
    uint32_t shadowCasters = 0; // items drawn into the shadow map (inside its range)
    uint32_t viewsDrawn = 0;    // cameras drawn, the main one included
    uint32_t transparentItems = 0;
    uint64_t triangles = 0; // scene triangles submitted (shadow pass excluded)
    uint32_t pointLightsUsed = 0;
    uint32_t particlesDrawn = 0;
    uint32_t particlesDropped = 0; // beyond the quality level's budget (the farthest go)
    uint32_t uiQuads = 0;          // quads after nine-slicing, toasts included
    uint32_t textRuns = 0;
    uint32_t glyphs = 0;
    uint32_t drawCalls = 0; // GL backend only
    bool shadowPass = false;
    bool motionBlur = false; // the blend with the previous frame ran
    int sceneWidth = 0;      // size of the 3D target after the resolution scale
    int sceneHeight = 0;
};

// The renderer's boundary: components hand in plain frame descriptions and hold opaque handles.
// Resource bookkeeping and input checks live here so every backend behaves the same; a backend
// implements the hooks. Bad input (malformed mesh, wrong pixel count, unknown handle) is logged
// and refused without touching what is already stored.
class RenderDevice
{
public:
    explicit RenderDevice(int width, int height);
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    virtual const char* BackendName() const = 0;

    // Meshes. A dynamic mesh's update reuses its buffers while the new data fits them.
    MeshHandle CreateMesh(const MeshData& data, MeshUsage usage = MeshUsage::Static);
    bool UpdateMesh(MeshHandle mesh, const MeshData& data);
    void DestroyMesh(MeshHandle mesh);
    const MeshInfo* GetMeshInfo(MeshHandle mesh) const; // null for an unknown handle
    size_t MeshCount() const { return mMeshes.size(); }

    // Textures from RGBA8 pixels (rows top first).
    TextureHandle CreateTexture(const Image& image, TextureOptions options = {});
    bool UpdateTexture(TextureHandle texture, const Image& image);
    void DestroyTexture(TextureHandle texture);
    // A texture cameras draw into (and materials show), black until first drawn.
    TextureHandle CreateRenderTexture(int width, int height);
    const TextureInfo* GetTextureInfo(TextureHandle texture) const;
    size_t TextureCount() const { return mTextures.size(); }

    // Quality level 0, 1 or 2 (others clamped): resolution scale, shadows, particle budget.
    void SetQualityLevel(int level);
    // The share of the window (per axis) level 0 renders the 3D scene at before scaling it up;
    // the other levels keep theirs. Values outside kMinLowResolutionScale..1 (or not a number)
    // are refused with a warning and the default is kept.
    void SetLowResolutionScale(float scale);
    static constexpr float kMinLowResolutionScale = 0.5f;
    int QualityLevel() const { return mQuality.level; }
    const QualitySettings& Quality() const { return mQuality; }

    // Window (drawable) size in pixels; the UI's pixel space.
    void Resize(int width, int height);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    void Render(const RenderFrame& frame);
    const RenderStats& Stats() const { return mStats; }

    // The last rendered frame as RGBA8, top row first, window size.
    virtual Image ReadPixels() = 0;
    bool SavePng(const std::string& path);

    TextRenderer& Text() { return mText; }

    // Nine-sliced quads (a border, the texture size, and no fill) draw as nine quads.
    static bool HasSlices(const UiQuad& quad);
    static int SliceCount(const UiQuad& quad);

protected:
    virtual void OnCreateMesh(uint32_t id, const MeshData& data, const MeshInfo& info) = 0;
    // `grow` is true when the buffers must be reallocated to `info`'s capacities.
    virtual void OnUpdateMesh(uint32_t id, const MeshData& data, const MeshInfo& info, bool grow) = 0;
    virtual void OnDestroyMesh(uint32_t id) = 0;
    virtual void OnCreateTexture(uint32_t id, const Image& image, const TextureOptions& options) = 0;
    virtual void OnUpdateTexture(uint32_t id, const Image& image, bool resized) = 0;
    virtual void OnDestroyTexture(uint32_t id) = 0;
    virtual void OnCreateRenderTexture(uint32_t id, int width, int height) = 0;
    virtual void OnResize() {}
    virtual void OnRender(const RenderFrame& frame) = 0;

    bool HasMesh(MeshHandle mesh) const { return mMeshes.count(mesh.id) != 0; }
    bool HasTexture(TextureHandle texture) const { return mTextures.count(texture.id) != 0; }
    RenderStats& MutableStats() { return mStats; }
    // Width / height a camera draws at: its render texture's, else its share of the window.
    float ViewAspect(const CameraDesc& camera) const;
    // Indices of the frame's items with a live mesh inside the view-projection's volume, less
    // the quality level's small items far from `eye`; with `castersOnly`, only opaque items that
    // cast shadows.
    void CullItems(const RenderFrame& frame, const Mat4& viewProjection, const Vec3& eye, bool castersOnly,
                   std::vector<uint32_t>& out) const;
    // A camera as the quality level lets it see: its far clip cut to the view distance.
    CameraDesc QualityCamera(const CameraDesc& camera) const;
    // The matrix a camera draws and culls with at this quality level.
    Mat4 QualityViewProjection(const CameraDesc& camera) const;
    // The frame's fog as this quality level draws it (see QualitySettings::viewDistance).
    const FogDesc& Fog() const { return mFog; }
    // Whether cameras that draw into textures redraw in this frame.
    bool TextureViewsDue() const { return mTextureViewsDue; }
    // The main camera's visible items and the shadow map's casters of the frame being rendered.
    const std::vector<uint32_t>& VisibleItems() const { return mVisible; }
    const std::vector<uint32_t>& ShadowCasters() const { return mCasters; }
    const Mat4& ShadowViewProjection() const { return mShadowViewProjection; }
    // Canvas scale from the 1920×1080 reference: geometric mean of the two ratios.
    float ReferenceScale() const;
    // Toasts as UI elements: dark rounded panels with centred text near the bottom.
    void AppendToasts(const RenderFrame& frame, TextureHandle panel, Vec4 panelBorder, Vec2 panelSize,
                      UiDrawList& out);

private:
    static bool CheckImage(const Image& image, const char* what);
    void CountScene(const RenderFrame& frame);
    static FogDesc FogWithin(const FogDesc& fog, const QualitySettings& quality);

    int mWidth = 0;
    int mHeight = 0;
    QualitySettings mQuality;
    float mLowResolutionScale = QualitySettings::ForLevel(0).resolutionScale;
    RenderStats mStats;
    TextRenderer mText;
    uint32_t mNextMesh = 1;
    uint32_t mNextTexture = 1;
    std::unordered_map<uint32_t, MeshInfo> mMeshes;
    std::unordered_map<uint32_t, TextureInfo> mTextures;
    std::vector<uint32_t> mVisible;
    std::vector<uint32_t> mCasters;
    Mat4 mShadowViewProjection{1.0f};
    FogDesc mFog;
    bool mTextureViewsDue = true;
};

} // namespace eng
