/*
 * Decodes, changes and encodes raster images through GraphicsMagick, holding the library to a
 * short list of formats and to fixed size limits. The library is set up once, before an image is
 * first used. Encoded input passes from file to memory, is recognised by its leading bytes and is
 * then given to the one matching decoder; raw RGBA input skips that step. Decoders and scaling
 * work on a local image and store it only on success. Library exceptions are turned into status
 * codes, or into false or an empty result for pixel reads, so they do not reach the caller.
 */
#include "platform/image/Image.h"

#include <Magick++.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace image {

namespace {

// Coder names that stay registered; every other coder of the library is removed at start-up, so
// neither content sniffing nor a forced name can reach a script, vector, text or URL coder.
constexpr std::array<std::string_view, 11> kKeptCoders = {"JPEG", "JPG",  "PNG", "GIF", "GIF87", "BMP",
                                                          "BMP2", "BMP3", "WMF", "TIF", "TIFF"};
// The names Encode accepts, compared exactly, so "jpeg" is refused. WMF is missing because it is
// only read here.
constexpr std::array<std::string_view, 5> kEncoders = {"JPEG", "PNG", "BMP", "GIF", "TIFF"};

// The library calls this before it runs a program or opens a URL. MagickFail refuses the access,
// and the recorded exception tells the library why; other kinds of access pass.
unsigned int DenyRiskyAccess(const MagickLib::ConfirmAccessMode mode, const char* path,
                             MagickLib::ExceptionInfo* exception) {
  switch (mode) {
    case MagickLib::FileExecuteConfirmAccessMode:
    case MagickLib::URLGetFTPConfirmAccessMode:
    case MagickLib::URLGetFileConfirmAccessMode:
    case MagickLib::URLGetHTTPConfirmAccessMode:
      MagickLib::ThrowException(exception, MagickLib::DelegateError, "access denied", path);
      return MagickFail;
    default: return MagickPass;
  }
}

void StartLibrary() {
  MagickLib::ExceptionInfo ex;
  MagickLib::GetExceptionInfo(&ex);
  // Keeps the library from installing signal handlers of its own, which would replace those the
  // process already has.
  MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &ex);
  MagickLib::DestroyExceptionInfo(&ex);

  MagickLib::GetExceptionInfo(&ex);
  // Names are copied out before anything is unregistered, because unregistering frees the entries
  // that the list points to.
  std::vector<std::string> remove;
  if (MagickLib::MagickInfo** list = MagickLib::GetMagickInfoArray(&ex)) {
    for (std::size_t i = 0; list[i]; ++i) {
      std::string_view name = list[i]->name ? list[i]->name : "";
      if (std::find(kKeptCoders.begin(), kKeptCoders.end(), name) == kKeptCoders.end()) remove.emplace_back(name);
    }
    // Frees only the array; the entries still belong to the library's registry.
    MagickLib::MagickFree(list);
  }
  MagickLib::DestroyExceptionInfo(&ex);
  for (const std::string& name : remove) MagickLib::UnregisterMagickInfo(name.c_str());

  MagickLib::MagickSetConfirmAccessHandler(DenyRiskyAccess);
  // These limits make the library itself stop an oversized image during decoding, before the size
  // check that follows a finished read.
  MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, static_cast<MagickLib::magick_int64_t>(kMaxPixels));
  MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kMaxSide);
  MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kMaxSide);
  constexpr MagickLib::magick_int64_t kTwoGiB = 2ll * 1024 * 1024 * 1024;
  MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, kTwoGiB);
  MagickLib::SetMagickResourceLimit(MagickLib::MapResource, kTwoGiB);
  MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, kTwoGiB);
  MagickLib::SetMagickResourceLimit(MagickLib::ReadResource,
                                    4 * static_cast<MagickLib::magick_int64_t>(kMaxEncodedBytes));
}

// Folds the aliases of a coder into one format, so "BMP3" and "BMP" both give Bmp. LoadFromMemory
// uses it to compare the coder that was really used with the detected format.
Format FormatOfCoder(std::string_view coder) {
  if (coder == "JPEG" || coder == "JPG") return Format::Jpeg;
  if (coder == "PNG") return Format::Png;
  if (coder == "GIF" || coder == "GIF87") return Format::Gif;
  if (coder == "BMP" || coder == "BMP2" || coder == "BMP3") return Format::Bmp;
  if (coder == "WMF") return Format::Wmf;
  if (coder == "TIFF" || coder == "TIF") return Format::Tiff;
  return Format::Unknown;
}

