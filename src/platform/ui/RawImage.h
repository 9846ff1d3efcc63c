#pragma once

#include "platform/render/RenderTypes.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace eng::ui
{

// A texture drawn as is (a video frame, a downloaded banner): by handle, or by name through the
// sprite table when no handle is set.
class RawImage : public Graphic
{
public:
    TextureHandle texture() const { return mTexture; }
    void SetTexture(TextureHandle texture) { mTexture = texture; }
    const std::string& textureName() const { return mTextureName; }
    void SetTextureName(std::string name) { mTextureName = std::move(name); }
    const Rect& uvRect() const { return mUvRect; } // part of the texture shown, 0..1
    void SetUvRect(const Rect& uv) { mUvRect = uv; }

    static void Bind(Binder<RawImage>& b);

private:
    TextureHandle mTexture;
    std::string mTextureName;
    Rect mUvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace eng::ui
