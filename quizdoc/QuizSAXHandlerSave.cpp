/*
 * Writes a quiz as a UTF-16LE XML file and puts each picture's bytes, as base64, in place of the
 * path that names it. OpenSaveFile comes first and creates a temporary file beside the target. The
 * SAX events then fill m_buffer, which Flush empties into m_fd; EndDocument sets m_bEnded, and
 * CommitSaveFile renames the temporary file over the target. Until that rename the old file keeps
 * its contents, and Discard, which the destructor also calls, removes an uncommitted temporary
 * file.
 */
#include "quizdoc/QuizSAXHandlerSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/xml/CanonicalPath.h"
#include "services/DirectoryHelper.h"
#include "services/StrUtil.h"
#include "services/Trace.h"
#include "services/gdiplusimagehelper.h"

namespace {

// A character's position is its 6-bit value: 0 is A, 26 is a, 52 is the digit 0 and 63 is the
// slash.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two base64 characters of every 12 bits, as the four bytes of their UTF-16LE code units.
constexpr std::array<std::uint32_t, 4096> MakeBase64Pairs() {
  // The first character sits in the low 16 bits and the second in the high 16. For v = 1 they are
  // A and B, giving 0x00420041, which a little-endian machine stores as 41 00 42 00.
  std::array<std::uint32_t, 4096> pairs{};
  for (std::uint32_t v = 0; v < 4096; ++v)
    pairs[v] = static_cast<std::uint32_t>(static_cast<unsigned char>(kBase64[v >> 6])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(kBase64[v & 63])) << 16;
  return pairs;
}
constexpr std::array<std::uint32_t, 4096> kBase64Pairs = MakeBase64Pairs();
// A multiple of three, so a full chunk is encoded without a remainder: 196608 bytes are 65536
// groups.
constexpr std::size_t kImageChunk = 3 * 64 * 1024;

std::string ParentOf(const std::string& path) {
  // "/a/b" gives "/a", "/a" gives "/" and a bare name gives ".", so the result can be opened or
  // resolved as a folder in each case.
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "vkt" followed by at least one digit and nothing else: a document temp folder's name.
bool IsDocumentFolderName(const std::string& name) {
  // "vkt7" passes; "vkt" alone is too short and "vkt7a" fails at its last character.
  if (name.size() < 4 || name.compare(0, 3, "vkt") != 0) return false;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// The path resolved as far as it exists: a missing last part is kept by name.
std::string ResolvedLoosely(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string real = xml::CanonicalPath(path);
  if (!real.empty()) return real;
  // Used when a temp folder has itself been deleted: its parent is resolved and the lost name put
  // back, so it can still be compared with another resolved path. If the parent cannot be resolved
  // either, the path comes back without its trailing slashes.
  real = xml::CanonicalPath(ParentOf(path));
  if (real.empty()) return path;
  return (real == "/" ? real : real + "/") + NameOf(path);
}

// Whether csPath names an image of the document's temp folder (or, for an empty csTempFolder, of
// one of this user's document temp folders) that is no longer there.
bool IsMissingImage(const std::string& csPath, const std::string& csTempFolder) {
  if (!IsAllowedImageType(CQuizSAXHandlerSave::ImageTypeOfPath(csPath))) return false;
  struct stat st {};
  // Only "no such file" and "a part of the path is no folder" count as missing. With any other
  // error the image may still exist, so the answer is no.
  if (::lstat(csPath.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) return false;
  const std::string dir = ResolvedLoosely(ParentOf(csPath));
  if (!csTempFolder.empty()) return dir == ResolvedLoosely(csTempFolder);
  std::string root;
  if (!GetUserTempRoot("vkt", &root)) return false;
  // The expected shape is the temp root, then a folder such as vkt12, then the image directly in
  // it.
  return ParentOf(dir) == ResolvedLoosely(root) && IsDocumentFolderName(NameOf(dir));
}

std::string RandomSuffix() {
  // Static, so the generator is seeded once and later calls go on with its sequence instead of
  // starting anew.
  static std::mt19937 gen{std::random_device{}()};
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Both bounds are included: 0 to 35 covers the 36 characters and leaves out the string's closing
  // zero.
  std::uniform_int_distribution<int> pick(0, 35);
  std::string s;
  for (int i = 0; i < 6; ++i) s += kChars[pick(gen)];
  return s;
}

}  // namespace

CQuizSAXHandlerSave::CQuizSAXHandlerSave(std::string csTempFolder) : m_csTempFolder(std::move(csTempFolder)) {}

CQuizSAXHandlerSave::~CQuizSAXHandlerSave() { Discard(); }

void CQuizSAXHandlerSave::Discard() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  // After a commit the temporary name has been renamed away, so there is nothing to remove. Before
  // it, this keeps failed saves from leaving files beside the target.
  if (!m_csTempPath.empty() && !m_bCommitted) ::unlink(m_csTempPath.c_str());
  m_csTempPath.clear();
}

std::uint32_t CQuizSAXHandlerSave::Fail(std::uint32_t hr, std::string text) {
  if (m_csError.empty()) m_csError = std::move(text);
  return hr;
}

std::string CQuizSAXHandlerSave::ImageTypeOfPath(const std::string& csPath) {
  // The case is kept, and without a dot the whole path is returned. The result is a type only
  // after IsAllowedImageType has accepted it.
  const std::size_t dot = csPath.find_last_of('.');
  return dot == std::string::npos ? csPath : csPath.substr(dot + 1);
}

bool CQuizSAXHandlerSave::IsEmbeddableImage(const std::string& csPath, const std::string& csTempFolder,
                                            std::string* pcsWhy) {
  // Lets each test below give its reason and its answer in one statement. The caller may pass null
  // for the reason, and on success the string is left as it was.
  auto no = [pcsWhy](const char* why) {
    if (pcsWhy != nullptr) *pcsWhy = why;
    return false;
  };
  if (csPath.empty()) return no("the path is empty");
  if (!IsAllowedImageType(ImageTypeOfPath(csPath))) return no("its type is not one of the allowed image types");
  struct stat st {};
  // lstat looks at the name itself, so a link is seen as a link and refused below instead of being
  // followed.
  if (::lstat(csPath.c_str(), &st) != 0) return no("the file does not exist");
  if (S_ISLNK(st.st_mode)) return no("it is a link");
  if (!S_ISREG(st.st_mode)) return no("it is not a regular file");
  const std::string real = xml::CanonicalPath(csPath);
  if (real.empty()) return no("its path cannot be resolved");
  // The resolved path is used because a folder in the given path may be a link. The image must lie
  // directly in the temp folder; one in a subfolder is refused.
  const std::string realDir = ParentOf(real);
  if (!csTempFolder.empty()) {
    const std::string realTemp = xml::CanonicalPath(csTempFolder);
    if (realTemp.empty()) return no("the temp folder cannot be resolved");
    return realDir == realTemp ? true : no("it is not in the document's temp folder");
  }
  std::string root;
  if (!GetUserTempRoot("vkt", &root)) return no("the temp root cannot be resolved");
  const std::string realRoot = xml::CanonicalPath(root);
  if (realRoot.empty()) return no("the temp root cannot be resolved");
  // With no temp folder given, the folder is judged by its place and name: a vkt folder with a
  // number, directly below the user's temp root.
  if (ParentOf(realDir) != realRoot || !IsDocumentFolderName(NameOf(realDir))) {
    return no("it is not in a document temp folder");
  }
  return true;
}

std::uint32_t CQuizSAXHandlerSave::OpenSaveFile(const std::string& csPath) {
  // A handler can be opened again: the unfinished file of an earlier save is closed and removed
  // before the state is reset.
  Discard();
  m_csError.clear();
  m_skippedImages.clear();
  m_bEnded = m_bCommitted = m_bInImagePath = false;
  m_csImagePath.clear();
  if (csPath.empty()) return Fail(QUIZ_E_INVALIDARG, "no file name was given");

  // A link is saved through: the file it names is replaced, the link stays.
  m_csTarget = csPath;
  struct stat st {};
  bool exists = ::lstat(csPath.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    const std::string real = xml::CanonicalPath(csPath);
    if (!real.empty()) {
      m_csTarget = real;
      // Fills st again from the file behind the link, so the type, owner and mode used below are
      // that file's and not the link's.
      exists = ::stat(real.c_str(), &st) == 0;
    } else {
      exists = false;
    }
  }
  if (exists && !S_ISREG(st.st_mode)) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::OpenSaveFile() - '%s' is not a regular file.", m_csTarget);
    return Fail(QUIZ_E_INVALIDARG, "\"" + m_csTarget + "\" is not a regular file");
  }
  // Replacing the file must not get round its being read-only.
  if (exists && ::faccessat(AT_FDCWD, m_csTarget.c_str(), W_OK, AT_EACCESS) != 0) {
    const std::uint32_t hr = HResultFromLastError();
    const std::string why = std::strerror(errno);
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::OpenSaveFile() - call to CreateFile failed - 0x%x", hr);
    return Fail(hr, "\"" + m_csTarget + "\" cannot be written: " + why);
  }

  for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
    // Beside the target, because rename can replace a file only within one file system.
    std::string candidate = m_csTarget + ".~" + RandomSuffix() + ".tmp";
    // O_EXCL makes the open fail when the name is taken, and the loop then draws another suffix.
    // Any other error ends the save at once, as a new name would not help.
    m_fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_fd >= 0) {
      m_csTempPath = candidate;
    } else if (errno != EEXIST) {
      const std::uint32_t hr = HResultFromLastError();
      const std::string why = std::strerror(errno);
      TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::OpenSaveFile() - call to CreateFile failed - 0x%x", hr);
      return Fail(hr, "the file cannot be created beside \"" + m_csTarget + "\": " + why);
    }
  }
  if (m_fd < 0) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::OpenSaveFile() - file handle is invalid.");
    return Fail(QUIZ_E_FAIL, "no temporary file name was free beside \"" + m_csTarget + "\"");
  }
  if (exists) {
    // The new file takes the old one's owner (where allowed) and mode.
    if (::fchown(m_fd, st.st_uid, st.st_gid) != 0) {
      TRACE(TRACE_INFO, "CQuizSAXHandlerSave::OpenSaveFile() - the owner of '%s' is not kept", m_csTarget);
    }
    ::fchmod(m_fd, st.st_mode & 07777);
  }

  m_buffer.resize(kBufferSize);
  m_used = 0;
  // The byte order mark FF FE announces UTF-16 with the low byte first, the order in which
  // AppendUtf16 and AppendBase64 write. It must precede the XML declaration.
  m_buffer[m_used++] = static_cast<char>(0xFF);
  m_buffer[m_used++] = static_cast<char>(0xFE);
  return QUIZ_S_OK;
}

