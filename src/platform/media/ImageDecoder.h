#pragma once

#include "platform/render/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace eng
{

// Decodes downloaded image bytes (PNG, JPEG and the other formats stb_image reads) into RGBA.
// The header is read first and an image wider or taller than `maxSide` is refused before any
// pixel memory is taken, so a small file announcing a huge image cannot exhaust memory.
class ImageDecoder
{
public:
    static constexpr int kDefaultMaxSide = 4096;

    // The image, or nullopt with `error` saying why (unreadable header, too large, bad data).
    static std::optional<Image> Decode(std::span<const uint8_t> bytes, std::string& error,
                                       int maxSide = kDefaultMaxSide);
};

} // namespace eng
