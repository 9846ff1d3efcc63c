/*
 * Checks the choice of building types for a town block and the pieces that make up each type's
 * look. The first test fills whole blocks through one BlockArchetypes per block, lot by lot, and
 * compares neighbours only once the block is complete. The second builds each archetype on three
 * different lots and checks every piece against the lot it was made for.
 */
#include "scenes/BuildingArchetypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using game::BuildingArchetype;

// Whatever the heights and the block, every lot's archetype suits its height and differs from
// the lots on its four sides.
TEST(BuildingArchetypes, NoTwoNeighboursMatchAndEachSuitsItsHeight)
{
    // Three even blocks, one that alternates between 9 and 40 like a chessboard, and one where
    // every lot differs. The last runs from 8 to 64 in a block of three by three: lot (2, 2) gives
    // 8 + 7 * 8.
    const std::function<float(int, int)> heights[] = {
        [](int, int) { return 9.0f; },
        [](int, int) { return 18.0f; },
        [](int, int) { return 50.0f; },
        [](int a, int b) { return (a + b) % 2 == 0 ? 9.0f : 40.0f; },
        [](int a, int b) { return 8.0f + 7.0f * static_cast<float>(a * 3 + b); },
    };
    for (int lots : {2, 3})
        for (const auto& height : heights)
            for (uint32_t salt = 0; salt < 24; ++salt)
            {
                // A new chooser for each block, so no picks carry over. The multiplier spreads the
                // small salts over the 32-bit range; unsigned overflow simply wraps, and as the
                // factor is odd, different salts stay different.
                game::BlockArchetypes chooser(lots, salt * 2654435761u);
                std::vector<BuildingArchetype> picked(static_cast<size_t>(lots * lots));
                for (int a = 0; a < lots; ++a)
                    for (int b = 0; b < lots; ++b)
                    {
                        const BuildingArchetype type = chooser.Pick(a, b, height(a, b));
                        const auto fits = game::ArchetypesFor(height(a, b));
                        EXPECT_NE(std::find(fits.begin(), fits.end(), type), fits.end());
                        picked[static_cast<size_t>(a * lots + b)] = type;
                    }
                for (int a = 0; a < lots; ++a)
                    for (int b = 0; b < lots; ++b)
                    {
                        const auto at = [&](int i, int j)
                        { return picked[static_cast<size_t>(i * lots + j)]; };
                        // Looking only towards the next lot in each direction meets every
                        // adjoining pair once, which covers all four sides. Lots that touch at a
                        // corner may match.
                        if (a + 1 < lots)
                        {
                            EXPECT_NE(at(a, b), at(a + 1, b)) << lots << " lots, salt " << salt;
                        }
                        if (b + 1 < lots)
                        {
                            EXPECT_NE(at(a, b), at(a, b + 1)) << lots << " lots, salt " << salt;
                        }
                    }
            }
}

// A look adds no collider and stays on its lot and the pavement in front of it (balconies and
// awnings reach out a little over a metre), never out over the street.
TEST(BuildingArchetypes, LooksAreVisualOnlyAndStayOnTheirLot)
{
    // The lots differ in proportions, and the last has its base at 30 and street turned off, so
    // the vertical checks must be relative to the base.
    const game::BuildingLot lots[] = {
        {.base = {10.0f, 0.15f, -20.0f}, .width = 24.0f, .depth = 18.0f, .height = 11.0f},
        {.base = {0.0f, 0.15f, 0.0f}, .width = 14.0f, .depth = 30.0f, .height = 48.0f},
        {.base = {0.0f, 30.0f, 0.0f}, .width = 9.0f, .depth = 9.0f, .height = 12.0f, .street = false},
    };
    for (BuildingArchetype type :
         {BuildingArchetype::ShopRow, BuildingArchetype::Apartments, BuildingArchetype::Offices,
          BuildingArchetype::Houses, BuildingArchetype::Warehouse})
        for (const game::BuildingLot& lot : lots)
        {
            // Starts empty for each archetype and lot, so the checks below see only the pieces of
            // this one call.
            std::vector<game::TownPiece> pieces;
            game::AddBuildingLook(pieces, 7, lot, type, 12345u);
            ASSERT_FALSE(pieces.empty());
            for (const game::TownPiece& p : pieces)
            {
                EXPECT_FALSE(p.solid);
                EXPECT_EQ(p.batch, 7);
                const float reach = 0.5f * std::max({p.size.x, p.size.y, p.size.z});
                EXPECT_LE(std::abs(p.centre.x - lot.base.x) - 0.5f * p.size.x, 0.5f * lot.width + 1.6f)
                    << static_cast<int>(type);
                EXPECT_LE(std::abs(p.centre.z - lot.base.z) - 0.5f * p.size.z, 0.5f * lot.depth + 1.6f)
                    << static_cast<int>(type);
                EXPECT_GE(p.centre.y + reach, lot.base.y) << static_cast<int>(type);
                // Limits how high the underside of a piece may be: for the first lot, 0.15 + 11 +
                // 12 = 23.15.
                EXPECT_LE(p.centre.y - 0.5f * p.size.y, lot.base.y + lot.height + 12.0f)
                    << static_cast<int>(type);
            }
        }
}
