/*
 * Reads and writes text files through stdio, turning ANSI, UTF-16 and UTF-8 bytes into UTF-8
 * strings and back. When reading, the constructor settles the encoding, ReadLine pulls characters
 * through ReadChar, and one pushed-back character carries the line end from one call to the next.
 * When writing, the constructor may put out a byte-order mark, and WriteString converts and
 * flushes each text by itself. Both sides share the base class's file pointer; null there means
 * closed, and reads and writes then return false or 0.
 */
#include "services/TextFile.h"

#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

constexpr char32_t CH_CR = 0x0D;
constexpr char32_t CH_LF = 0x0A;
constexpr char32_t CH_REPLACEMENT = 0xFFFD;

bool IsContinuation(int b) { return (b & 0xC0) == 0x80; }

}  // namespace

CTextFile::~CTextFile() { CTextFile::Close(); }

bool CTextFile::IsOpen() const { return m_pFile != nullptr; }

int CTextFile::Close() {
  if (!m_pFile) return 0;
  const int rc = std::fclose(m_pFile);
  // fclose ends the stream even when it reports an error, so the pointer is cleared either way and
  // a second Close returns 0.
  m_pFile = nullptr;
  return rc;
}

// ---- reader ----

CTextFileReader::CTextFileReader(const std::string& csPath, bool bDetectBom, const char* pszMode) {
  m_pFile = std::fopen(csPath.c_str(), pszMode);
  m_bEndOfFile = false;
  m_bHasPushedBack = false;
  m_bStartOfFile = true;
  if (!m_pFile || !bDetectBom) return;

  unsigned char mark[3] = {};
  const std::size_t n = std::fread(mark, 1, 2, m_pFile);
  if (n == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
    m_iEncoding = ENCODING_UTF16LE;
  } else if (n == 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
    m_iEncoding = ENCODING_UTF16BE;
  } else if (n == 2 && mark[0] == 0xEF && mark[1] == 0xBB && std::fgetc(m_pFile) == 0xBF) {
    m_iEncoding = ENCODING_UTF8;
  } else {
    // Without a mark the bytes read so far are text, so reading starts over at the first byte and
    // the encoding stays ANSI.
    std::rewind(m_pFile);
  }
}

CTextFileReader::~CTextFileReader() { Close(); }

