/*
 * Tests the image wrapper over ImageMagick: decoding, format detection, limits, scaling,
 * mirroring, encoding and saving. Pictures come from sample files, from strings of four RGBA bytes
 * per pixel, or from PNG files that GreyPng assembles through StoredZlib, Chunk, Crc32 and Be32,
 * which lets a header claim more rows than the data holds. Results are judged by status codes,
 * sizes and single pixels, and encoded output is decoded again before it is compared. The list of
 * usable coders is state of the whole library, so one test initializes it and then calls Magick++
 * directly.
 */
#include <Magick++.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/Image.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using image::Format;
using image::Image;
using image::Rgba;

fs::path DataFile(const char* name) { return fs::path(MARNIK_TEST_DATA) / "images" / name; }

// A w x h image whose left half is red and right half blue, opaque.
Image HalfRedHalfBlue(unsigned w, unsigned h) {
  std::string px;
  // Pixels go row by row from the top. The strings carry an explicit length of 4 because they
  // contain zero bytes, at which a plain literal would end. With an odd width the middle column is
  // blue: for w = 3, only x = 0 is red.
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x)
      px += x < w / 2 ? std::string("\xFF\x00\x00\xFF", 4) : std::string("\x00\x00\xFF\xFF", 4);
  Image img;
  // EXPECT is used because ASSERT returns without a value and so works only in void functions;
  // after a failure the caller still gets an image.
  EXPECT_EQ(img.LoadFromRgba(w, h, px), image::Ok);
  return img;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. The term 0 - (c & 1) is all ones when
// the low bit is set and zero otherwise, so the polynomial is mixed in only for a set bit.
std::uint32_t Crc32(const std::string& s) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

// Highest byte first, as PNG and the zlib checksum need it: 16 gives 00 00 00 10.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers type and data. A decoder may reject
// the chunk if either is computed over the wrong span.
std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
}

// A zlib stream of stored (uncompressed) blocks.
std::string StoredZlib(const std::string& raw) {
  // Read as one number the two header bytes are 30721, which is 31 times 991; zlib requires this
  // divisibility by 31.
  std::string z = "\x78\x01";
  // The two running sums of Adler-32, taken over the raw bytes and not over the block headers; a
  // starts at 1.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::size_t pos = 0;
  // The body runs at least once, so empty input still gets the final block that a stream must
  // have.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    // A stored block holds at most 65535 bytes, and only the last is marked with 1. So 70000 bytes
    // give a block of 65535 marked 0 and one of 4465 marked 1.
    z += static_cast<char>(pos + n == raw.size() ? 1 : 0);
    // The length and then its complement, both low byte first: n = 6 gives 06 00 F9 FF. The
    // decoder compares the two, so they must agree.
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z += raw.substr(pos, n);
    pos += n;
  } while (pos < raw.size());
  return z + Be32((b << 16) | a);
}

// A 1-bit grey PNG of w x h whose data holds only its first `rows` rows.
std::string GreyPng(unsigned w, unsigned h, unsigned rows) {
  std::string raw;
  // Each row is a filter byte of 0 followed by its pixels packed eight to a byte and rounded up,
  // so a width of 16 takes 3 bytes.
  for (unsigned y = 0; y < rows; ++y) raw += '\0' + std::string((w + 7) / 8, '\0');
  // After the size come bit depth 1, colour type 0 for grey, and zeros for compression, filter and
  // interlacing. The height is the claimed h, not the number of rows supplied.
  const std::string ihdr = Be32(w) + Be32(h) + std::string("\x01\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", StoredZlib(raw)) + Chunk("IEND", "");
}

