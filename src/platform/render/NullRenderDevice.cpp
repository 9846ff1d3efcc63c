/*
 * Stores copies of meshes and images under their ids and counts what each frame's UI would draw.
 * The create, update and destroy hooks keep the two maps current for the getters, while OnRender
 * saves the frame whose clear colour ReadPixels uses.
 */
#include "platform/render/NullRenderDevice.h"

#include <algorithm>

namespace eng
{

Image NullRenderDevice::ReadPixels()
{
    Image image(Width(), Height());
    Color c{0, 0, 0, 1};
    // Until a frame has been rendered the colour stays opaque black.
    if (mLastFrame.hasCamera && Stats().frames > 0) c = mLastFrame.camera.clearColor;
    // Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 127.5, then 128.
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const Image::Rgba px{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.Set(x, y, px);
    return image;
}

// Null for an unknown id. The pointer refers to the map's own entry, so it dies with the mesh, and
// an update changes the data behind it.
const MeshData* NullRenderDevice::GetMeshData(MeshHandle mesh) const
{
    auto it = mMeshData.find(mesh.id);
    return it == mMeshData.end() ? nullptr : &it->second;
}

const Image* NullRenderDevice::GetTextureImage(TextureHandle texture) const
{
    auto it = mImages.find(texture.id);
    return it == mImages.end() ? nullptr : &it->second;
}

void NullRenderDevice::OnCreateMesh(uint32_t id, const MeshData& data, const MeshInfo&)
{
    mMeshData[id] = data;
}

void NullRenderDevice::OnUpdateMesh(uint32_t id, const MeshData& data, const MeshInfo&, bool)
{
    mMeshData[id] = data;
}

void NullRenderDevice::OnDestroyMesh(uint32_t id)
{
    mMeshData.erase(id);
}

void NullRenderDevice::OnCreateTexture(uint32_t id, const Image& image, const TextureOptions&)
{
    mImages[id] = image;
}

void NullRenderDevice::OnUpdateTexture(uint32_t id, const Image& image, bool)
{
    mImages[id] = image;
}

void NullRenderDevice::OnDestroyTexture(uint32_t id)
{
    mImages.erase(id);
}

void NullRenderDevice::OnCreateRenderTexture(uint32_t id, int width, int height)
{
    // Render textures share the image map, so GetTextureImage finds them too.
    mImages[id] = Image(width, height);
}

void NullRenderDevice::CountUi(const UiDrawList& list)
{
    RenderStats& stats = MutableStats();
    for (const UiElement& element : list.elements)
    {
        if (const UiQuad* quad = std::get_if<UiQuad>(&element))
        {
            stats.uiQuads += uint32_t(SliceCount(*quad));
        }
        else if (const UiText* text = std::get_if<UiText>(&element))
        {
            // Cleared for each run so the size below counts this run alone; the capacity is
            // reused.
            mGlyphScratch.clear();
            Text().Layout(*text, mGlyphScratch);
            ++stats.textRuns;
            stats.glyphs += uint32_t(mGlyphScratch.size());
        }
    }
}

void NullRenderDevice::OnRender(const RenderFrame& frame)
{
    mLastFrame = frame;
    CountUi(frame.ui);
    // Emptied first, or the previous frame's toasts would be counted again.
    mToasts.Clear();
    // The panel is not a real texture here; only the element counts matter.
    AppendToasts(frame, TextureHandle{}, Vec4(17.0f), Vec2(64.0f), mToasts);
    CountUi(mToasts);
}

} // namespace eng
