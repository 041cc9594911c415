#pragma once

#include <gtest/gtest.h>

#include <cmath>

// A column keeps the width it was given in twips, give or take a pixel's
// rounding, unless its caption needs more at the screen's font: then it has
// grown, never shrunk.
inline ::testing::AssertionResult WidthKeptOrGrown(double width, double given)
{
    if (std::abs(width - given) <= 16.0) return ::testing::AssertionSuccess();
    if (width > given) return ::testing::AssertionSuccess() << "grown to " << width;
    return ::testing::AssertionFailure() << "width " << width << " is narrower than the given " << given;
}