TEST(ImageTest, DecodesEachAllowedFormatFromFile) {
  struct Case {
    const char* file;
    Format format;
    // False for JPEG, which is lossy, and for WMF, which is a drawing format; for these only the
    // status, the format and a non-zero size are checked.
    bool exactPixels;
  } cases[] = {
      {"small.png", Format::Png, true},  {"small.gif", Format::Gif, true},   {"small.bmp", Format::Bmp, true},
      {"small.tif", Format::Tiff, true}, {"small.jpg", Format::Jpeg, false}, {"small.wmf", Format::Wmf, false},
  };
  for (const Case& c : cases) {
    Image img;
    ASSERT_EQ(img.LoadFromFile(DataFile(c.file).string()), image::Ok) << c.file;
    EXPECT_EQ(img.SourceFormat(), c.format) << c.file;
    EXPECT_GT(img.Width(), 0u) << c.file;
    EXPECT_GT(img.Height(), 0u) << c.file;
    if (!c.exactPixels) continue;
    ASSERT_EQ(img.Width(), 3u) << c.file;
    ASSERT_EQ(img.Height(), 2u) << c.file;
    Rgba p;
    ASSERT_TRUE(img.GetPixel(0, 0, p));
    EXPECT_EQ(p, (Rgba{255, 0, 0, 255})) << c.file;
    ASSERT_TRUE(img.GetPixel(2, 0, p));
    EXPECT_EQ(p, (Rgba{0, 0, 255, 255})) << c.file;
    ASSERT_TRUE(img.GetPixel(1, 1, p));
    EXPECT_EQ(p, (Rgba{0, 0, 0, 255})) << c.file;
    const std::vector<std::uint8_t> all = img.ToRgba();
    ASSERT_EQ(all.size(), 24u);
    // Pixel (1, 1) of a 3-wide image starts at byte (1 * 3 + 1) * 4 = 16, so this pins the row
    // order and the byte order of ToRgba.
    EXPECT_EQ(std::vector<std::uint8_t>(all.begin() + 16, all.begin() + 20), (std::vector<std::uint8_t>{0, 0, 0, 255}))
        << c.file;
  }
  Image png;
  ASSERT_EQ(png.LoadFromFile(DataFile("small.png").string()), image::Ok);
  Rgba transparent;
  ASSERT_TRUE(png.GetPixel(2, 1, transparent));
  // Only the alpha is compared, as the colour of a fully transparent pixel cannot be seen.
  EXPECT_EQ(transparent.a, 0);
}

TEST(ImageTest, RefusesContentOfOtherCodersWhateverTheName) {
  // The MSL script below would create this file if it were carried out, so its absence at the end
  // shows that the content was refused before it had an effect.
  const fs::path victim = TestScratchDir() / "written-by-script.png";
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"svg.png",
       "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>"},
      {"msl.png", "<?xml version=\"1.0\"?><image><read filename=\"" + DataFile("small.png").string() +
                      "\"/><write filename=\"" + victim.string() + "\"/></image>"},
      {"mvg.jpg", "viewbox 0 0 10 10\nfill red\nrectangle 0 0 10 10\n"},
      {"text.gif", "text:/etc/passwd"},
      {"ps.tif", "%!PS-Adobe-3.0\n0 0 moveto\nshowpage\n"},
      {"url.bmp", "url:http://127.0.0.1/x.png"},
      {"empty.png", ""},
      {"truncated.png", std::string("\x89PNG\r\n\x1A\n", 8) + "garbage"},
      {"truncated.jpg", std::string("\xFF\xD8\xFF\xE0", 4)},
      {"truncated.wmf", std::string("\xD7\xCD\xC6\x9A\x00\x00", 6)},
  };
  for (const Case& c : cases) {
    const fs::path p = TestScratchDir() / c.name;
    WriteFileBytes(p, c.content);
    Image img;
    EXPECT_NE(img.LoadFromFile(p.string()), image::Ok) << c.name;
    EXPECT_TRUE(img.IsEmpty()) << c.name;
    // The same bytes are tried without a file name, so that the refusal cannot depend on the
    // extension.
    EXPECT_NE(img.LoadFromMemory(c.content), image::Ok) << c.name;
  }
  EXPECT_FALSE(fs::exists(victim));
}

