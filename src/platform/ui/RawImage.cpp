/*
 * Exposes a raw image's texture name and UV rectangle to the binding layer through its accessors,
 * and registers the class with Graphic as its base.
 */
#include "platform/ui/RawImage.h"

#include "platform/engine/Registry.h"

namespace eng::ui
{

void RawImage::Bind(Binder<RawImage>& b)
{
    b.Property<std::string>(
         "texture", [](const RawImage& r) { return r.textureName(); },
         [](RawImage& r, const std::string& v) { r.SetTextureName(v); })
        .Property<Rect>(
            "uvRect", [](const RawImage& r) { return r.uvRect(); },
            [](RawImage& r, const Rect& v) { r.SetUvRect(v); });
}

REGISTER_CLASS(RawImage, Graphic);

} // namespace eng::ui