std::uint32_t CQuizSAXHandlerSave::Flush() {
  std::size_t done = 0;
  while (done < m_used) {
    const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_used - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::uint32_t hr = HResultFromLastError();
      const std::string why = std::strerror(errno);
      TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::WriteStringToSaveFile() - WriteFile returned 0x%x!", hr);
      // The unwritten bytes are given up, as the save has failed; appending them again later would
      // put them after a gap or a repeat.
      m_used = 0;
      return Fail(hr, "the file could not be written: " + why);
    }
    // write may take only part of the buffer, so the rest is offered again.
    done += static_cast<std::size_t>(n);
  }
  m_used = 0;
  return QUIZ_S_OK;
}

// The text must hold whole UTF-8 sequences: a character split over two calls would be decoded as
// broken in both. Escaping is wanted for character data only, since tags arrive with their values
// already escaped.
std::uint32_t CQuizSAXHandlerSave::AppendUtf16(std::string_view utf8, bool escape) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    // Room for the longest output of one character, so nothing below needs to test again: the
    // replacement for a quotation mark has six characters, 12 bytes, and a surrogate pair takes 4.
    if (kBufferSize - m_used < 16) {
      const std::uint32_t hr = Flush();
      if (QuizFailed(hr)) return hr;
    }
    char* o = m_buffer.data() + m_used;
    const unsigned c = *p;
    if (c < 0x80) {
      const char* rep = nullptr;
      if (escape) {
        switch (c) {
          case '&': rep = "&amp;"; break;
          case '<': rep = "&lt;"; break;
          case '>': rep = "&gt;"; break;
          case '"': rep = "&quot;"; break;
          case '\'': rep = "&apos;"; break;
          default: break;
        }
      }
      if (rep == nullptr) {
        o[0] = static_cast<char>(c);
        o[1] = 0;
        m_used += 2;
      } else {
        for (; *rep != 0; ++rep, o += 2, m_used += 2) {
          o[0] = *rep;
          o[1] = 0;
        }
      }
      ++p;
      continue;
    }
    // A multi-byte sequence; a broken one becomes U+FFFD.
    std::size_t pos = static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(utf8.data()));
    const std::size_t start = pos;
    // The decoder moves pos past what it has read, and the difference is how far p advances at the
    // end of the loop.
    const char32_t cp = str::DecodeUtf8(utf8, pos);
    const std::size_t len = pos - start;
    if (cp >= 0x10000) {
      // For U+1F600 the remainder is 0xF600: its upper ten bits 0x3D give 0xD83D, its lower ten
      // bits 0x200 give 0xDE00, stored as 3D D8 00 DE.
      const std::uint32_t hi = 0xD800 + ((cp - 0x10000) >> 10), lo = 0xDC00 + ((cp - 0x10000) & 0x3FF);
      o[0] = static_cast<char>(hi & 0xFF), o[1] = static_cast<char>(hi >> 8);
      o[2] = static_cast<char>(lo & 0xFF), o[3] = static_cast<char>(lo >> 8);
      m_used += 4;
    } else {
      o[0] = static_cast<char>(cp & 0xFF), o[1] = static_cast<char>(cp >> 8);
      m_used += 2;
    }
    p += len;
  }
  return QUIZ_S_OK;
}

