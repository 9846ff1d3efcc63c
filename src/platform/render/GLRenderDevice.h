#pragma once

#include "platform/render/GLShaders.h"
#include "platform/render/GLUiRenderer.h"
#include "platform/render/MeshChunks.h"
#include "platform/render/RenderDevice.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace eng
{

// OpenGL 3.3 core backend. Needs a current context (see Window). The 3D scene renders into an
// off-screen target at the quality level's resolution scale, optionally blended with the
// previous frame (motion blur), is scaled up into a window-sized target, the UI and toasts are
// drawn over it, and the result is copied to the window's framebuffer when there is one.
class GLRenderDevice final : public RenderDevice
{
public:
    // Null (with a logged error) when the context is older than 3.3 or a shader fails.
    static std::unique_ptr<GLRenderDevice> Create(int width, int height);
    ~GLRenderDevice() override;

    const char* BackendName() const override { return "gl"; }
    Image ReadPixels() override;
    // Waits until the GPU has finished every command (for timing the GL work).
    void Finish();
    // Copy each frame into framebuffer 0; off when the context has no default framebuffer.
    void SetPresentToWindow(bool present) { mPresent = present && mHasDefaultFramebuffer; }
    GLUiRenderer& Ui() { return mUi; }

protected:
    void OnCreateMesh(uint32_t id, const MeshData& data, const MeshInfo& info) override;
    void OnUpdateMesh(uint32_t id, const MeshData& data, const MeshInfo& info, bool grow) override;
    void OnDestroyMesh(uint32_t id) override;
    void OnCreateTexture(uint32_t id, const Image& image, const TextureOptions& options) override;
    void OnUpdateTexture(uint32_t id, const Image& image, bool resized) override;
    void OnDestroyTexture(uint32_t id) override;
    void OnCreateRenderTexture(uint32_t id, int width, int height) override;
    void OnRender(const RenderFrame& frame) override;

private:
    struct GpuMesh
    {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        std::vector<MeshChunk> chunks; // static meshes wider than a few cells; culled one by one
    };
    struct Target
    {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct LitUniforms
    {
        GLint model, normalMatrix, viewProjection, lightViewProjection, uvTransform, color, texture,
            useVertexColor, unlit, emissive, ambient, sunOn, toSun, sunColor, pointCount, pointPositionRange,
            pointColor, fogMode, fogColor, fogParams, cameraPosition, shadowOn, shadowMap, shadowStrength,
            shadowTexel, ambientGround, hemisphere, softShadows;
    };
    struct SkyUniforms
    {
        GLint inverseViewProjection, zenith, haze, sunOn, toSun, sunColor, sunCos;
    };
    struct ParticleVertex
    {
        float x, y, z, u, v, r, g, b, a;
    };

    GLRenderDevice(int width, int height);
    bool Init();
    void WriteVertices(const MeshData& data);
    // Draws the chunks of `mesh` inside `frustum` (runs of neighbours as one range); returns the
    // triangles left out.
    size_t DrawVisibleChunks(const GpuMesh& mesh, const Mat4& model, const class Frustum& frustum);
    void UploadMesh(GpuMesh& mesh, const MeshData& data, const MeshInfo& info, bool reallocate);
    GLuint TextureFor(TextureHandle handle) const;
    static int FogModeIndex(const FogDesc& fog);
    static GLuint MakeTexture(const Image& image, const TextureOptions& options);
    static bool MakeTarget(Target& target, int width, int height, bool depth, bool depthTexture);
    static void FreeTarget(Target& target);
    void EnsureTargets();
    // The final target carries a depth buffer only while the scene draws straight into it:
    // without one, filling it (the upscale, the UI) takes the rasteriser's cheaper path.
    void AttachFinalDepth(bool attach);

    void ShadowPass(const RenderFrame& frame);
    // Texture views first (the screen may show them), then the screen views by depth.
    void DrawTextureViews(const RenderFrame& frame);
    void DrawScreenViews(const RenderFrame& frame);
    // One camera into the bound framebuffer's `pixels`: cleared there, then its visible items.
    void DrawView(const RenderFrame& frame, const CameraDesc& camera, const std::vector<uint32_t>& visible,
                  const Rect& pixels);
    Rect ScenePixels(const CameraDesc& camera) const;
    // Whether the main camera's rect is the whole scene target (its own clear then suffices).
    bool CoversTarget(const RenderFrame& frame) const;
    void DrawItems(const RenderFrame& frame, const CameraDesc& camera, const Mat4& viewProjection,
                   const std::vector<uint32_t>& visible, bool shadows, bool transparentPass);
    void DrawParticles(const RenderFrame& frame, const CameraDesc& camera, const Mat4& viewProjection);
    void DrawSky(const RenderFrame& frame, const Mat4& viewProjection);
    bool BuildLitPrograms();
    // The lit program of this quality level: per-vertex lights (1) or per-pixel (0).
    int LitVariant() const { return Quality().perPixelLighting ? 0 : 1; }
    void Composite(const RenderFrame& frame);

    std::unordered_map<uint32_t, GpuMesh> mMeshes;
    std::unordered_map<uint32_t, GLuint> mTextures;
    std::unordered_map<uint32_t, Target> mRenderTargets; // cameras' textures, also in mTextures
    GLProgram mLit[2], mShadow, mParticle, mBlend, mUpscale, mSky;
    LitUniforms mLitU[2]{};
    SkyUniforms mSkyU{};
    GLint mShadowMvp = -1;
    GLint mParticleViewProjection = -1, mParticleTexture = -1, mParticleFogMode = -1, mParticleFogColor = -1,
          mParticleFogParams = -1, mParticleCamera = -1, mParticleAdditive = -1;
    GLint mBlendCurrent = -1, mBlendHistory = -1, mBlendWeight = -1, mUpscaleSource = -1;
    GLuint mWhite = 0, mSoftDot = 0, mPanel = 0;
    Vec4 mPanelBorder{0.0f};
    Vec2 mPanelSize{0.0f};
    GLuint mEmptyVao = 0;
    GLuint mParticleVao = 0, mParticleVbo = 0;
    size_t mParticleCapacity = 0;
    Target mScene, mFinal, mShadowMap;
    GLuint mFinalDepth = 0; // attached to mFinal only for direct frames
    bool mFinalDepthAttached = false;
    GLuint mSceneFbo = 0; // where this frame's cameras draw: mScene, or mFinal at full size
    Target mHistory[2];
    int mHistoryIndex = 0;
    bool mHistoryValid = false;
    bool mHasDefaultFramebuffer = false;
    bool mPresent = false;
    GLUiRenderer mUi;
    UiDrawList mToastList;

    // Per-frame scratch, kept so steady frames do not allocate.
    std::vector<float> mVertexScratch;
    std::vector<uint32_t> mIndexScratch;
    std::vector<GLsizei> mRangeCounts;
    std::vector<const void*> mRangeOffsets;
    std::vector<uint8_t> mTextureScratch;
    std::vector<std::pair<float, size_t>> mSortScratch;
    std::vector<uint32_t> mViewScratch;
    std::vector<std::pair<float, size_t>> mParticleOrder;
    std::vector<ParticleVertex> mParticleVertices;
};

} // namespace eng
