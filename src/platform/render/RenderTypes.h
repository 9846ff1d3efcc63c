#pragma once

#include <cstdint>

namespace eng
{

// Opaque handles handed out by a RenderDevice; id 0 is "none".
struct MeshHandle
{
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const MeshHandle&) const = default;
};

struct TextureHandle
{
    uint32_t id = 0; // 0 draws as plain white
    explicit operator bool() const { return id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

// Fonts are owned by the device's TextRenderer; 0 is its default (DejaVu Sans).
struct FontHandle
{
    uint32_t id = 0;
    bool operator==(const FontHandle&) const = default;
};

enum class MeshUsage
{
    Static,  // uploaded once
    Dynamic, // rebuilt at run time (skid marks); updates reuse the buffers while they fit
};

enum class TextureFilter
{
    Linear,
    Nearest,
};

enum class TextureWrap
{
    Clamp,
    Repeat,
};

struct TextureOptions
{
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    bool mipmaps = false;
};

} // namespace eng