TEST(ImageTest, OnlyTheAllowedCodersRemainInTheLibrary) {
  // Must come before the direct reads, which bypass the wrapper and rely on the library's own
  // state.
  image::InitializeImageLibrary();
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>";
  for (const char* coder :
       {"SVG", "MSL", "MVG", "TXT", "TEXT", "PS", "URL", "HTTP", "FILE", "XC", "LABEL", "MIFF", ""}) {
    Magick::Image direct;
    // Warnings are silenced so that only a real error can satisfy the expected throw.
    direct.quiet(true);
    // Naming the coder forces that decoder on the bytes; the empty entry leaves the choice to the
    // library's own detection.
    if (*coder) direct.magick(coder);
    EXPECT_ANY_THROW(direct.read(Magick::Blob(svg.data(), svg.size()))) << coder;
  }
  EXPECT_ANY_THROW(Magick::Image().read("xc:red"));
  EXPECT_ANY_THROW(Magick::Image().read("msl:" + DataFile("small.png").string()));
  // The counter-check: an allowed format still reads, so the throws above do not come from a
  // library that refuses everything.
  Magick::Image png;
  EXPECT_NO_THROW(png.read(DataFile("small.png").string()));
}

TEST(ImageTest, ReportsMissingFilesAndImagesPastTheLimits) {
  Image img;
  EXPECT_EQ(img.LoadFromFile((TestScratchDir() / "no-such.png").string()), image::FileNotFound);
  EXPECT_EQ(img.LoadFromFile(TestScratchDir().string()), image::GenericError);  // a folder
  // Shows first that GreyPng makes a file that decodes when its data is complete; otherwise the
  // refusals below would prove nothing about limits.
  ASSERT_EQ(img.LoadFromMemory(GreyPng(16, 2, 2)), image::Ok);
  EXPECT_EQ(img.Width(), 16u);
  // Claimed sizes past the side and pixel limits are refused before the pixels are allocated.
  EXPECT_NE(img.LoadFromMemory(GreyPng(image::kMaxSide + 8, 1, 1)), image::Ok);
  // This claims 81 million pixels but supplies one row.
  EXPECT_NE(img.LoadFromMemory(GreyPng(9000, 9000, 1)), image::Ok);
  // The 16 x 2 picture loaded earlier is gone: a failed load empties the image and does not keep
  // the former content.
  EXPECT_TRUE(img.IsEmpty());
  EXPECT_EQ(img.CreateBlank(image::kMaxSide + 1, 1), image::OutOfMemory);
  EXPECT_EQ(img.CreateBlank(0, 5), image::InvalidParameter);
  // A 2 x 2 image needs 16 bytes and gets 5.
  EXPECT_EQ(img.LoadFromRgba(2, 2, "short"), image::InvalidParameter);
}