// A length that is not a multiple of three ends the base64 text with padding, so only the last
// call for an image may pass one.
std::uint32_t CQuizSAXHandlerSave::AppendBase64(const unsigned char* p, std::size_t n) {
  // Whole groups of three bytes; each gives four characters, eight bytes of UTF-16.
  while (n >= 3) {
    // As many groups as both the input and the free buffer space allow, so the inner loop needs no
    // space test. Zero means the buffer is full; it is flushed and the count taken again.
    std::size_t groups = std::min(n / 3, (kBufferSize - m_used) / 8);
    if (groups == 0) {
      const std::uint32_t hr = Flush();
      if (QuizFailed(hr)) return hr;
      continue;
    }
    char* o = m_buffer.data() + m_used;
    for (std::size_t g = 0; g < groups; ++g, p += 3, o += 8) {
      // The bytes of "Man", 4D 61 6E, give v = 0x4D616E. Its upper 12 bits select the pair TW and
      // its lower 12 bits Fu, so the output is TWFu.
      const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      if constexpr (std::endian::native == std::endian::little) {
        // The table's layout suits only little-endian machines; the other branch writes the same
        // eight bytes one at a time.
        const std::uint64_t units = kBase64Pairs[v >> 12] | std::uint64_t{kBase64Pairs[v & 0xFFF]} << 32;
        std::memcpy(o, &units, 8);
      } else {
        o[0] = kBase64[v >> 18], o[1] = 0;
        o[2] = kBase64[(v >> 12) & 63], o[3] = 0;
        o[4] = kBase64[(v >> 6) & 63], o[5] = 0;
        o[6] = kBase64[v & 63], o[7] = 0;
      }
    }
    m_used += groups * 8;
    n -= groups * 3;
  }
  if (n > 0) {
    std::uint32_t v = std::uint32_t{p[0]} << 16;
    if (n > 1) v |= std::uint32_t{p[1]} << 8;
    // One byte left over gives two characters and two equals signs, two bytes give three and one:
    // "M" becomes TQ== and "Ma" becomes TWE=. The closing zero ends the text when the array is
    // passed as a string view.
    char tail[5] = {kBase64[v >> 18], kBase64[(v >> 12) & 63], n > 1 ? kBase64[(v >> 6) & 63] : '=', '=', 0};
    return AppendUtf16(tail, false);
  }
  return QUIZ_S_OK;
}

