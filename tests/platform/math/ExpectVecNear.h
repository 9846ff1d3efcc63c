#pragma once

#include "platform/math/Types.h"

#include <gtest/gtest.h>

// Each component of `actual` within `tolerance` of `expected`.
inline void ExpectVecNear(const eng::Vec3& actual, const eng::Vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
