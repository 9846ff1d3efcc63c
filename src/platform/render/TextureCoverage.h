#pragma once

#include "platform/render/Image.h"
#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace eng
{

// Where a small texture has any alpha, on a coarse grid of cells in texture space (row 0 at
// v = 0, the image's bottom row). A cell is empty when every texel a sample inside it can reach
// (its own and a one-texel rim, for bilinear filtering) has alpha 0: a quad drawn with the usual
// alpha blending leaves the pixels there exactly as they were, so the UI pass need not draw them.
class TextureCoverage
{
public:
    static constexpr int kMaxCells = 16;   // per side
    static constexpr int kMinTexels = 16;  // a smaller side is not worth a grid
    static constexpr int kMaxTexels = 512; // a larger side (a video frame) costs more to scan than it saves

    // None when the texture has no empty cell, or when the grid would not hold for how it is
    // sampled (repeating or mipmapped textures, sizes outside the limits).
    static std::optional<TextureCoverage> Of(const Image& image, const TextureOptions& options);

    int columns() const { return mColumns; }
    int rows() const { return mRows; }
    bool Filled(int column, int row) const { return mFilled[size_t(row * mColumns + column)] != 0; }
    // The texture coordinate of a cell boundary, 0 .. columns (or rows); the last one is 1.
    float U(int column) const { return mU[size_t(column)]; }
    float V(int row) const { return mV[size_t(row)]; }

private:
    int mColumns = 0, mRows = 0;
    std::vector<uint8_t> mFilled;
    std::vector<float> mU, mV;
};

} // namespace eng
