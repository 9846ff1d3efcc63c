#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng
{

// An RGBA8 image, rows stored top row first (the order image files use).
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0) * 4, 0) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    // Pixel at column x, row y counted from the top; (0,0,0,0) outside the image.
    struct Rgba
    {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Rgba At(int x, int y) const;
    // Same, with y counted from the bottom (as viewport coordinates are).
    Rgba AtFromBottom(int x, int y) const { return At(x, height - 1 - y); }
    void Set(int x, int y, Rgba c);

    // Writes a PNG; logs an error and returns false when the file cannot be written.
    bool SavePng(const std::string& path) const;
    // Reads a PNG (or any format stb_image knows); logs and returns an empty image on failure.
    static Image LoadFile(const std::string& path);
};

} // namespace eng
