// Raster images over GraphicsMagick++: decoding restricted to the quiz image formats, high-quality
// scaling, mirroring, encoding and pixel access. No other coder of the library can be reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace image {

// Results of image operations, numbered as the status codes the callers trace.
enum Status : int {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  FileNotFound = 10,
  UnknownImageFormat = 13,
};

// The formats an image may be decoded from.
enum class Format { Unknown, Jpeg, Png, Gif, Bmp, Wmf, Tiff };

// Limits against hostile images (an image past them is refused as OutOfMemory).
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
constexpr unsigned kMaxSide = 32768;
constexpr std::size_t kMaxEncodedBytes = 64u * 1024 * 1024;

// Starts the image library once (safe from any thread; every operation below calls it): no signal
// handlers, every coder but the allowed ones removed, resource limits set, no program runs and no
// URL is fetched.
void InitializeImageLibrary();

// The format named by the first bytes of an encoded image, or Unknown.
Format DetectFormat(std::string_view bytes);

// The library's coder name of a format ("JPEG", "PNG", ...), empty for Unknown.
std::string_view CoderName(Format format);

// True when a file extension (without the dot, any case) is one of the allowed image types:
// jpg, jpeg, png, gif, bmp, wmf, tif, tiff.
bool IsAllowedExtension(std::string_view ext);

// One pixel, 8 bits per channel, straight (not premultiplied) alpha; 255 is opaque.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

class Image {
 public:
  Image();
  ~Image();
  Image(const Image& other);
  Image& operator=(const Image& other);
  Image(Image&&) noexcept;
  Image& operator=(Image&&) noexcept;

  // Decoders. The format is decided by the content, never by the name; content of any other
  // format is refused (UnknownImageFormat) before a decoder sees it. On failure the image is empty.
  Status LoadFromFile(const std::string& path);
  Status LoadFromMemory(std::string_view bytes);
  // A w x h image from row-major RGBA bytes (4 per pixel; size must be w * h * 4).
  Status LoadFromRgba(unsigned width, unsigned height, std::string_view rgba);
  // A w x h image with every pixel transparent black.
  Status CreateBlank(unsigned width, unsigned height);

  // True when no image is held; its size in pixels (0 when empty).
  bool IsEmpty() const;
  unsigned Width() const;
  unsigned Height() const;
  // The format the image was decoded from (Unknown for created images).
  Format SourceFormat() const { return m_format; }

  // Resizes to exactly w x h (aspect ratio not kept) with a Lanczos filter; the image keeps an
  // alpha channel. A zero size is InvalidParameter; a size past the limits OutOfMemory.
  Status Scale(unsigned width, unsigned height);
  // Flips about the vertical axis (left-right) or the horizontal axis (top-bottom).
  Status MirrorHorizontal();
  Status MirrorVertical();

  // Encoders: "JPEG", "PNG", "BMP", "GIF" or "TIFF"; quality 0-100 for JPEG, -1 the default.
  // JPEG has no alpha channel: the image is put on white first (the image itself is unchanged).
  Status Encode(std::string_view coder, std::string& out, int quality = -1) const;
  Status EncodeJpeg(std::string& out, int quality = -1) const { return Encode("JPEG", out, quality); }
  // Encodes and writes the file (truncating it); the image is encoded before the file is opened.
  Status SaveToFile(const std::string& path, std::string_view coder, int quality = -1) const;

  // Pixel access; coordinates outside the image give false.
  bool GetPixel(unsigned x, unsigned y, Rgba& out) const;
  // Every pixel as row-major RGBA bytes (empty for an empty image).
  std::vector<std::uint8_t> ToRgba() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  Format m_format = Format::Unknown;
};

}  // namespace image
