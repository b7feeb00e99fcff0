/*
 * Turns a language pack file into lookup tables and makes one pack current for the whole process.
 * CLanguagePack::Load reads the file, parses it as a key file and checks each entry while filling
 * the maps; one bad entry discards everything. SetResourceDll publishes a loaded pack under a lock
 * and then installs it as the string lookup, while menus and dialogs are translated by passing a
 * table to ApplyToMenu or ApplyToDialog. A published pack is const and shared, so a holder can go
 * on reading it after another has taken its place.
 */
#include "resources/LanguagePack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/settings/SettingsStore.h"
#include "services/DirectoryHelper.h"
#include "services/ResourcePaths.h"
#include "services/StringTable.h"
#include "services/Trace.h"

namespace res {

namespace {

// Compared as text in Load, so "format=01" is refused.
constexpr int kFormat = 1;

// The lock guards only the pointer; the pack behind it is const and is read without locking.
struct Current {
  std::mutex lock;
  std::shared_ptr<const CLanguagePack> pack;
};
// The object is never deleted, so its lock stays usable even for code that runs while static
// objects are being destroyed at exit.
Current& GetCurrent() {
  static auto* c = new Current;
  return *c;
}

// A resource id: decimal, or hexadecimal after "0x"; at most 0xFFFF.
std::optional<unsigned int> ParseId(const std::string& s) {
  // Six characters are enough for "0xFFFF" and keep v far from overflow, as the largest decimal
  // input is 999999.
  if (s.empty() || s.size() > 6) return std::nullopt;
  // A bare "0x" is too short to count as hexadecimal and then fails at the 'x'.
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  unsigned long v = 0;
  for (size_t i = hex ? 2 : 0; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    v = v * (hex ? 16 : 10) + static_cast<unsigned long>(d);
  }
  // Needed although the length is limited: "65536" has only five characters.
  if (v > 0xFFFF) return std::nullopt;
  return static_cast<unsigned int>(v);
}

// "0.2.1": positions of nested pop-ups.
std::optional<std::vector<int>> ParsePath(const std::string& s) {
  std::vector<int> path;
  size_t start = 0;
  for (;;) {
    const size_t dot = s.find('.', start);
    const std::string part = s.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // At most three digits per part keeps std::stoi from throwing. An empty part, as in "0..1" or
    // "0.", makes the whole path invalid.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    path.push_back(std::stoi(part));
    if (dot == std::string::npos) return path;
    start = dot + 1;
  }
}

// The limit counts bytes, not characters. The loop variable is unsigned so that UTF-8 bytes from
// 0x80 up are not taken for negative values below 0x20.
bool IsAcceptableText(const std::string& s) {
  if (s.size() > CLanguagePack::MAX_TEXT_SIZE) return false;
  for (unsigned char c : s)
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return false;
  return true;
}

// The printf conversions of a text in order ("%d", "%s", "%.2f"), "%%" left out.
std::vector<std::string> Conversions(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (i + 1 < s.size() && s[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < s.size() && std::strchr("-+ #0123456789.*'hlLqjzt", s[j])) ++j;
    // A text that ends inside a conversion yields the unfinished tail, so "100%" gives "%" and
    // does not match a text without conversions.
    out.push_back(s.substr(i, j < s.size() ? j - i + 1 : j - i));
    i = j;
  }
  return out;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Works directly on the members, so each failure path has to leave through fail, which empties
// them again. The missing-file return needs no reset because nothing has been stored by then.
int CLanguagePack::Load(const std::string& csPath, WORD wLanguage) {
  *this = CLanguagePack();
  auto fail = [&](int code, const std::string& why) {
    TRACE(TRACE_ERROR, "CLanguagePack::Load() - Language pack %s not used: %s\n", csPath, why);
    *this = CLanguagePack();
    return code;
  };

  // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO, which the S_ISREG
  // test then rejects. O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(csPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // errno is copied first because later calls may change it.
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      TRACE(TRACE_INFO, "CLanguagePack::Load() - No language pack %s\n", csPath);
      return winerr::FILE_NOT_FOUND;
    }
    return fail(WinErrorFromErrno(err), std::strerror(err));
  }
  // Examining the open descriptor rather than the path ensures that the checks apply to the file
  // that is read.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(winerr::INVALID_DATA, "not a regular file");
  }
  if (st.st_size > MAX_FILE_SIZE) {
    ::close(fd);
    return fail(winerr::FILE_TOO_LARGE, "larger than 1 MiB");
  }
  std::string data;
  // The extra byte reveals growth: for a 100-byte file the buffer holds 101, and filling it means
  // that the file is longer than fstat said. It also keeps the read length above zero, so a result
  // of 0 means end of file.
  data.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return fail(WinErrorFromErrno(err), std::strerror(err));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (got == data.size()) {  // grew while being read
      ::close(fd);
      return fail(winerr::FILE_TOO_LARGE, "the file grew while it was read");
    }
  }
  ::close(fd);
  // Drops the spare byte, and more if the file shrank after fstat.
  data.resize(got);

  std::vector<settings::KeyFileGroup> groups;
  if (!settings::ParseKeyFile(data, groups)) return fail(winerr::INVALID_DATA, "not a UTF-8 key file");

  // Checked only after the loop, so [pack] may stand anywhere in the file.
  bool bHeader = false;
  for (const auto& g : groups) {
    if (g.name == "pack") {
      bool bFormat = false, bLanguage = false;
      // The section accepts no other key or value, and both keys must be present.
      for (const auto& [k, v] : g.entries) {
        if (k == "format" && v == std::to_string(kFormat))
          bFormat = true;
        else if (k == "language" && v.size() == 4 && v == LanguageFolderName(wLanguage))
          bLanguage = true;
        else
          return fail(winerr::INVALID_DATA,
                      "[pack] " + k + "=" + v + " is not format 1 of language " + LanguageFolderName(wLanguage));
      }
      if (!bFormat || !bLanguage)
        return fail(winerr::INVALID_DATA, "[pack] needs format=1 and language=" + LanguageFolderName(wLanguage));
      bHeader = true;
      continue;
    }
    // Checks every text of the section before any of them is stored.
    for (const auto& [k, v] : g.entries)
      if (!IsAcceptableText(v))
        return fail(winerr::INVALID_DATA, "[" + g.name + "] " + k + ": text too long or with control characters");

    if (g.name == "strings") {
      for (const auto& [k, v] : g.entries) {
        const auto id = ParseId(k);
        if (!id) return fail(winerr::INVALID_DATA, "[strings] bad string id " + k);
        // A translated format string with other conversions would make printf read its arguments
        // wrongly. An id without a built-in text has nothing to compare with and is accepted.
        if (const auto builtin = BuiltinString(*id); builtin && Conversions(*builtin) != Conversions(v))
          return fail(winerr::INVALID_DATA, "[strings] " + k + " does not have the conversions of the built-in text");
        // Keys are stored by number, so "128" and "0x80" are the same string and the later one
        // wins.
        m_strings[*id] = v;
      }
    } else if (StartsWith(g.name, "menu.")) {
      const auto menuId = ParseId(g.name.substr(5));
      if (!menuId) return fail(winerr::INVALID_DATA, "bad section [" + g.name + "]");
      // Sections that spell the same menu id differently, such as [menu.128] and [menu.0x80], add
      // to one entry.
      MenuTexts& texts = m_menus[*menuId];
      for (const auto& [k, v] : g.entries) {
        if (StartsWith(k, "popup.")) {
          const auto path = ParsePath(k.substr(6));
          if (!path) return fail(winerr::INVALID_DATA, "[" + g.name + "] bad pop-up position " + k);
          texts.popups[*path] = v;
        } else if (const auto id = ParseId(k); id && *id != 0) {
          texts.byId[*id] = v;
        } else {
          return fail(winerr::INVALID_DATA, "[" + g.name + "] bad key " + k);
        }
      }
    } else if (StartsWith(g.name, "dialog.")) {
      const auto dlgId = ParseId(g.name.substr(7));
      if (!dlgId) return fail(winerr::INVALID_DATA, "bad section [" + g.name + "]");
      DialogTexts& texts = m_dialogs[*dlgId];
      for (const auto& [k, v] : g.entries) {
        if (k == "caption") {
          texts.caption = v;
        } else if (StartsWith(k, "control.")) {
          const std::string pos = k.substr(8);
          // ParseId also takes hexadecimal, so the digit test narrows positions to decimal:
          // "control.3" is valid, "control.0x3" is not.
          const auto index = ParseId(pos);
          if (!index || pos.find_first_not_of("0123456789") != std::string::npos)
            return fail(winerr::INVALID_DATA, "[" + g.name + "] bad control position " + k);
          texts.byIndex[static_cast<int>(*index)] = v;
        } else if (const auto id = ParseId(k); id && k.find_first_not_of("0123456789") == std::string::npos) {
          // Control ids are decimal only as well, unlike string and menu ids.
          texts.byId[static_cast<int>(*id)] = v;
        } else {
          return fail(winerr::INVALID_DATA, "[" + g.name + "] bad key " + k);
        }
      }
    } else {
      return fail(winerr::INVALID_DATA, "unknown section [" + g.name + "]");
    }
  }
  if (!bHeader) return fail(winerr::INVALID_DATA, "no [pack] section");
  // Set last, so GetLanguage returns 0 unless the whole pack was accepted.
  m_wLanguage = wLanguage;
  return winerr::SUCCESS;
}

