/*
 * Decides the format of a quiz file from its name and then from its content. GetFileFormatOfQuiz
 * opens the file through ReadOnlyFile and tests its first bytes with IsUtf16Text. UTF-16 text goes
 * to DetectUnicodeVersion, which reads on from the current position; other content goes to
 * DetectArchiveVersion, which rewinds and reads length-prefixed strings through ArchiveReader.
 * Errors inside the readers travel as exceptions and are traced in GetFileFormatOfQuiz, which then
 * answers FormatUnknown.
 */
#include "quizdoc/FormatInterpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// Archive error causes.
constexpr int kArchiveEndOfFile = 3;
constexpr int kArchiveBadFormat = 5;

// Neither this type nor FileReadError derives from std::exception, so GetFileFormatOfQuiz needs a
// catch clause for each besides the general one.
struct ArchiveError {
  int cause;
};

struct FileReadError {
  int cause;
  std::string message;
};

// Five UTF-16 units. The number must stay even, as must kBlockBytes: DetectUnicodeVersion pairs
// the bytes of each read separately, and an odd size would shift each later pair by one byte.
constexpr std::size_t kUnicodeTestBytes = 10;
constexpr std::size_t kBlockBytes = 4096;
constexpr std::size_t kArchiveBufferBytes = 4096;