bool StartsWithBytes(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Maps a library exception (or allocation failure) to a status; call inside a catch block.
Status StatusOfCurrentException() {
  try {
    // Rethrowing the exception in flight lets one chain of handlers serve all callers. Outside a
    // catch block this would end the program.
    throw;
  } catch (const Magick::ErrorResourceLimit&) {
    return OutOfMemory;
  } catch (const Magick::ErrorCache&) {
    return OutOfMemory;
  } catch (const Magick::ErrorMissingDelegate&) {
    return UnknownImageFormat;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return GenericError;
  }
}

// Both sides and the product must fit: 32768 x 2048 is exactly kMaxPixels and passes, 32768 x 2049
// does not.
bool WithinLimits(unsigned width, unsigned height) {
  return width <= kMaxSide && height <= kMaxSide && static_cast<std::uint64_t>(width) * height <= kMaxPixels;
}

}  // namespace

void InitializeImageLibrary() {
  static std::once_flag once;
  // Concurrent first callers wait until the setup is complete. If it throws, the next call tries
  // again.
  std::call_once(once, StartLibrary);
}

// The sv suffix matters: it keeps the full length of a literal, while a plain string would end at
// the first NUL and "II*\0" would be matched by three bytes.
Format DetectFormat(std::string_view b) {
  using namespace std::string_view_literals;
  if (StartsWithBytes(b, "\xFF\xD8\xFF"sv)) return Format::Jpeg;
  if (StartsWithBytes(b, "\x89PNG\r\n\x1A\n"sv)) return Format::Png;
  if (StartsWithBytes(b, "GIF87a"sv) || StartsWithBytes(b, "GIF89a"sv)) return Format::Gif;
  // Two letters alone are weak evidence, so at least the 14 bytes of a BMP file header must be
  // there as well.
  if (StartsWithBytes(b, "BM"sv) && b.size() >= 14) return Format::Bmp;
  // Placeable metafile, or a plain one (memory or disk type, header of 9 words).
  if (StartsWithBytes(b, "\xD7\xCD\xC6\x9A"sv) || StartsWithBytes(b, "\x01\x00\x09\x00"sv) ||
      StartsWithBytes(b, "\x02\x00\x09\x00"sv))
    return Format::Wmf;
  if (StartsWithBytes(b, "II*\0"sv) || StartsWithBytes(b, "MM\0*"sv)) return Format::Tiff;
  return Format::Unknown;
}

// Gives one name per format, suitable for forcing a decoder. The switch has no default, so a
// compiler can warn when a new format is left out.
std::string_view CoderName(Format format) {
  switch (format) {
    case Format::Jpeg: return "JPEG";
    case Format::Png: return "PNG";
    case Format::Gif: return "GIF";
    case Format::Bmp: return "BMP";
    case Format::Wmf: return "WMF";
    case Format::Tiff: return "TIFF";
    case Format::Unknown: break;
  }
  return {};
}

bool IsAllowedExtension(std::string_view ext) {
  static constexpr std::array<std::string_view, 8> kAllowed = {"jpg", "jpeg", "png", "gif",
                                                               "bmp", "wmf",  "tif", "tiff"};
  // No allowed extension is longer than four characters, so longer input is refused before it is
  // copied.
  if (ext.size() > 4) return false;
  std::string lower(ext);
  // Folds ASCII letters only, which keeps the result independent of the locale: "TiFF" becomes
  // "tiff".
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::find(kAllowed.begin(), kAllowed.end(), lower) != kAllowed.end();
}

// Kept out of the header so that users of Image need not include Magick++. A null m_impl stands
// for an empty image.
struct Image::Impl {
  Magick::Image img;
};

// Ensures the library is set up before any Magick::Image can be made for this object.
Image::Image() { InitializeImageLibrary(); }
Image::~Image() = default;
// Magick::Image shares its pixels by reference count and separates them on change, so a copy is
// cheap and later edits do not reach the other image.
Image::Image(const Image& other) : m_format(other.m_format) {
  if (other.m_impl) m_impl = std::make_unique<Impl>(*other.m_impl);
}
Image& Image::operator=(const Image& other) {
  if (this != &other) {
    // The new picture is made before anything is replaced, so a failed allocation leaves this
    // image as it was.
    m_impl = other.m_impl ? std::make_unique<Impl>(*other.m_impl) : nullptr;
    m_format = other.m_format;
  }
  return *this;
}
Image::Image(Image&&) noexcept = default;
Image& Image::operator=(Image&&) noexcept = default;

Status Image::LoadFromFile(const std::string& path) {
  // Cleared first, so that each failure below leaves an empty image instead of the previous one.
  m_impl.reset();
  m_format = Format::Unknown;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? FileNotFound : GenericError;
  struct stat st {};
  // Asks the open descriptor and not the path, so the answer belongs to the very file being read.
  // Folders and devices are refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return GenericError;
  }
  // Checked before the buffer is allocated, so a huge file costs no memory.
  if (static_cast<std::uint64_t>(st.st_size) > kMaxEncodedBytes) {
    ::close(fd);
    return OutOfMemory;
  }
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // read may return less than asked, so it is repeated until the buffer is full. A read error or
  // an early end stops the loop.
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Cuts off the unread zero bytes if the file shrank after fstat. An empty result is refused by
  // LoadFromMemory as InvalidParameter.
  bytes.resize(got);
  return LoadFromMemory(bytes);
}