// A sequence that is cut short, overlong or beyond U+10FFFF gives one U+FFFD; the byte that broke a
// sequence is read again as the start of the next character. Surrogates written as three-byte
// sequences are passed on as code units, so that paired ones still make one character.
char32_t CTextFileReader::ReadUtf8Char(int lead) {
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (lead < 0x80) return static_cast<char32_t>(lead);
  if ((lead & 0xE0) == 0xC0) {
    len = 2;
    cp = lead & 0x1F;
    // The smallest code point that needs this length: C0 AF decodes to 0x2F, below 0x80, and is
    // rejected after the loop as overlong.
    min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3;
    cp = lead & 0x0F;
    min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4;
    cp = lead & 0x07;
    min = 0x10000;
  } else {
    return CH_REPLACEMENT;
  }
  for (int i = 1; i < len; ++i) {
    const int b = std::fgetc(m_pFile);
    if (b == EOF) return CH_REPLACEMENT;  // the next read meets the end
    if (!IsContinuation(b)) {
      std::ungetc(b, m_pFile);
      return CH_REPLACEMENT;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | static_cast<char32_t>(b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF) return CH_REPLACEMENT;
  return cp;
}

char32_t CTextFileReader::ReadChar() {
  if (m_bHasPushedBack) {
    m_bHasPushedBack = false;
    return m_chPushedBack;
  }
  const int b = std::fgetc(m_pFile);
  if (b == EOF) {
    // A zero byte in the file also reads as 0, so callers must test this flag and not the value.
    m_bEndOfFile = true;
    return 0;
  }
  switch (m_iEncoding) {
    case ENCODING_UTF16LE:
    case ENCODING_UTF16BE: {
      const int b2 = std::fgetc(m_pFile);
      if (b2 == EOF) return CH_REPLACEMENT;  // an odd last byte
      return m_iEncoding == ENCODING_UTF16LE ? static_cast<char32_t>(b | (b2 << 8))
                                             : static_cast<char32_t>((b << 8) | b2);
    }
    case ENCODING_UTF8: return ReadUtf8Char(b);
    default: return static_cast<char32_t>(b);
  }
}

bool CTextFileReader::ReadLine(std::string& csLine) {
  if (!m_pFile || m_bEndOfFile) return false;

  // Skip the line end that ended the previous line.
  char32_t c = ReadChar();
  // After CR LF only the CR was pushed back, so the LF still waits in the file and is swallowed
  // here; otherwise each CR LF would give an extra empty line.
  if (c == CH_CR) {
    c = ReadChar();
    if (c == CH_LF) c = ReadChar();
  } else if (c == CH_LF) {
    c = ReadChar();
  } else {
    // Only a character that is no line end clears the flag, so line ends at the top each give
    // their empty line: LF LF a reads as "", "" and "a".
    m_bStartOfFile = false;
  }
  if (m_bEndOfFile) return false;

  std::string bytes;
  std::u16string units;
  // While the start-of-file flag is set the file began with a line end: an empty first line.
  if (!m_bStartOfFile) {
    while (!m_bEndOfFile && c != CH_CR && c != CH_LF) {
      if (m_iEncoding == ENCODING_ANSI) {
        bytes += static_cast<char>(c);
      } else if (c >= 0x10000) {
        // Splits into a surrogate pair: U+1F600 gives v = 0xF600, hence D83D and DE00.
        const char32_t v = c - 0x10000;
        units += static_cast<char16_t>(0xD800 + (v >> 10));
        units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
      } else {
        units += static_cast<char16_t>(c);
      }
      c = ReadChar();
    }
  }
  // Keeps the line end for the next call. A last line without one ends on the 0 of the end of the
  // file and is still returned; the next call stops at the flag.
  m_chPushedBack = c;
  m_bHasPushedBack = true;
  csLine = m_iEncoding == ENCODING_ANSI ? str::Cp1252ToUtf8(bytes) : str::Utf16ToUtf8(units);
  return true;
}

// ---- writer ----

CTextFileWriter::CTextFileWriter(const std::string& csPath, bool bWriteBom, const char* pszMode, int iEncoding) {
  if (iEncoding < ENCODING_ANSI || iEncoding > ENCODING_UTF8) {
    TRACE(TRACE_ERROR, "CTextFileWriter::CTextFileWriter() - unknown encoding %d for '%s'\n", iEncoding, csPath);
    return;
  }
  m_iEncoding = iEncoding;
  m_pFile = std::fopen(csPath.c_str(), pszMode);
  // The mark is written whatever pszMode says, so a caller that appends to a file with content
  // must pass false to keep a mark out of the middle.
  if (!m_pFile || !bWriteBom) return;
  static const unsigned char kLe[] = {0xFF, 0xFE};
  static const unsigned char kBe[] = {0xFE, 0xFF};
  static const unsigned char kUtf8[] = {0xEF, 0xBB, 0xBF};
  switch (m_iEncoding) {
    case ENCODING_UTF16LE: std::fwrite(kLe, 1, sizeof kLe, m_pFile); break;
    case ENCODING_UTF16BE: std::fwrite(kBe, 1, sizeof kBe, m_pFile); break;
    case ENCODING_UTF8: std::fwrite(kUtf8, 1, sizeof kUtf8, m_pFile); break;
    default: break;
  }
}

CTextFileWriter::~CTextFileWriter() { Close(); }

// The result counts encoded bytes, not characters: "é" gives 1 in ANSI and 2 in the other
// encodings. An empty text also gives 0, so 0 alone does not prove a failure.
int CTextFileWriter::WriteString(const std::string& csText) {
  if (!m_pFile) return 0;
  std::string out;
  switch (m_iEncoding) {
    case ENCODING_UTF16LE:
    case ENCODING_UTF16BE: {
      const std::u16string units = str::Utf8ToUtf16(csText);
      out.reserve(units.size() * 2);
      for (char16_t u : units) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        if (m_iEncoding == ENCODING_UTF16LE) {
          out += lo;
          out += hi;
        } else {
          out += hi;
          out += lo;
        }
      }
      break;
    }
    case ENCODING_UTF8:
      // Standard UTF-8: invalid input bytes become U+FFFD.
      out = str::Utf16ToUtf8(str::Utf8ToUtf16(csText));
      break;
    default: out = str::Utf8ToCp1252(csText); break;
  }
  const std::size_t n = std::fwrite(out.data(), 1, out.size(), m_pFile);
  // Flushed at once, so that a full disk shows here and not only at Close.
  if (n != out.size() || std::fflush(m_pFile) != 0) {
    TRACE(TRACE_ERROR, "CTextFileWriter::WriteString() - writing %d bytes failed\n", static_cast<int>(out.size()));
    return 0;
  }
  return static_cast<int>(out.size());
}