// An empty optional means that the pack has no such string, while a string stored as empty comes
// back as an empty text.
std::optional<std::string> CLanguagePack::GetString(unsigned int id) const {
  const auto it = m_strings.find(id);
  if (it == m_strings.end()) return std::nullopt;
  return it->second;
}

// Walks the menu recursively with path holding the positions from the top level down to the
// current item. In the main menu, Edit is item 1 and Alignment is item 6 inside it, so Alignment
// is looked up as {1, 6}, the key "popup.1.6". Pop-ups are matched by path because they are not
// looked up by id; commands are matched by id wherever they stand.
void CLanguagePack::ApplyToItems(std::vector<MenuItem>& items, const MenuTexts& texts, std::vector<int>& path) const {
  for (size_t i = 0; i < items.size(); ++i) {
    MenuItem& item = items[i];
    if (item.separator) continue;
    path.push_back(static_cast<int>(i));
    if (item.isPopup) {
      if (const auto it = texts.popups.find(path); it != texts.popups.end()) item.text = it->second;
      ApplyToItems(item.popup, texts, path);
    } else if (const auto it = texts.byId.find(item.id); it != texts.byId.end()) {
      item.text = it->second;
    }
    // Restores the parent's path before the next sibling; without it the positions would pile up.
    path.pop_back();
  }
}