Status Image::LoadFromMemory(std::string_view bytes) {
  InitializeImageLibrary();
  m_impl.reset();
  m_format = Format::Unknown;
  if (bytes.empty()) return InvalidParameter;
  if (bytes.size() > kMaxEncodedBytes) return OutOfMemory;
  Format format = DetectFormat(bytes);
  if (format == Format::Unknown) return UnknownImageFormat;
  try {
    // Filled locally and moved into m_impl only at the end, so a throw from the decoder leaves
    // this image empty.
    auto impl = std::make_unique<Impl>();
    Magick::Image& img = impl->img;
    // Stops Magick++ from throwing on mere warnings, which would reject images that still decode.
    img.quiet(true);
    img.subRange(1);  // first frame only
    // Naming the coder makes the library use this decoder for the blob.
    img.magick(std::string(CoderName(format)));
    Magick::Blob blob(bytes.data(), bytes.size());
    img.read(blob);
    // Confirms that the image really came from the detected format's coder.
    if (FormatOfCoder(img.magick()) != format) return UnknownImageFormat;
    if (img.columns() == 0 || img.rows() == 0) return GenericError;
    if (!WithinLimits(static_cast<unsigned>(img.columns()), static_cast<unsigned>(img.rows()))) return OutOfMemory;
    // Other colour spaces, such as CMYK in a JPEG, are converted so that scaling and pixel reads
    // work on RGB values.
    if (img.colorSpace() != Magick::RGBColorspace) img.colorSpace(Magick::RGBColorspace);
    m_impl = std::move(impl);
    m_format = format;
    return Ok;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

// The length must match exactly: 2 x 3 pixels need 24 bytes. The limits are checked before the
// product is formed, which keeps it small. The format stays Unknown, since nothing was decoded.
Status Image::LoadFromRgba(unsigned width, unsigned height, std::string_view rgba) {
  InitializeImageLibrary();
  m_impl.reset();
  m_format = Format::Unknown;
  if (width == 0 || height == 0) return InvalidParameter;
  if (!WithinLimits(width, height)) return OutOfMemory;
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4) return InvalidParameter;
  try {
    auto impl = std::make_unique<Impl>();
    impl->img.read(width, height, "RGBA", Magick::CharPixel, rgba.data());
    // Marks the alpha channel as in use; pixel reads and JPEG encoding decide by this flag.
    impl->img.matte(true);
    m_impl = std::move(impl);
    return Ok;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

Status Image::CreateBlank(unsigned width, unsigned height) {
  if (width == 0 || height == 0) return InvalidParameter;
  // Checked here as well as in LoadFromRgba, because the zero buffer is allocated first and takes
  // four bytes per pixel, 256 MiB at the limit.
  if (!WithinLimits(width, height)) return OutOfMemory;
  try {
    std::string zeros(static_cast<std::size_t>(width) * height * 4, '\0');
    return LoadFromRgba(width, height, zeros);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

bool Image::IsEmpty() const { return !m_impl; }
unsigned Image::Width() const { return m_impl ? static_cast<unsigned>(m_impl->img.columns()) : 0; }
unsigned Image::Height() const { return m_impl ? static_cast<unsigned>(m_impl->img.rows()) : 0; }

Status Image::Scale(unsigned width, unsigned height) {
  if (!m_impl || width == 0 || height == 0) return InvalidParameter;
  if (!WithinLimits(width, height)) return OutOfMemory;
  try {
    // Resizes a copy, so a failure at any step leaves the held image at its old size.
    Magick::Image scaled = m_impl->img;
    Magick::Geometry size(width, height);
    // In Magick++ a true aspect flag means the ratio is ignored: 400 x 300 scaled to 100 x 100
    // gives just that, not 100 x 75.
    size.aspect(true);
    scaled.resize(size, Magick::LanczosFilter, 1.0);
    scaled.matte(true);
    if (scaled.columns() != width || scaled.rows() != height) return GenericError;
    m_impl->img = scaled;
    return Ok;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

Status Image::MirrorHorizontal() {
  if (!m_impl) return InvalidParameter;
  try {
    // The library's names are easy to mix up: flop swaps left and right, flip swaps top and
    // bottom.
    m_impl->img.flop();
    return Ok;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

Status Image::MirrorVertical() {
  if (!m_impl) return InvalidParameter;
  try {
    m_impl->img.flip();
    return Ok;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

Status Image::Encode(std::string_view coder, std::string& out, int quality) const {
  // Cleared up front, so the caller never finds old bytes after a failure.
  out.clear();
  if (!m_impl) return InvalidParameter;
  if (std::find(kEncoders.begin(), kEncoders.end(), coder) == kEncoders.end()) return InvalidParameter;
  // Only the upper bound is refused; a negative quality leaves the coder's own default in place.
  if (quality > 100) return InvalidParameter;
  try {
    // Setting the coder, quality and background changes an image, so this is done on a copy and
    // the held one keeps its state.
    Magick::Image copy = m_impl->img;
    if (coder == "JPEG" && copy.matte()) {
      // JPEG has no alpha: transparent pixels go onto white instead of turning black.
      Magick::Image white = copy;
      white.matte(false);
      white.backgroundColor(Magick::ColorRGB(1.0, 1.0, 1.0));
      // Paints the whole canvas in the background colour just set, so the order of these calls
      // matters. Compositing then blends: a half-transparent black pixel comes out mid-grey.
      white.erase();
      white.composite(copy, 0, 0, Magick::OverCompositeOp);
      white.matte(false);
      copy = white;
    }
    copy.quiet(true);
    copy.magick(std::string(coder));
    if (quality >= 0) copy.quality(static_cast<unsigned>(quality));
    Magick::Blob blob;
    copy.write(&blob);
    if (blob.length() == 0) return GenericError;
    out.assign(static_cast<const char*>(blob.data()), blob.length());
    return Ok;
  } catch (...) {
    out.clear();
    return StatusOfCurrentException();
  }
}

Status Image::SaveToFile(const std::string& path, std::string_view coder, int quality) const {
  std::string bytes;
  // Encoding comes first, so an image that cannot be encoded never touches the disk.
  Status st = Encode(coder, bytes, quality);
  if (st != Ok) return st;
  // A sibling temp file renamed over the target: a failed write leaves the old file as it was.
  std::string tmp = path + ".XXXXXX";
  // mkstemp replaces the X letters in tmp with a unique name and creates the file. Being in the
  // target's folder, it can be renamed without crossing file systems.
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return GenericError;
  std::size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result decides too, before the
  // rename.
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  // Removes the temp file after a failed write, close or rename, so no leftovers gather beside the
  // target.
  if (!ok) {
    ::unlink(tmp.c_str());
    return GenericError;
  }
  return Ok;
}

bool Image::GetPixel(unsigned x, unsigned y, Rgba& out) const {
  // An empty image has width and height 0, so no coordinate is valid in it.
  if (!m_impl || x >= Width() || y >= Height()) return false;
  try {
    // Alpha starts at 255 and stays so for an image without an alpha channel, where only three
    // bytes are filled in. Despite its name, this overload of write copies pixels out of the image
    // into the buffer.
    unsigned char px[4] = {0, 0, 0, 255};
    if (m_impl->img.matte())
      m_impl->img.write(x, y, 1, 1, "RGBA", Magick::CharPixel, px);
    else
      m_impl->img.write(x, y, 1, 1, "RGB", Magick::CharPixel, px);
    out = {px[0], px[1], px[2], px[3]};
    return true;
  } catch (...) {
    return false;
  }
}

std::vector<std::uint8_t> Image::ToRgba() const {
  std::vector<std::uint8_t> out;
  if (!m_impl) return out;
  try {
    const std::size_t count = static_cast<std::size_t>(Width()) * Height();
    // Sized for four bytes per pixel in both cases; the RGB case first fills only the front three
    // quarters.
    out.resize(count * 4);
    if (m_impl->img.matte()) {
      m_impl->img.write(0, 0, Width(), Height(), "RGBA", Magick::CharPixel, out.data());
    } else {
      // Without an alpha channel the opacity values are undefined: spread RGB and make it opaque.
      m_impl->img.write(0, 0, Width(), Height(), "RGB", Magick::CharPixel, out.data());
      // Widens in place from the last pixel to the first. With two pixels, i = 1 moves bytes 3 to
      // 5 into 4 to 6 and sets byte 7, then i = 0 sets byte 3. Going forwards would overwrite byte
      // 3, the second pixel's red, before it was read. The channels run from blue to red for the
      // same reason.
      for (std::size_t i = count; i-- > 0;) {
        out[i * 4 + 3] = 255;
        out[i * 4 + 2] = out[i * 3 + 2];
        out[i * 4 + 1] = out[i * 3 + 1];
        out[i * 4 + 0] = out[i * 3 + 0];
      }
    }
  } catch (...) {
    // A failed export gives an empty vector, never a partly filled one.
    out.clear();
  }
  return out;
}

}  // namespace image
