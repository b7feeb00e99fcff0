/*
 * Turns the bytes of a chosen file into text for the import. ReadImportTextFile gathers the whole
 * file in memory under a size limit and hands it to DecodeImportText, which picks the decoder from
 * the first bytes, or from the content when they hold no byte-order mark. The caller's text is
 * assigned only after a complete read, so a failure leaves it as it was.
 */
#include "services/ImportText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string Utf16ToUtf8Bytes(std::string_view bytes, bool bLittleEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Stops before a lone last byte: 5 bytes are paired at i = 0 and i = 2, and byte 4 is left over.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[bLittleEndian ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[bLittleEndian ? i + 1 : i]);
    units.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  if (bytes.size() % 2 != 0) units.push_back(u'\uFFFD');  // a lone last byte
  return str::Utf16ToUtf8(units);
}

std::string Utf8WithReplacements(std::string_view s) {
  if (str::IsValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  // The loop has no step of its own: DecodeUtf8 moves pos past what it took.
  for (std::size_t pos = 0; pos < s.size();) str::AppendUtf8(out, str::DecodeUtf8(s, pos));
  return out;
}

void SetWhy(std::string* pcsWhy, std::string why) {
  if (pcsWhy) *pcsWhy = std::move(why);
}

}  // namespace

bool LooksLikeRtf(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return StartsWith(bytes.substr(i), "{\\rtf");
}

std::string DecodeImportText(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return Utf8WithReplacements(bytes.substr(3));
  if (StartsWith(bytes, "\xFF\xFE")) return Utf16ToUtf8Bytes(bytes.substr(2), true);
  if (StartsWith(bytes, "\xFE\xFF")) return Utf16ToUtf8Bytes(bytes.substr(2), false);
  // RTF is tested before the fallback, since its reader decodes the bytes itself and would
  // otherwise get them converted twice.
  if (LooksLikeRtf(bytes) || str::IsValidUtf8(bytes)) return std::string(bytes);
  return str::Cp1252ToUtf8(bytes);
}

bool ReadImportTextFile(const std::string& csPath, std::string& csText, std::size_t maxBytes, std::string* pcsWhy) {
  const int fd = ::open(csPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetWhy(pcsWhy, std::strerror(errno));
    TRACE(TRACE_ERROR, "ReadImportTextFile() - cannot open %s (%s)\n", csPath, std::strerror(errno));
    return false;
  }
  struct stat st {};
  // st starts zeroed, so a failed fstat is also reported as "not a regular file".
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    const std::string why = S_ISREG(st.st_mode) ? "the file is too large" : "not a regular file";
    SetWhy(pcsWhy, why);
    TRACE(TRACE_ERROR, "ReadImportTextFile() - %s: %s\n", csPath, why);
    return false;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // The file can grow after fstat, so the limit is checked again before each append; exactly
    // maxBytes still passes.
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n > 0 ? n : 0) > maxBytes) {
      const std::string why = n < 0 ? std::strerror(errno) : "the file is too large";
      ::close(fd);
      SetWhy(pcsWhy, why);
      TRACE(TRACE_ERROR, "ReadImportTextFile() - %s: %s\n", csPath, why);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  csText = DecodeImportText(bytes);
  return true;
}