std::uint32_t CQuizSAXHandlerSave::WriteStringToSaveFile(std::string_view text) {
  if (m_fd < 0) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::WriteStringToSaveFile() - the save file handle isn't valid!");
    return Fail(QUIZ_E_FAIL, "the save file is not open");
  }
  // Not escaped: this text comes from the base class with its markup, and escaping it again would
  // spoil the tags.
  return AppendUtf16(text, false);
}

std::uint32_t CQuizSAXHandlerSave::Write(std::string_view text) { return WriteStringToSaveFile(text); }

std::uint32_t CQuizSAXHandlerSave::StartDocument() {
  if (m_fd < 0) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::raw_startDocument() - the save file handle isn't valid!");
    return Fail(QUIZ_E_FAIL, "the save file is not open");
  }
  return CQuizSAXHandlerBase::StartDocument();
}

std::uint32_t CQuizSAXHandlerSave::EndDocument() {
  // Without an open file this reports success but leaves m_bEnded unset, and CommitSaveFile
  // refuses in that case.
  if (m_fd < 0) return QUIZ_S_OK;
  const std::uint32_t hr = Flush();
  if (QuizFailed(hr)) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::raw_endDocument() - call to FlushFileBuffers failed - 0x%x", hr);
    return hr;
  }
  // Set only after the last buffer has gone out, as CommitSaveFile takes it as proof that the
  // document is complete.
  m_bEnded = true;
  return QUIZ_S_OK;
}

