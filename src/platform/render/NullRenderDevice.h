#pragma once

#include "platform/render/RenderDevice.h"

#include <unordered_map>

namespace eng
{

// The headless backend: keeps every mesh and texture as handed in, the last frame, and the same
// statistics the GL backend reports (text is laid out for real, so glyph counts agree).
// It rasterises nothing: ReadPixels() returns the window size filled with the camera's clear
// colour (black without a camera).
class NullRenderDevice final : public RenderDevice
{
public:
    explicit NullRenderDevice(int width = 1280, int height = 720) : RenderDevice(width, height) {}

    const char* BackendName() const override { return "null"; }
    Image ReadPixels() override;

    const RenderFrame& LastFrame() const { return mLastFrame; }
    const MeshData* GetMeshData(MeshHandle mesh) const;
    const Image* GetTextureImage(TextureHandle texture) const;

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
    void CountUi(const UiDrawList& list);

    std::unordered_map<uint32_t, MeshData> mMeshData;
    std::unordered_map<uint32_t, Image> mImages;
    RenderFrame mLastFrame;
    UiDrawList mToasts;
    std::vector<GlyphQuad> mGlyphScratch;
};

} // namespace eng
