#pragma once

#include "platform/render/Image.h"
#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace eng
{

// What a small texture holds on a coarse grid of cells in texture space (row 0 at v = 0, the
// image's bottom row), judged by every texel a sample inside a cell can reach (its own and a
// one-texel rim, for bilinear filtering). An empty cell reaches only alpha 0: a quad drawn with
// the usual alpha blending leaves the pixels there as they were, so the UI pass need not draw
// them. A white cell reaches only opaque white: the texture samples as exactly 1 there, so the
// vertex colour alone draws the same pixels without sampling.
class TextureCoverage
{
public:
    enum class Cell : uint8_t
    {
        Empty,
        White,
        Mixed,
    };

    static constexpr int kMaxCells = 8;    // per side
    static constexpr int kMinTexels = 16;  // a smaller side is not worth a grid
    static constexpr int kMaxTexels = 512; // a larger side (a video frame) costs more to scan than it saves

    // None when no cell is empty or white, or when the grid would not hold for how it is
    // sampled (repeating or mipmapped textures, sizes outside the limits).
    static std::optional<TextureCoverage> Of(const Image& image, const TextureOptions& options);

    int columns() const { return mColumns; }
    int rows() const { return mRows; }
    Cell At(int column, int row) const { return Cell(mCells[size_t(row * mColumns + column)]); }
    // The texture coordinate of a cell boundary, 0 .. columns (or rows); the last one is 1.
    float U(int column) const { return mU[size_t(column)]; }
    float V(int row) const { return mV[size_t(row)]; }

private:
    int mColumns = 0, mRows = 0;
    std::vector<uint8_t> mCells; // bit 0: reaches a texel with alpha; bit 1: one not opaque white
    std::vector<float> mU, mV;
};

} // namespace eng
