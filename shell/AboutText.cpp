/*
 * Supplies the About box with its page order, build line, licence text and link targets, without
 * any window code. LoadLicenseFile finds and reads the file within a size limit and leaves its
 * bytes to DecodeLicenseText, which turns them into UTF-8. ResolveLinkTarget accepts a few forms
 * of link and refuses the rest. Apart from the file access and its traces, the functions work on
 * their arguments alone or on the program's version and folder.
 */
#include "shell/AboutText.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "services/ModuleHelper.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace about {

std::vector<AboutPage> AboutPageOrder(bool bHasDescription, bool bLicenseLoaded) {
  std::vector<AboutPage> pages;
  if (bHasDescription) pages.push_back(AboutPage::Description);
  if (bLicenseLoaded) pages.push_back(AboutPage::License);
  pages.push_back(AboutPage::Copyright);
  pages.push_back(AboutPage::TechSupport);
  return pages;
}

std::string FormatBuildLine(const std::string& csFormat, const std::string& csVersion, const std::string& csTime,
                            const std::string& csDate) {
  // Only "%s" (three times, in order) and "%%" are taken from the format; the values never are.
  const std::string* values[] = {&csVersion, &csTime, &csDate};
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < csFormat.size(); ++i) {
    if (csFormat[i] == '%' && i + 1 < csFormat.size()) {
      if (csFormat[i + 1] == 's') {
        // A fourth "%s" is dropped, while a "%" before any other character is copied as it stands.
        // "v%s, 5%%" with version 1.2 gives "v1.2, 5%".
        if (next < 3) out += *values[next++];
        ++i;
        continue;
      }
      if (csFormat[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += csFormat[i];
  }
  return out;
}

std::string ProgramBuildLine(const std::string& csFormat) {
  // __TIME__ and __DATE__ tell when this source file was compiled, so they do not move when only
  // other files are rebuilt.
  return FormatBuildLine(csFormat, GetModuleVersionString(), __TIME__, __DATE__);
}

// The tests run from the strictest to the loosest: a byte-order mark, then valid UTF-8, then
// Windows-1252. The last accepts any bytes, so it has to come last.
std::string DecodeLicenseText(const std::string& csBytes) {
  std::string out;
  if (csBytes.size() >= 2 && static_cast<unsigned char>(csBytes[0]) == 0xFF &&
      static_cast<unsigned char>(csBytes[1]) == 0xFE) {
    // An odd last byte makes no unit and is dropped.
    for (size_t i = 2; i + 1 < csBytes.size(); i += 2) {
      char32_t u = static_cast<unsigned char>(csBytes[i]) | (static_cast<unsigned char>(csBytes[i + 1]) << 8);
      if (u >= 0xD800 && u <= 0xDBFF && i + 3 < csBytes.size()) {
        const char32_t lo =
            static_cast<unsigned char>(csBytes[i + 2]) | (static_cast<unsigned char>(csBytes[i + 3]) << 8);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600, and the extra step skips the low
          // half.
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          i += 2;
        } else {
          // Only the high half is replaced; i stays put, so the unit after it is decoded in its
          // own right.
          u = 0xFFFD;
        }
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        u = 0xFFFD;
      }
      if (u == 0) break;  // the text ends at a terminator
      str::AppendUtf8(out, u);
    }
    return out;
  }
  std::string body = csBytes;
  if (body.size() >= 3 && body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
  // Cut before the UTF-8 test, so bytes after the terminator cannot push the text into the
  // Windows-1252 branch.
  if (const size_t nul = body.find('\0'); nul != std::string::npos) body.resize(nul);
  if (str::IsValidUtf8(body)) return body;
  for (unsigned char c : body) {
    // A position Windows-1252 leaves empty is no character.
    const char32_t u = str::Cp1252ToCodePoint(c);
    // In 0x80 to 0x9F an unchanged value marks an empty position: 0x81 gives U+FFFD, while 0x80
    // gives the euro sign U+20AC.
    str::AppendUtf8(out, c >= 0x80 && c < 0xA0 && u == c ? 0xFFFD : u);
  }
  return out;
}

bool LoadLicenseFile(const std::string& csPath, std::string& csText, const std::string& csProgramFolder) {
  // Every false return leaves csText empty, whatever it held before.
  csText.clear();
  if (csPath.empty()) return false;
  std::string csFull = csPath;
  // A name with any "/" is used as given, so a relative one such as "docs/licence.txt" is taken
  // from the working directory.
  if (csPath.find('/') == std::string::npos)
    csFull = (csProgramFolder.empty() ? GetModuleDirectory() : csProgramFolder) + "/" + csPath;
  struct stat st {};
  // Checked before opening, because opening a named pipe could block.
  if (stat(csFull.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    TRACE(TRACE_WARNING, "LoadLicenseFile() - no licence file '%s'\n", csFull);
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxLicenseBytes) {
    TRACE(TRACE_WARNING, "LoadLicenseFile() - the licence file '%s' is too large (%lld bytes)\n", csFull,
          static_cast<long long>(st.st_size));
    return false;
  }
  std::ifstream in(csFull, std::ios::binary);
  if (!in) {
    TRACE(TRACE_WARNING, "LoadLicenseFile() - cannot read '%s'\n", csFull);
    return false;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[8192];
  // The last block is usually short and makes read fail, so gcount decides whether it still
  // brought bytes.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<size_t>(in.gcount()));
    // Checked again because the file may have grown since stat; exactly kMaxLicenseBytes is still
    // accepted.
    if (bytes.size() > kMaxLicenseBytes) {
      TRACE(TRACE_WARNING, "LoadLicenseFile() - the licence file '%s' is too large\n", csFull);
      return false;
    }
  }
  // Reaching the end sets only the eof and fail bits; bad alone means a read error.
  if (in.bad()) {
    TRACE(TRACE_WARNING, "LoadLicenseFile() - read error on '%s'\n", csFull);
    return false;
  }
  csText = DecodeLicenseText(bytes);
  return true;
}

// Returns web and "mailto:" targets unchanged, puts "mailto:" before a bare mail address, and
// gives nullopt for everything else, including relative paths and other schemes.
std::optional<std::string> ResolveLinkTarget(const std::string& csTarget) {
  if (csTarget.empty()) return std::nullopt;
  for (unsigned char c : csTarget)
    if (c < 0x20 || c == 0x7F || c == ' ') return std::nullopt;
  // The scheme: letters, digits, "+", "-", "." before the first ":", starting with a letter.
  const size_t colon = csTarget.find(':');
  bool bHasScheme = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(csTarget[0]));
  for (size_t i = 0; bHasScheme && i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(csTarget[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') bHasScheme = false;
  }
  if (bHasScheme) {
    std::string scheme = csTarget.substr(0, colon);
    // Lower case serves only the comparison; the target returned keeps its spelling.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string rest = csTarget.substr(colon + 1);
    if ((scheme == "http" || scheme == "https") && rest.size() > 2 && rest.compare(0, 2, "//") == 0) return csTarget;
    // A found "@" proves that rest is not empty, which front() needs.
    if (scheme == "mailto" && rest.find('@') != std::string::npos && rest.front() != '-') return csTarget;
    // "user@example.com" has no ":"; "name:x@y" is not an address we open either.
    return std::nullopt;
  }
  const size_t at = csTarget.find('@');
  // The "@" needs at least one character on each side, so "@x" and "x@" are refused.
  if (at != std::string::npos && at > 0 && at + 1 < csTarget.size() && csTarget.front() != '-' &&
      csTarget.find('/') == std::string::npos)
    return "mailto:" + csTarget;
  return std::nullopt;
}

}  // namespace about
