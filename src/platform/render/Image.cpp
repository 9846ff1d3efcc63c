/*
 * Gives bounds-checked access to RGBA pixels and moves whole images to and from files through stb.
 * It also compiles stb's image, image-writing and TrueType code: the _IMPLEMENTATION macros belong
 * in one source file, or the linker meets duplicate definitions. Loading converts to four
 * channels, so At, Set and SavePng can count on 4 bytes per pixel.
 */
#include "platform/render/Image.h"

#include "platform/engine/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <cstring>

namespace eng
{

Image::Rgba Image::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Image::SavePng(const std::string& path) const
{
    // The fields are public and can disagree, and stb would read past the end of a buffer that is
    // too short.
    if (Empty() || pixels.size() != size_t(width) * size_t(height) * 4)
    {
        Log::Error("SavePng " + path + ": the image is empty");
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) == 0)
    {
        Log::Error("SavePng " + path + ": the file could not be written");
        return false;
    }
    return true;
}

Image Image::LoadFile(const std::string& path)
{
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data)
    {
        const char* reason = stbi_failure_reason();
        Log::Error("image " + path + " could not be read: " + (reason ? reason : "unknown reason"));
        return {};
    }
    Image image(w, h);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

} // namespace eng
