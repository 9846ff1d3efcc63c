/*
 * Sorts the cells of a coarse grid over a small RGBA image into empty, white or mixed. A first
 * pass over the texels ORs marks into every cell a texel can influence, a second turns the marks
 * into cell kinds, and the boundaries follow as texture coordinates. Both passes share one byte
 * array, so At() means nothing until the second has run.
 */
#include "platform/render/TextureCoverage.h"

#include <algorithm>

namespace eng
{

namespace
{
constexpr uint8_t kHasAlpha = 1;
constexpr uint8_t kNotWhite = 2;

// Texels per cell along a side of `texels`, and the cell boundaries as texture coordinates.
int CellTexels(int texels)
{
    // Rounds up so a side never needs more than kMaxCells: 100 texels give 107 / 8 = 13 per cell,
    // so 8 cells with 9 texels in the last.
    return (texels + TextureCoverage::kMaxCells - 1) / TextureCoverage::kMaxCells;
}

std::vector<float> Boundaries(int texels, int cellTexels, int cells)
{
    std::vector<float> at(size_t(cells) + 1);
    // The min ends the last, shorter cell at exactly 1: for 100 texels, 8 * 13 = 104 is cut to
    // 100.
    for (int k = 0; k <= cells; ++k)
        at[size_t(k)] = float(std::min(texels, k * cellTexels)) / float(texels);
    return at;
}
} // namespace

std::optional<TextureCoverage> TextureCoverage::Of(const Image& image, const TextureOptions& options)
{
    const int w = image.width, h = image.height;
    if (options.mipmaps || options.wrap == TextureWrap::Repeat) return std::nullopt;
    if (w < kMinTexels || h < kMinTexels || w > kMaxTexels || h > kMaxTexels) return std::nullopt;
    // The scan below indexes four bytes per texel with no further bounds check.
    if (image.pixels.size() != size_t(w) * size_t(h) * 4) return std::nullopt;
    const int cw = CellTexels(w), ch = CellTexels(h);
    TextureCoverage grid;
    grid.mColumns = (w + cw - 1) / cw;
    grid.mRows = (h + ch - 1) / ch;
    grid.mCells.assign(size_t(grid.mColumns * grid.mRows), 0);
    for (int y = 0; y < h; ++y)
    {
        const int t = h - 1 - y; // GL's row: t = 0 is the image's bottom row
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* texel = &image.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const bool white = texel[0] == 255 && texel[1] == 255 && texel[2] == 255 && texel[3] == 255;
            const uint8_t marks = uint8_t((texel[3] != 0 ? kHasAlpha : 0) | (white ? 0 : kNotWhite));
            // A sample up to a texel away blends this texel in.
            for (int dt = -1; dt <= 1; ++dt)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    // With 13 texels per cell, texel 13 marks cell 0 as well as cell 1, because
                    // its left neighbour is texel 12.
                    const int cx = std::clamp(x + dx, 0, w - 1) / cw;
                    const int cy = std::clamp(t + dt, 0, h - 1) / ch;
                    grid.mCells[size_t(cy * grid.mColumns + cx)] |= marks;
                }
        }
    }
    // Alpha is tested first because a transparent texel also sets kNotWhite; a cell reaching both
    // transparent and white texels ends up Mixed.
    for (uint8_t& cell : grid.mCells)
        cell = uint8_t(!(cell & kHasAlpha) ? Cell::Empty : (cell & kNotWhite) ? Cell::Mixed : Cell::White);
    if (std::all_of(grid.mCells.begin(), grid.mCells.end(), [](uint8_t c) { return Cell(c) == Cell::Mixed; }))
        return std::nullopt;
    grid.mU = Boundaries(w, cw, grid.mColumns);
    grid.mV = Boundaries(h, ch, grid.mRows);
    return grid;
}

} // namespace eng