void CLanguagePack::ApplyToMenu(MenuTable& menu) const {
  const auto it = m_menus.find(menu.id);
  if (it == m_menus.end()) return;
  std::vector<int> path;
  ApplyToItems(menu.items, it->second, path);
}

// A text given by position wins over one given by id. IDC_STATIC is left out of the id lookup
// because unrelated labels share it.
void CLanguagePack::ApplyToDialog(DialogTemplate& dlg) const {
  const auto it = m_dialogs.find(dlg.id);
  if (it == m_dialogs.end()) return;
  const DialogTexts& texts = it->second;
  if (texts.caption) dlg.caption = *texts.caption;
  for (size_t i = 0; i < dlg.controls.size(); ++i) {
    DialogControl& c = dlg.controls[i];
    if (const auto byIndex = texts.byIndex.find(static_cast<int>(i)); byIndex != texts.byIndex.end())
      c.text = byIndex->second;
    else if (const auto byId = texts.byId.find(c.id); c.id != IDC_STATIC && byId != texts.byId.end())
      c.text = byId->second;
  }
}

bool SetResourceDll(WORD wLanguage, const std::string& csFolder) {
  if (csFolder.empty() || csFolder.front() != '/') {
    TRACE(TRACE_ERROR, "SetResourceDll() - Language packs are read only from the program folder, not from '%s'\n",
          csFolder);
    return false;
  }
  // The new pack is loaded completely before the current one is touched, so a failure changes
  // nothing.
  auto pack = std::make_shared<CLanguagePack>();
  if (pack->Load(GetLanguagePackPath(wLanguage, csFolder), wLanguage) != winerr::SUCCESS) return false;

  TRACE(TRACE_NOTICE, "Setting Resource DLL\n");
  std::shared_ptr<const CLanguagePack> inUse = std::move(pack);
  {
    Current& c = GetCurrent();
    std::lock_guard<std::mutex> guard(c.lock);
    c.pack = inUse;
  }
  // The lambda holds its own share of the pack, so string lookups stay valid whatever happens to
  // c.pack. It is installed after the lock has been released.
  SetStringTableLookup([inUse](unsigned int id) { return inUse->GetString(id); });
  return true;
}

// Returns a share, so the caller's pack stays alive even if SetResourceDll or FreeResourceDll runs
// meanwhile.
std::shared_ptr<const CLanguagePack> GetResourceDll() {
  Current& c = GetCurrent();
  std::lock_guard<std::mutex> guard(c.lock);
  return c.pack;
}

void FreeResourceDll() {
  {
    Current& c = GetCurrent();
    std::lock_guard<std::mutex> guard(c.lock);
    c.pack.reset();
  }
  // The lookup owns a share too: resetting only the pointer would leave the strings translated.
  SetStringTableLookup(nullptr);
}

}  // namespace res
