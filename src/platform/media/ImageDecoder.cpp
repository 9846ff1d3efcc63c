/*
 * Checks encoded image bytes in two passes, header first and pixels second, and copies the result
 * out of stb_image's buffer into an Image.
 */
#include "platform/media/ImageDecoder.h"

#include <climits>
#include <cstring>
#include <fmt/format.h>
#include <stb/stb_image.h>

namespace eng
{

std::optional<Image> ImageDecoder::Decode(std::span<const uint8_t> bytes, std::string& error, int maxSide)
{
    // stb_image takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
    {
        error = bytes.empty() ? "empty image file" : "image file too large to read";
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0)
    {
        error = fmt::format("not an image ({})", stbi_failure_reason());
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
    {
        error = fmt::format("image of {}x{} refused (at most {}x{})", width, height, maxSide, maxSide);
        return std::nullopt;
    }
    // The final 4 forces RGBA output, while `channels` still receives the file's own count. A
    // 100x50 picture therefore gives 100 * 50 * 4 = 20000 bytes, which must match the size of
    // `image.pixels`.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (pixels == nullptr)
    {
        error = fmt::format("image data is damaged ({})", stbi_failure_reason());
        return std::nullopt;
    }
    Image image(width, height);
    std::memcpy(image.pixels.data(), pixels, image.pixels.size());
    stbi_image_free(pixels);
    return image;
}

} // namespace eng
