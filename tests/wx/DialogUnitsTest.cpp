/*
 * Checks the conversion between dialog units and pixels, where at scale 1.0 a unit is 1.5 pixels
 * across and 1.625 down. Single lengths come first, then rectangles, which are mapped by their
 * edges and not by their size, and last the way back from pixels to units.
 */
#include "platform/wx/DialogUnits.h"

#include <gtest/gtest.h>

namespace {

using marnik::dlu::DluRect;
using marnik::dlu::PixelRect;

struct UnitCase {
  int units;
  double scale;
  int x;  // pixels across
  int y;  // pixels down
};

TEST(DialogUnits, UnitsToPixelsWithTheFixedBase) {
  const UnitCase cases[] = {
      {0, 1.0, 0, 0},     {1, 1.0, 2, 2},        // 1.5 and 1.625 round half away from zero
      {2, 1.0, 3, 3},     {4, 1.0, 6, 7},        // 6.5 -> 7
      {8, 1.0, 12, 13},   {431, 1.0, 647, 700},  // 646.5 -> 647, 700.375 -> 700
      {62, 1.0, 93, 101}, {-3, 1.0, -5, -5},     // -4.5 -> -5, -4.875 -> -5
      {8, 2.0, 24, 26},   {10, 1.25, 19, 20},    // 18.75 -> 19, 20.3125 -> 20
  };
  for (const UnitCase& c : cases) {
    EXPECT_EQ(marnik::dlu::ToPixelsX(c.units, c.scale), c.x) << c.units << " at " << c.scale;
    EXPECT_EQ(marnik::dlu::ToPixelsY(c.units, c.scale), c.y) << c.units << " at " << c.scale;
  }
}

TEST(DialogUnits, RectanglesMapTheirEdges) {
  // Width and height come from the mapped right and bottom edges.
  EXPECT_EQ(marnik::dlu::ToPixels(DluRect{1, 1, 1, 1}), (PixelRect{2, 2, 1, 1}));  // 1.5..3 and 1.625..3.25
  EXPECT_EQ(marnik::dlu::ToPixels(DluRect{1, 1, 1, 1}).x + marnik::dlu::ToPixels(DluRect{1, 1, 1, 1}).width,
            marnik::dlu::ToPixels(DluRect{2, 2, 1, 1}).x);
  // The question dialog's template: 431 x 62 units.
  EXPECT_EQ(marnik::dlu::ToPixels(DluRect{0, 0, 431, 62}), (PixelRect{0, 0, 647, 101}));
  EXPECT_EQ(marnik::dlu::ToPixels(DluRect{62, 3, 76, 10}), (PixelRect{93, 5, 114, 16}));
  // The top is 9.75 -> 10 and the bottom edge 42.25 -> 42, so the height is 32; rounding the 10
  // units alone would give 32.5 -> 33.
  EXPECT_EQ(marnik::dlu::ToPixels(DluRect{62, 3, 76, 10}, 2.0), (PixelRect{186, 10, 228, 32}));
}

TEST(DialogUnits, NeighbouringRectanglesStayFlush) {
  for (int x = 0; x < 50; ++x)
    for (int w = 1; w < 20; ++w) {
      const PixelRect a = marnik::dlu::ToPixels(DluRect{x, x, w, w}, 1.25);
      // b starts where a ends. With x = 4 and w = 1, a runs from 7.5 -> 8 to 9.375 -> 9 and b
      // starts at 9; a width rounded alone (1.875 -> 2) would overlap it.
      const PixelRect b = marnik::dlu::ToPixels(DluRect{x + w, x + w, 5, 5}, 1.25);
      ASSERT_EQ(a.x + a.width, b.x) << x << "+" << w;
      ASSERT_EQ(a.y + a.height, b.y) << x << "+" << w;
    }
}

TEST(DialogUnits, PixelsBackToUnits) {
  for (int u = -20; u <= 500; ++u) {
    // The round trip is exact because a unit is larger than a pixel both ways, so no two units
    // share a pixel.
    ASSERT_EQ(marnik::dlu::ToUnitsX(marnik::dlu::ToPixelsX(u)), u);
    ASSERT_EQ(marnik::dlu::ToUnitsY(marnik::dlu::ToPixelsY(u)), u);
  }
  // A zero scale gives 0 instead of a division by zero.
  EXPECT_EQ(marnik::dlu::ToUnitsX(100, 0.0), 0);
}

}  // namespace