std::uint32_t CQuizSAXHandlerSave::StartElement(std::string_view uri, std::string_view localName,
                                                std::string_view qName, const xml::sax::Attributes& attributes) {
  if (localName == "ImagePath") {
    m_bInImagePath = true;
    m_csImagePath.clear();
    // The tag and its Name attribute are not written; WriteImage builds the replacement element
    // from the path text alone.
    return QUIZ_S_OK;
  }
  return CQuizSAXHandlerBase::StartElement(uri, localName, qName, attributes);
}

std::uint32_t CQuizSAXHandlerSave::EndElement(std::string_view uri, std::string_view localName,
                                              std::string_view qName) {
  if (localName == "ImagePath") {
    m_bInImagePath = false;
    // An ImagePath without text vanishes from the file and is not listed among the skipped images.
    if (m_csImagePath.empty()) return QUIZ_S_OK;
    return WriteImage(m_csImagePath);
  }
  return CQuizSAXHandlerBase::EndElement(uri, localName, qName);
}

std::uint32_t CQuizSAXHandlerSave::Characters(std::string_view text) {
  if (m_bInImagePath) {
    // The path can arrive in several pieces, so it is used only at the end tag.
    m_csImagePath += text;
    return QUIZ_S_OK;
  }
  if (m_fd < 0) return WriteStringToSaveFile(text);
  // Escapes straight into the buffer, without the temporary string the base class would build.
  return AppendUtf16(text, true);
}

