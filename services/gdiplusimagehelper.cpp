/*
 * Scales a copy of a picture to fit a box and looks up encoders in a fixed table. ScaleImage works
 * out the target size first, then scales the copy and hands it over only after every step has
 * succeeded.
 */
#include "services/gdiplusimagehelper.h"

#include <array>
#include <cstdint>
#include <new>

#include "services/Trace.h"

namespace {

// The encoders of the image library in the order they are listed.
constexpr std::array<ImageEncoderId, 5> kEncoders = {{
    {"BMP", "image/bmp"},
    {"JPEG", "image/jpeg"},
    {"GIF", "image/gif"},
    {"TIFF", "image/tiff"},
    {"PNG", "image/png"},
}};

// Takes 64 bits so that a product such as w * H is not cut before the division; 75 becomes 72.
unsigned DownToMultipleOf4(std::uint64_t v) { return static_cast<unsigned>(v - v % 4); }

}  // namespace

int ScaleImage(const image::Image& source, unsigned boxWidth, unsigned boxHeight,
               std::unique_ptr<image::Image>* ppResult) {
  if (!ppResult) return image::InvalidParameter;
  // Cleared before source is read, so source must not be the image that *ppResult owns.
  ppResult->reset();
  const std::uint64_t W = source.Width();
  const std::uint64_t H = source.Height();
  unsigned w = 0;
  unsigned h = 0;
  if (W != 0 && H != 0) {
    // The side that limits the fit is filled; the other follows the aspect ratio and stays inside.
    const unsigned bw = DownToMultipleOf4(boxWidth);
    const unsigned bh = DownToMultipleOf4(boxHeight);
    // Compares bw / W with bh / H without dividing. For a 400 x 300 source and a 101 x 101 box, bw
    // and bh are 100 and 30000 <= 40000, so w = 100 and h = 75, rounded down to 72.
    if (bw * H <= bh * W) {
      w = bw;
      h = DownToMultipleOf4(w * H / W);
    } else {
      h = bh;
      w = DownToMultipleOf4(h * W / H);
    }
  }

  std::unique_ptr<image::Image> scaled;
  try {
    scaled = std::make_unique<image::Image>(source);
  } catch (const std::bad_alloc&) {
    TRACE(TRACE_ERROR, "ScaleImage() - the bitmap allocation for the scaled image returned NULL\n");
    return image::OutOfMemory;
  }
  // Also reached when rounding leaves nothing: a box side below 4, or a 1000 x 1 source in a 100 x
  // 100 box, where h is 0.
  if (w == 0 || h == 0) {
    TRACE(TRACE_ERROR, "ScaleImage() - the constructor for the thumb bitmap returned %d\n",
          static_cast<int>(image::InvalidParameter));
    return image::InvalidParameter;
  }
  const image::Status st = scaled->Scale(w, h);
  if (st == image::OutOfMemory) {
    TRACE(TRACE_ERROR, "ScaleImage() - the bitmap allocation for the scaled image returned NULL\n");
    return st;
  }
  if (st != image::Ok) {
    TRACE(TRACE_ERROR, "ScaleImage() - the call to DrawImage to scale the thumbnail failed - status code %d\n",
          static_cast<int>(st));
    return st;
  }
  *ppResult = std::move(scaled);
  return image::Ok;
}

int GetEncoderClsid(std::string_view mimeType, ImageEncoderId* pEncoder) {
  for (std::size_t i = 0; i < kEncoders.size(); ++i) {
    if (kEncoders[i].mimeType == mimeType) {
      if (pEncoder) *pEncoder = kEncoders[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool IsAllowedImageType(std::string_view ext) { return image::IsAllowedExtension(ext); }