// An open, read-only file descriptor closed on every path.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens a regular file; on failure the errno value (a non-regular file gives EACCES).
  int Open(const std::string& path) {
    // O_NONBLOCK keeps a pipe without a writer from blocking the open, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. Both matter because the file's kind is known
    // only after fstat. When a later check fails, the descriptor stays in m_fd and the destructor
    // closes it.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) return errno ? errno : EIO;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return errno ? errno : EIO;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    m_size = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  // Reads up to count bytes; fewer only at the end of the file.
  std::size_t Read(unsigned char* out, std::size_t count) {
    std::size_t got = 0;
    // Repeats short reads until count is reached, because DetectUnicodeVersion takes a short
    // result as the end of the file.
    while (got < count) {
      const ssize_t n = ::read(m_fd, out + got, count - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // errno is saved first, since the calls that build the exception could change it.
        const int err = errno;
        throw FileReadError{CFileException::CauseFromErrno(err), std::strerror(err)};
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

  void SeekToStart() {
    if (::lseek(m_fd, 0, SEEK_SET) != 0) throw FileReadError{CFileException::badSeek, std::strerror(errno)};
  }

  std::uint64_t Size() const { return m_size; }

 private:
  int m_fd = -1;
  std::uint64_t m_size = 0;
};

// Loading side of the framework's archive: buffered reads that fail with an end-of-file archive
// error when the file runs out.
class ArchiveReader {
 public:
  // The remaining count starts at the full file size, so the file must stand at its start when the
  // reader is made.
  explicit ArchiveReader(ReadOnlyFile& file) : m_file(file), m_remaining(file.Size()) {}

  void ReadBytes(unsigned char* out, std::size_t count) {
    // A request may span several buffer loads: each pass copies what the buffer still holds and
    // refills it once it is empty. Fill either supplies at least one byte or throws, so the loop
    // cannot stall.
    while (count > 0) {
      if (m_pos == m_end) Fill();
      const std::size_t n = std::min(count, m_end - m_pos);
      std::memcpy(out, m_buffer + m_pos, n);
      m_pos += n;
      out += n;
      count -= n;
    }
  }

  // Reads a little-endian number of 1 to 8 bytes by folding from the last byte down: the bytes 34
  // 12 give 0x1234.
  std::uint64_t Read(int bytes) {
    unsigned char b[8] = {};
    ReadBytes(b, static_cast<std::size_t>(bytes));
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[i];
    return v;
  }

  // Bytes still to be read (buffered plus not yet read from the file).
  std::uint64_t Available() const { return (m_end - m_pos) + m_remaining; }

  // One archive string: a length prefix (byte, or 0xFF and a word, or 0xFFFF and a dword, or
  // 0xFFFFFFFF and a qword), optionally after the 16-bit marker FF FE FF, then the characters.
  // A length past the end of the file is refused before anything is allocated.
  std::string ReadString() {
    bool wide = false;
    std::uint64_t length = Read(1);
    if (length == 0xFF) {
      length = Read(2);
      // The marker FF FE FF arrives as the byte 0xFF and the little-endian word 0xFFFE. A second
      // length prefix follows it, this time counting 16-bit units: FF FE FF 04 announces four
      // units, which are eight bytes. Without the marker, the word just read is itself the length
      // or the 0xFFFF escape to a longer one.
      if (length == 0xFFFE) {
        wide = true;
        length = Read(1);
        if (length == 0xFF) length = Read(2);
      }
      if (length == 0xFFFF) {
        length = Read(4);
        if (length == 0xFFFFFFFFu) {
          length = Read(8);
          // This limit also keeps the doubling for wide strings below from overflowing 64 bits.
          if (length > 0x7FFFFFFF) throw ArchiveError{kArchiveBadFormat};
        }
      }
    }
    const std::uint64_t bytes = wide ? length * 2 : length;
    if (bytes > Available()) throw ArchiveError{kArchiveEndOfFile};
    std::string raw(static_cast<std::size_t>(bytes), '\0');
    ReadBytes(reinterpret_cast<unsigned char*>(raw.data()), raw.size());
    if (!wide) return str::Cp1252ToUtf8(raw);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                       (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    return str::Utf16ToUtf8(units);
  }

 private:
  void Fill() {
    // Never asks for more than the size seen at open, so Available stays exact even if the file
    // grows meanwhile. With nothing remaining, want is 0 and the end-of-file error follows without
    // a read.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kArchiveBufferBytes, m_remaining));
    const std::size_t got = want ? m_file.Read(m_buffer, want) : 0;
    if (got == 0) throw ArchiveError{kArchiveEndOfFile};
    m_remaining -= std::min<std::uint64_t>(got, m_remaining);
    m_pos = 0;
    m_end = got;
  }

  ReadOnlyFile& m_file;
  unsigned char m_buffer[kArchiveBufferBytes] = {};
  std::size_t m_pos = 0;
  std::size_t m_end = 0;
  std::uint64_t m_remaining;
};

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

bool HasVersionMark(std::string_view s, char digit) {
  // The array has no terminating zero, so the view needs its explicit length. The mark ends at the
  // digit, without a closing quote: for '5' it is Version="5, which also matches a value such as
  // "5.0".
  const char mark[] = {'V', 'e', 'r', 's', 'i', 'o', 'n', '=', '"', digit};
  return Contains(s, std::string_view(mark, sizeof mark));
}

void AppendUnits(std::u16string& out, const unsigned char* bytes, std::size_t count) {
  // Joins the bytes as little-endian units; an odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < count; i += 2) out.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
}

bool HasVersionMark(std::u16string_view s, char16_t digit) {
  const char16_t mark[] = {u'V', u'e', u'r', u's', u'i', u'o', u'n', u'=', u'"', digit};
  return s.find(std::u16string_view(mark, std::size(mark))) != std::u16string_view::npos;
}

// The UTF-16 road: find the first "Version" (case-sensitive, so the declaration's "version" does
// not count) and read the mark that follows it. The text is read in blocks; the end of one block
// is kept with the next, so neither the word nor its mark is lost at a block boundary.
int DetectUnicodeVersion(ReadOnlyFile& file, const unsigned char* first, std::size_t firstCount) {
  constexpr std::u16string_view kWord = u"Version";
  constexpr std::size_t kMarkLength = 10;  // Version="n
  const std::size_t start = (firstCount >= 2 && first[0] == 0xFF && first[1] == 0xFE) ? 2 : 0;
  std::u16string window;
  AppendUnits(window, first + start, firstCount - start);
  // A first read that came up short has already reached the end, so no block read follows.
  bool atEnd = firstCount < kUnicodeTestBytes;
  unsigned char block[kBlockBytes];
  while (true) {
    const std::size_t pos = window.find(kWord);
    // A word found near the end of the window is judged only once ten units from its start are
    // present, or when no more text can come. Otherwise a mark cut off by the block boundary would
    // count as unknown.
    if (pos != std::u16string::npos && (window.size() - pos >= kMarkLength || atEnd)) {
      const std::u16string_view from = std::u16string_view(window).substr(pos);
      if (HasVersionMark(from, u'4')) return FormatVersion4;
      if (HasVersionMark(from, u'5')) return FormatVersion5;
      if (HasVersionMark(from, u'6')) return FormatVersion6;
      return FormatUnknown;
    }
    if (atEnd) return FormatUnknown;
    // An incomplete mark keeps everything from its word on. Without the word, the last six units
    // stay, because a block may end in "Versio" and the next begin with "n". The window therefore
    // never grows with the length of the file.
    if (pos != std::u16string::npos)
      window.erase(0, pos);
    else if (window.size() >= kWord.size())
      window.erase(0, window.size() - (kWord.size() - 1));
    const std::size_t got = file.Read(block, kBlockBytes);
    // When the rest of the file is an exact multiple of the block size, one more read returns 0
    // and sets the flag then.
    if (got < kBlockBytes) atEnd = true;
    AppendUnits(window, block, got);
  }
}

// The 8-bit road: the first archive string is the quiz name of a version-3 file, or the start of
// an XML file written in 8-bit text.
int DetectArchiveVersion(ReadOnlyFile& file) {
  // The test bytes have already been consumed, and the string's length prefix is the very first
  // byte.
  file.SeekToStart();
  ArchiveReader ar(file);
  std::string text = ar.ReadString();
  // In 8-bit XML the "<" itself is taken as the length: it is 0x3C, so the next 60 characters form
  // the first string, beginning with "?xml".
  if (Contains(text, "?xml")) {
    do {
      // Each further string again takes its length from whatever byte comes next. Every call
      // consumes at least one byte, so a file without the word ends the loop through the
      // end-of-file ArchiveError.
      text = ar.ReadString();
    } while (!Contains(text, "Version"));
    if (HasVersionMark(text, '5')) return FormatVersion5;
    if (HasVersionMark(text, '4')) return FormatVersion4;
    if (HasVersionMark(text, '6')) return FormatVersion6;
    return FormatUnknown;
  }
  // A file whose first byte is 0 has an empty first string and gives FormatUnknown.
  return text.empty() ? FormatUnknown : FormatVersion3;
}

// ArchiveReader throws causes 3 and 5 only; the numbers must agree with the constants at the top.
void TraceArchiveError(int cause) {
  switch (cause) {
    case 0: TRACE(TRACE_ERROR, "Caught Archive Exception in GetFileFormatOfQuiz No error occurred. \n"); break;
    case 1: TRACE(TRACE_ERROR, "Caught Archive Exception in GetFileFormatOfQuiz Unspecified error\n"); break;
    case 2:
      TRACE(TRACE_ERROR,
            "Caught Archive Exception in GetFileFormatOfQuiz() Tried to write into an archive opened for loading\n");
      break;
    case 3:
      TRACE(TRACE_ERROR,
            "Caught Archive Exception in GetFileFormatOfQuiz() Reached end of file while reading an object.\n");
      break;
    case 4:
      TRACE(TRACE_ERROR,
            "Caught Archive Exception in GetFileFormatOfQuiz() Tried to read from an archive opened for storing.\n");
      break;
    case 5: TRACE(TRACE_ERROR, "Caught Archive Exception in GetFileFormatOfQuiz()  Invalid file format.\n"); break;
    case 6:
      TRACE(
          TRACE_ERROR,
          "Caught Archive Exception in GetFileFormatOfQuiz() Tried to read an object into an object of the wrong type\n");
      break;
    case 7:
      TRACE(
          TRACE_ERROR,
          "Caught Archive Exception in GetFileFormatOfQuiz() Tried to read an object with a different version of the class\n");
      break;
    default: TRACE(TRACE_ERROR, "Caught Archive Exception in GetFileFormatOfQuiz() \n"); break;
  }
}

}  // namespace

// Several errno values share one cause, and those without a case become genericException. A folder
// and a device both end as accessDenied, since ReadOnlyFile reports them as EISDIR and EACCES.
int CFileException::CauseFromErrno(int err) {
  switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case ETXTBSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT: return diskFull;
    default: return genericException;
  }
}

std::string CFileException::GetErrorMessage() const {
  std::string text = FormatInterpreter::GetFileExceptionCauseText(m_cause);
  if (!m_strFileName.empty()) text += " (" + m_strFileName + ")";
  return text;
}

namespace FormatInterpreter {

// The match may lie anywhere after the first character, so "quiz.vkt.bak" counts too, while a bare
// ".vkt" does not.
bool IsQuizFileName(std::string_view csPath) { return str::Find(str::ToLowerAscii(csPath), ".vkt") > 0; }

bool IsHTMLFileName(std::string_view csPath) { return str::Find(csPath, ".html") > 0 || str::Find(csPath, ".htm") > 0; }

std::string GetFileExceptionCauseText(int iCause) {
  // Indexed directly by cause, so the order must follow CFileException::Cause, from none at 0 to
  // endOfFile at 14.
  static const char* const kTexts[] = {
      "No error occurred",
      "An unspecified error occurred",
      "The file could not be located",
      "All or part of the path is invalid",
      "The permitted number of open files was exceeded",
      "The file could not be accessed",
      "There was an attempt to use an invalid file handle",
      "The current working directory cannot be removed",
      "There are no more directory entries",
      "There was an error trying to set the file pointer",
      "There was a hardware error",
      "SHARE.EXE was not loaded, or a shared region was locked",
      "There was an attempt to lock a region that was already locked",
      "   The disk is full",
      "The end of file was reached",
  };
  if (iCause < 0) return {};
  if (iCause >= static_cast<int>(std::size(kTexts))) return "Unknown File Exception";
  return kTexts[iCause];
}

bool IsUtf16Text(const unsigned char* bytes, std::size_t count) {
  if (!bytes) return false;
  if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return true;
  if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return false;
  const std::size_t units = count / 2;
  if (units < 2) return false;
  std::size_t ascii = 0;
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned lo = bytes[2 * i];
    const unsigned hi = bytes[2 * i + 1];
    // A zero unit does not occur in text, so a single one settles the matter however many ASCII
    // units there are.
    if (lo == 0 && hi == 0) return false;
    if (hi == 0 && (lo == '\t' || lo == '\n' || lo == '\r' || (lo >= 0x20 && lo <= 0x7E))) ++ascii;
  }
  // Three quarters in whole numbers: of the five units in a ten-byte sample, four pass (16 against
  // 15) and three do not (12 against 15).
  return ascii * 4 >= units * 3;
}

int GetFileFormatOfQuiz(const std::string& csPath, CFileException* pException) {
  if (csPath.empty()) return FormatUnknown;
  // The ".vkt" test comes first, so a name that holds both ".vkt" and ".html" is opened and read
  // as a quiz.
  if (!IsQuizFileName(csPath)) return IsHTMLFileName(csPath) ? FormatHTML : FormatUnknown;

  ReadOnlyFile file;
  if (const int err = file.Open(csPath); err != 0) {
    // The exception object is filled for a failed open only. Read errors further down are just
    // traced and leave it untouched.
    if (pException) {
      pException->m_cause = CFileException::CauseFromErrno(err);
      pException->m_lOsError = err;
      pException->m_strFileName = csPath;
      TRACE(TRACE_ERROR, "FormatInterpreter::GetFileFormatOfQuiz() --- Open of %s failed with %s \n", csPath,
            str::Left(pException->GetErrorMessage(), 1024));
    } else {
      TRACE(TRACE_ERROR,
            "FormatInterpreter::GetFileFormatOfQuiz() --- Open of %s failed no CFileException was passed \n", csPath);
    }
    return FormatUnknown;
  }

  try {
    unsigned char first[kUnicodeTestBytes] = {};
    const std::size_t got = file.Read(first, sizeof first);
    if (IsUtf16Text(first, got)) return DetectUnicodeVersion(file, first, got);
    return DetectArchiveVersion(file);
  } catch (const ArchiveError& e) {
    TraceArchiveError(e.cause);
  } catch (const FileReadError& e) {
    TRACE(TRACE_ERROR, "Caught File Exception in GetFileFormatOfQuiz() %u \t %s \n", static_cast<unsigned>(e.cause),
          e.message);
  } catch (const std::exception& e) {
    TRACE(TRACE_ERROR, "Caught Exception in GetFileFormatOfQuiz() %s \n", e.what());
  }
  return FormatUnknown;
}

}  // namespace FormatInterpreter