TEST(ImageTest, DetectsFormatsByTheirFirstBytes) {
  // Signatures with zero bytes are built with an explicit length. The near misses matter as much
  // as the hits: GIF90a is no known version, and BM alone is refused while BM with 12 more bytes
  // passes.
  struct Case {
    std::string bytes;
    Format format;
  } cases[] = {
      {std::string("\xFF\xD8\xFF\xE0", 4), Format::Jpeg},
      {std::string("\x89PNG\r\n\x1A\n", 8), Format::Png},
      {"GIF89a..", Format::Gif},
      {"GIF87a..", Format::Gif},
      {"GIF90a..", Format::Unknown},
      {"BM" + std::string(12, '\0'), Format::Bmp},
      {"BM", Format::Unknown},
      {std::string("\xD7\xCD\xC6\x9A", 4), Format::Wmf},
      {std::string("\x01\x00\x09\x00\x00\x03", 6), Format::Wmf},
      {std::string("II*\0", 4), Format::Tiff},
      {std::string("MM\0*", 4), Format::Tiff},
      {"<svg", Format::Unknown},
      {"", Format::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(image::DetectFormat(c.bytes), c.format) << c.bytes;
}

TEST(ImageTest, AllowedExtensionsIgnoreCase) {
  for (const char* ext : {"jpg", "JPEG", "png", "Gif", "bmp", "WMF", "tif", "tiff"})
    EXPECT_TRUE(image::IsAllowedExtension(ext)) << ext;
  // The whole string must match, without a dot, a blank or a path, and neither a prefix such as
  // "jp" nor a longer "tiffs" will do.
  for (const char* ext : {"", "svg", "msl", "mvg", "txt", "jp", "tiffs", "png ", ".png", "jpg/x"})
    EXPECT_FALSE(image::IsAllowedExtension(ext)) << ext;
}

TEST(ImageTest, ScalesWithAlphaAndKeepsTheSidesApart) {
  Image img = HalfRedHalfBlue(40, 20);
  ASSERT_EQ(img.Scale(20, 10), image::Ok);
  EXPECT_EQ(img.Width(), 20u);
  EXPECT_EQ(img.Height(), 10u);
  Rgba left, right;
  // The outermost columns are sampled because resampling may mix red and blue near the seam at x =
  // 10.
  ASSERT_TRUE(img.GetPixel(0, 5, left));
  ASSERT_TRUE(img.GetPixel(19, 5, right));
  EXPECT_EQ(left, (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(right, (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(img.Scale(0, 10), image::InvalidParameter);
  // The refused call left the image at its former size.
  EXPECT_EQ(img.Width(), 20u);
  EXPECT_EQ(Image().Scale(4, 4), image::InvalidParameter);
}

TEST(ImageTest, MirrorsAboutEitherAxis) {
  Image img;
  ASSERT_EQ(img.LoadFromFile(DataFile("small.png").string()), image::Ok);
  Rgba p;
  // In a 3-wide row the blue pixel at (2, 0) moves to (0, 0). The black one at (1, 1) lies in the
  // middle column, so it stays there and only the vertical flip moves it, to (1, 0).
  ASSERT_EQ(img.MirrorHorizontal(), image::Ok);
  ASSERT_TRUE(img.GetPixel(0, 0, p));
  EXPECT_EQ(p, (Rgba{0, 0, 255, 255}));
  ASSERT_EQ(img.MirrorVertical(), image::Ok);
  ASSERT_TRUE(img.GetPixel(1, 0, p));
  EXPECT_EQ(p, (Rgba{0, 0, 0, 255}));
  // Valid columns are 0 to 2, so GetPixel reports failure for 3.
  EXPECT_FALSE(img.GetPixel(3, 0, p));
}

TEST(ImageTest, EncodesJpegThatDecodesBack) {
  Image img = HalfRedHalfBlue(16, 8);
  std::string jpeg;
  ASSERT_EQ(img.EncodeJpeg(jpeg, 90), image::Ok);
  EXPECT_EQ(image::DetectFormat(jpeg), Format::Jpeg);
  Image back;
  ASSERT_EQ(back.LoadFromMemory(jpeg), image::Ok);
  EXPECT_EQ(back.Width(), 16u);
  EXPECT_EQ(back.Height(), 8u);
  // Starts non-empty so that a refused Encode is seen to clear its output. The lower-case "jpeg"
  // is refused too: unlike extensions, coder names are matched by case.
  std::string out = "old";
  for (const char* coder : {"SVG", "MSL", "jpeg", ""}) {
    EXPECT_EQ(img.Encode(coder, out), image::InvalidParameter) << coder;
    EXPECT_TRUE(out.empty());
  }
}

// JPEG has no alpha, so pixels are blended onto white. With alpha 128, black gives 255 * (255 -
// 128) / 255 = 127 in each channel, while blue keeps 255 in its own channel.
TEST(ImageTest, JpegPutsTransparentPixelsOnWhite) {
  struct Case {
    const char* what;
    Rgba pixel;
    Rgba expected;
  } cases[] = {
      {"transparent black", {0, 0, 0, 0}, {255, 255, 255, 255}},
      {"transparent red", {255, 0, 0, 0}, {255, 255, 255, 255}},
      {"half-transparent black", {0, 0, 0, 128}, {127, 127, 127, 255}},
      {"half-transparent blue", {0, 0, 255, 128}, {127, 127, 255, 255}},
      {"opaque green", {0, 200, 0, 255}, {0, 200, 0, 255}},
  };
  auto near = [](const Rgba& a, const Rgba& b) {
    // JPEG changes values slightly, so each colour channel may be off by 8; alpha is compared
    // exactly.
    auto close = [](int x, int y) { return x - y <= 8 && y - x <= 8; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && a.a == b.a;
  };
  for (const Case& c : cases) {
    std::string px;
    // One colour fills the whole picture, so JPEG has no edges to smear into the sampled pixel.
    for (int i = 0; i < 16 * 16; ++i)
      px += std::string{static_cast<char>(c.pixel.r), static_cast<char>(c.pixel.g), static_cast<char>(c.pixel.b),
                        static_cast<char>(c.pixel.a)};
    Image fromRgba;
    ASSERT_EQ(fromRgba.LoadFromRgba(16, 16, px), image::Ok);
    // The same picture decoded from a PNG with an alpha channel.
    std::string png;
    ASSERT_EQ(fromRgba.Encode("PNG", png), image::Ok);
    Image fromPng;
    ASSERT_EQ(fromPng.LoadFromMemory(png), image::Ok);
    Rgba kept;
    ASSERT_TRUE(fromPng.GetPixel(3, 3, kept));
    EXPECT_EQ(kept.a, c.pixel.a) << c.what << ": PNG keeps the alpha";
    // Pixels set directly and pixels decoded from a PNG reach EncodeJpeg by different ways, and
    // both must blend alike.
    for (const Image* img : {&fromRgba, &fromPng}) {
      std::string jpeg;
      ASSERT_EQ(img->EncodeJpeg(jpeg, 100), image::Ok);
      Image back;
      ASSERT_EQ(back.LoadFromMemory(jpeg), image::Ok);
      Rgba got;
      ASSERT_TRUE(back.GetPixel(8, 8, got));
      EXPECT_TRUE(near(got, c.expected)) << c.what << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << "," << int(got.a);
      // The image itself keeps its transparency.
      Rgba source;
      ASSERT_TRUE(img->GetPixel(8, 8, source));
      EXPECT_EQ(source.a, c.pixel.a) << c.what;
    }
  }
}

TEST(ImageTest, SavesOverTheFileOnlyWhenComplete) {
  const fs::path p = TestScratchDir() / "saved.jpg";
  // An existing file makes the save a replacement rather than a creation.
  WriteFileBytes(p, "old bytes");
  Image img = HalfRedHalfBlue(8, 8);
  ASSERT_EQ(img.SaveToFile(p.string(), "JPEG"), image::Ok);
  Image back;
  ASSERT_EQ(back.LoadFromFile(p.string()), image::Ok);
  EXPECT_EQ(back.Width(), 8u);

  const fs::path missing = TestScratchDir() / "no-folder" / "x.jpg";
  EXPECT_EQ(img.SaveToFile(missing.string(), "JPEG"), image::GenericError);
  EXPECT_EQ(img.SaveToFile(p.string(), "MSL"), image::InvalidParameter);
  // The refused save to the same path has left the earlier picture readable.
  EXPECT_EQ(back.LoadFromFile(p.string()), image::Ok);
  int entries = 0;
  // Matching by prefix also counts a leftover whose name extends saved.jpg, so a total of 1 means
  // the save left no such file.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(TestScratchDir()))
    if (e.path().filename().string().rfind("saved.jpg", 0) == 0) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(ImageTest, RgbaRoundTripKeepsAlpha) {
  const std::string px("\x10\x20\x30\x00\x40\x50\x60\x80\x70\x80\x90\xFF\x00\x00\x00\xFF", 16);
  Image img;
  ASSERT_EQ(img.LoadFromRgba(2, 2, px), image::Ok);
  std::vector<std::uint8_t> out = img.ToRgba();
  ASSERT_EQ(out.size(), 16u);
  // The first pixel has alpha 0, so its colour is left out of the comparison and only its alpha is
  // checked below.
  EXPECT_EQ(std::string(out.begin(), out.end()).substr(4), px.substr(4));
  EXPECT_EQ(out[3], 0);
  EXPECT_TRUE(Image().ToRgba().empty());
}

TEST(ImageTest, DecodesFromSeveralThreadsAtOnce) {
  const std::string bytes = ReadFileBytes(DataFile("small.png"));
  // An int per thread gives each its own memory to write. A vector of bool packs its elements into
  // shared words, so the threads would race.
  std::vector<int> ok(8, 0);
  std::vector<std::thread> threads;
  // The index is captured by value because the loop variable changes while threads run. The
  // results are checked only after all threads have been joined.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      Image img;
      ok[i] = img.LoadFromMemory(bytes) == image::Ok && img.Width() == 3;
    });
  for (auto& t : threads) t.join();
  for (int v : ok) EXPECT_EQ(v, 1);
}

}  // namespace