std::uint32_t CQuizSAXHandlerSave::WriteImage(const std::string& csPath) {
  // Only a regular file of the document's own images is read; anything else is left out, so a
  // path taken from outside never makes the save read a file or create one.
  std::string why;
  struct stat before {};
  // The state in before is kept to recognise the file once it is open.
  if (!IsEmbeddableImage(csPath, m_csTempFolder, &why) || ::lstat(csPath.c_str(), &before) != 0) {
    if (IsMissingImage(csPath, m_csTempFolder)) {
      // Saving without it would lose the picture for good: the old file keeps it.
      TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::raw_characters - the image '%s' is missing from the temp folder",
            csPath);
      return Fail(0x80070002u, "the image file \"" + csPath + "\" is missing from the temp folder");
    }
    TRACE(TRACE_WARNING, "CQuizSAXHandlerSave::raw_characters - the image '%s' is left out: %s", csPath, why);
    // The save goes on without the picture, and the list records which paths were left out.
    m_skippedImages.push_back(csPath);
    return QUIZ_S_OK;
  }
  const int fd = ::open(csPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Kept at once, because the calls that follow may change errno.
    const int err = errno;
    const std::uint32_t hr = HResultFromLastError();
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::raw_characters - call to CreateFile failed - last error was %d",
          WinErrorFromErrno(err));
    return Fail(hr, "the image \"" + csPath + "\" cannot be opened: " + std::strerror(err));
  }
  // Closes the image on each of the returns below, also when a write to the save file fails.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    const std::uint32_t hr = HResultFromLastError();
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::raw_characters - call to GetFileSize failed - last error was %d",
          WinErrorFromErrno(err));
    return Fail(hr, "the image \"" + csPath + "\" cannot be read: " + std::strerror(err));
  }
  // The device and inode numbers identify a file, so a different one put under the same name
  // between the check and the open is noticed here.
  if (!S_ISREG(st.st_mode) || st.st_dev != before.st_dev || st.st_ino != before.st_ino) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::raw_characters - the image '%s' changed while saving", csPath);
    return Fail(QUIZ_E_FAIL, "the image file \"" + csPath + "\" changed while the quiz was being saved");
  }

  // The load handler needs both attributes: type becomes the extension of the restored file, and
  // dt must say bin.base64 or the image is refused.
  std::string tag = "<ImageData type=\"";
  AppendEscaped(tag, ImageTypeOfPath(csPath));
  tag += "\" xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\">";
  std::uint32_t hr = AppendUtf16(tag, false);
  if (QuizFailed(hr)) return hr;

  std::vector<unsigned char> chunk(kImageChunk);
  std::size_t have = 0;
  while (true) {
    // Reads behind the zero to two bytes kept from the round before, so the space asked for is not
    // zero and a result of 0 means the end of the file.
    const ssize_t n = ::read(fd, chunk.data() + have, chunk.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      hr = HResultFromLastError();
      TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::raw_characters - call to ReadFile failed - last error was %d",
            WinErrorFromErrno(err));
      return Fail(hr, "the image \"" + csPath + "\" cannot be read: " + std::strerror(err));
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
    // With 100 bytes at hand 99 are encoded and one moves to the front of the chunk. Encoding it
    // now would put padding in the middle of the data.
    const std::size_t whole = have / 3 * 3;
    hr = AppendBase64(chunk.data(), whole);
    if (QuizFailed(hr)) return hr;
    std::memmove(chunk.data(), chunk.data() + whole, have - whole);
    have -= whole;
  }
  // Zero to two bytes are left, and this is where the padding is written.
  hr = AppendBase64(chunk.data(), have);
  if (QuizFailed(hr)) return hr;
  return AppendUtf16("</ImageData>", false);
}

std::uint32_t CQuizSAXHandlerSave::CommitSaveFile() {
  // A pass that stopped early has not set m_bEnded, so its partial file is thrown away and the
  // target stays as it was.
  if (m_fd < 0 || !m_bEnded) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::CommitSaveFile() - the save pass did not complete.");
    Discard();
    return Fail(QUIZ_E_FAIL, "the file was not written completely");
  }
  // The data must be on the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  if (::fsync(m_fd) != 0) {
    const std::uint32_t hr = HResultFromLastError();
    const std::string why = std::strerror(errno);
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::raw_endDocument() - call to FlushFileBuffers failed - 0x%x", hr);
    Discard();
    return Fail(hr, "the file could not be written to the disk: " + why);
  }
  const int fd = m_fd;
  // Forgotten before close, so the Discard of the error branch removes the file without closing
  // the descriptor twice.
  m_fd = -1;
  if (::close(fd) != 0) {
    const std::uint32_t hr = HResultFromLastError();
    const std::string why = std::strerror(errno);
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::CommitSaveFile() - closing the file failed - 0x%x", hr);
    Discard();
    return Fail(hr, "the file could not be written: " + why);
  }
  // The rename replaces the target in one step: another program opening it finds either the old
  // document or the complete new one.
  if (::rename(m_csTempPath.c_str(), m_csTarget.c_str()) != 0) {
    const std::uint32_t hr = HResultFromLastError();
    const std::string why = std::strerror(errno);
    TRACE(TRACE_ERROR, "CQuizSAXHandlerSave::CommitSaveFile() - the new file could not replace '%s' - 0x%x", m_csTarget,
          hr);
    Discard();
    return Fail(hr, "the new file could not replace \"" + m_csTarget + "\": " + why);
  }
  m_bCommitted = true;
  m_csTempPath.clear();
  // Syncing the folder makes the rename itself last through a crash. A failure is only traced,
  // because the new file is already in place and the save has succeeded.
  const int dir = ::open(ParentOf(m_csTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) {
    TRACE(TRACE_WARNING, "CQuizSAXHandlerSave::CommitSaveFile() - the folder of '%s' could not be synced - 0x%x",
          m_csTarget, HResultFromLastError());
  }
  if (dir >= 0) ::close(dir);
  return QUIZ_S_OK;
}
