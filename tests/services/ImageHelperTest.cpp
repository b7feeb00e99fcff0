/*
 * Checks image scaling into a box, the lookup of encoders by MIME type and the filter for image
 * file extensions. Blank bitmaps made in memory serve as sources, so sizes, status codes and trace
 * texts are compared, not pixels. The format name that a lookup yields is also passed on to a real
 * encode, which ties the two steps together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "services/gdiplusimagehelper.h"

namespace {

TEST(ImageHelperTest, ScaleImageFitsTheBoxKeepingTheAspectRatio) {
  // Both sides shrink or grow by the tighter box ratio and are then cut down to a multiple of 4.
  // For 1000x500 in 540x540 the ratio is 0.54, which gives 540x270 and then 540x268. A side cut to
  // 0 is a failure: 2x1000 gives a width of 1.08, hence status 2.
  struct Case {
    unsigned w, h, boxW, boxH;
    int status;
    unsigned outW, outH;
  } cases[] = {
      {1000, 500, 540, 540, 0, 540, 268},
      {500, 1000, 540, 540, 0, 268, 540},
      {300, 300, 540, 540, 0, 540, 540},
      {64, 64, 103, 103, 0, 100, 100},
      {2, 1000, 540, 540, 2, 0, 0},
      {1000, 2, 540, 540, 2, 0, 0},
      {400, 300, 3, 540, 2, 0, 0},
      // The side the box limits is filled, whatever the source's orientation.
      {300, 299, 540, 100, 0, 100, 100},
      {300, 299, 100, 50, 0, 48, 48},
      {300, 300, 100, 50, 0, 48, 48},
      {299, 300, 50, 100, 0, 48, 48},
      {1000, 500, 1000, 100, 0, 200, 100},
      {500, 1000, 100, 1000, 0, 100, 200},
      {1000, 999, 540, 540, 0, 540, 536},
      {999, 1000, 540, 540, 0, 536, 540},
  };
  for (const Case& c : cases) {
    image::Image src;
    ASSERT_EQ(src.CreateBlank(c.w, c.h), image::Ok);
    // Starts non-null so that a failing call is seen to clear the caller's pointer.
    auto result = std::make_unique<image::Image>();
    const int st = ScaleImage(src, c.boxW, c.boxH, &result);
    EXPECT_EQ(st, c.status) << c.w << "x" << c.h;
    EXPECT_EQ(src.Width(), c.w);
    if (c.status != 0) {
      EXPECT_EQ(result, nullptr);
      continue;
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Width(), c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(result->Height(), c.outH) << c.w << "x" << c.h;
    EXPECT_LE(result->Width(), c.boxW);
    EXPECT_LE(result->Height(), c.boxH);
  }
}

TEST(ImageHelperTest, ScaleImageRefusesEmptySourcesAndHugeBoxes) {
  std::vector<std::string> traces;
  logkit::SetDeliverHook([&](std::string_view, int, int, std::string_view m) { traces.emplace_back(m); });
  std::unique_ptr<image::Image> result;
  EXPECT_EQ(ScaleImage(image::Image(), 540, 540, &result), image::InvalidParameter);
  EXPECT_EQ(result, nullptr);
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(traces.back(), "ScaleImage() - the constructor for the thumb bitmap returned 2");

  image::Image src;
  ASSERT_EQ(src.CreateBlank(10, 10), image::Ok);
  // The box asks for 40,000,000,000 pixels, and the failed allocation has to come back as a
  // status.
  EXPECT_EQ(ScaleImage(src, 200000, 200000, &result), image::OutOfMemory);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(traces.back(), "ScaleImage() - the bitmap allocation for the scaled image returned NULL");
  // The hook refers to the local traces vector, so it must be gone before that vector is
  // destroyed.
  logkit::SetDeliverHook(nullptr);
  EXPECT_EQ(ScaleImage(src, 8, 8, nullptr), image::InvalidParameter);
}

TEST(ImageHelperTest, GetEncoderClsidMatchesMimeTypesExactly) {
  ImageEncoderId id{};
  const int jpeg = GetEncoderClsid("image/jpeg", &id);
  EXPECT_GE(jpeg, 0);
  EXPECT_EQ(id.format, "JPEG");
  // The id is optional: with null the lookup still returns the same index.
  EXPECT_EQ(GetEncoderClsid("image/png", &id), GetEncoderClsid("image/png", nullptr));
  EXPECT_EQ(id.format, "PNG");
  for (const char* mime : {"IMAGE/JPEG", "image/jpg", "", "image/svg+xml", "image/jpeg "}) {
    // A failed lookup returns -1 and must leave the caller's id as it was.
    ImageEncoderId untouched{"x", "y"};
    EXPECT_EQ(GetEncoderClsid(mime, &untouched), -1) << mime;
    EXPECT_EQ(untouched.format, "x");
  }
}

TEST(ImageHelperTest, TheEncoderFoundWritesItsFormat) {
  ImageEncoderId id{};
  ASSERT_GE(GetEncoderClsid("image/jpeg", &id), 0);
  image::Image img;
  ASSERT_EQ(img.CreateBlank(8, 8), image::Ok);
  std::string bytes;
  ASSERT_EQ(img.Encode(id.format, bytes), image::Ok);
  EXPECT_EQ(image::DetectFormat(bytes), image::Format::Jpeg);
}

TEST(ImageHelperTest, AllowedImageTypes) {
  for (const char* ext : {"jpg", "jpeg", "png", "gif", "bmp", "wmf", "tif", "tiff", "PNG", "Jpg"})
    EXPECT_TRUE(IsAllowedImageType(ext)) << ext;
  // The whole string is compared, so one that merely starts with png is refused.
  for (const char* ext : {"svg", "msl", "../x", "png/../../a", "", "exe"}) EXPECT_FALSE(IsAllowedImageType(ext)) << ext;
}

}  // namespace
