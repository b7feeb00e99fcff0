/*
 * Keeps settings in a GLib key file, with groups as sections and each value stored as text whose
 * prefix tells a number from a string. ConfigDir and SettingsFilePath work out where the file
 * belongs; CSettingsFile loads a path into memory, answers and changes values there, and touches
 * the disk again only in Save. Lookups ignore ASCII case by first finding the stored spelling and
 * then asking GLib with it. ParseKeyFile is a separate path that turns key file text into plain
 * lists of groups and entries.
 */
#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace settings {

namespace {

// Load applies this limit twice: to the size from fstat and again while reading.
constexpr off_t kMaxFileSize = 4 * 1024 * 1024;
constexpr char kDWordPrefix[] = "dword:";
constexpr char kStringPrefix[] = "sz:";

// A relative value counts as unset, so the callers fall through to their next choice and the
// result does not depend on the current folder.
std::string EnvPath(const char* name) {
  const char* v = std::getenv(name);
  return (v && v[0] == '/') ? std::string(v) : std::string();
}

std::string HomeDir() {
  std::string home = EnvPath("HOME");
  if (!home.empty()) return home;
  // Without a usable HOME, the user database is asked for the home folder.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

// "/a//" becomes "/a", but a lone "/" is kept, since an empty string would mean no path.
std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool HasControlChar(const std::string& s) {
  // Unsigned, so that the bytes of UTF-8 characters, 0x80 and above, are not taken for negative
  // and thus control characters.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// Folds only ASCII letters; others must match exactly.
bool EqualNoCase(const char* a, const std::string& b) { return g_ascii_strcasecmp(a, b.c_str()) == 0; }

// GLib memory has to go back to GLib: g_free for one string, g_strfreev for a null-ended array
// together with its strings.
struct GFree {
  void operator()(gchar* p) const { g_free(p); }
  void operator()(gchar** p) const { g_strfreev(p); }
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string& out, off_t limit) {
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
    // Tested after the append, so out may end up to one buffer over the limit. EFBIG is set here
    // for Load to tell this from a read error.
    if (static_cast<off_t>(out.size()) > limit) {
      errno = EFBIG;
      return false;
    }
  }
}

}  // namespace

bool ParseKeyFile(const std::string& csData, std::vector<KeyFileGroup>& out) {
  // All or nothing: out is emptied first and filled only at the end, so a failure leaves it empty.
  out.clear();
  if (!g_utf8_validate(csData.data(), static_cast<gssize>(csData.size()), nullptr)) return false;
  std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> kf(g_key_file_new(), g_key_file_free);
  if (!g_key_file_load_from_data(kf.get(), csData.data(), csData.size(), G_KEY_FILE_NONE, nullptr)) return false;
  std::unique_ptr<gchar*, GFree> groups(g_key_file_get_groups(kf.get(), nullptr));
  std::vector<KeyFileGroup> result;
  for (gchar** g = groups.get(); g && *g; ++g) {
    KeyFileGroup group{*g, {}};
    std::unique_ptr<gchar*, GFree> keys(g_key_file_get_keys(kf.get(), *g, nullptr, nullptr));
    for (gchar** k = keys.get(); k && *k; ++k) {
      std::unique_ptr<gchar, GFree> value(g_key_file_get_string(kf.get(), *g, *k, nullptr));
      // GLib gives null when a value cannot be decoded, for instance for a bad escape; one such
      // value fails the whole parse.
      if (!value) return false;
      group.entries.emplace_back(*k, value.get());
    }
    result.push_back(std::move(group));
  }
  out = std::move(result);
  return true;
}

// MARNIK_CONFIG_DIR is taken as the folder itself, while the other two sources get "/marnik"
// added: XDG_CONFIG_HOME "/home/u/cfg/" gives "/home/u/cfg/marnik". Empty when no home folder is
// found either.
std::string ConfigDir() {
  std::string dir = EnvPath("MARNIK_CONFIG_DIR");
  if (dir.empty()) {
    std::string base = EnvPath("XDG_CONFIG_HOME");
    if (base.empty()) {
      const std::string home = HomeDir();
      if (home.empty()) return {};
      base = StripTrailingSlashes(home) + "/.config";
    }
    dir = StripTrailingSlashes(base) + "/marnik";
  }
  return StripTrailingSlashes(dir);
}

std::string SettingsFilePath() {
  const std::string dir = ConfigDir();
  if (dir.empty()) return {};
  // The root is the one folder that still ends in a slash; dropping it gives "/settings.ini"
  // instead of "//settings.ini".
  return (dir == "/" ? std::string() : dir) + "/settings.ini";
}

void CSettingsFile::KeyFileDeleter::operator()(_GKeyFile* p) const { g_key_file_free(p); }

CSettingsFile::CSettingsFile() : m_pKeyFile(g_key_file_new()) {}
CSettingsFile::~CSettingsFile() = default;

CSettingsFile::LoadResult CSettingsFile::Load(const std::string& csPath, int* pErrno) {
  // The old contents go before the file is opened, so after a result other than Loaded the object
  // is empty, not unchanged.
  m_pKeyFile.reset(g_key_file_new());
  if (pErrno) *pErrno = 0;
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; such a file is then
  // turned down below as not regular.
  const int fd = ::open(csPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (pErrno) *pErrno = err;
    return err == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
  }
  std::string data;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  int err = errno;
  if (ok && !S_ISREG(st.st_mode)) {
    ok = false;
    err = EINVAL;
  }
  if (ok && st.st_size > kMaxFileSize) {
    ok = false;
    err = EFBIG;
  }
  if (ok) {
    ok = ReadAll(fd, data, kMaxFileSize);
    // Saved at once, because close may change errno.
    err = errno;
  }
  ::close(fd);
  if (!ok) {
    if (pErrno) *pErrno = err;
    // Wrong kind or size counts as Broken, while errors from the system such as EIO count as
    // Unreadable.
    return (err == EFBIG || err == EINVAL) ? LoadResult::Broken : LoadResult::Unreadable;
  }
  GError* error = nullptr;
  // Comments are kept so that a later Save writes them back. When the UTF-8 check fails, the
  // parser does not run and error stays null.
  if (!g_utf8_validate(data.data(), static_cast<gssize>(data.size()), nullptr) ||
      !g_key_file_load_from_data(m_pKeyFile.get(), data.data(), data.size(), G_KEY_FILE_KEEP_COMMENTS, &error)) {
    if (error) g_error_free(error);
    // A failed parse may leave part of the data behind, so the key file is replaced.
    m_pKeyFile.reset(g_key_file_new());
    if (pErrno) *pErrno = EINVAL;
    return LoadResult::Broken;
  }
  return LoadResult::Loaded;
}

// Writes a temporary file and renames it over the target, so a reader finds either the old or the
// new contents, never half of them. Returns 0 or an errno value.
int CSettingsFile::Save(const std::string& csPath) const {
  if (csPath.empty() || csPath.back() == '/') return EINVAL;
  const size_t slash = csPath.rfind('/');
  // "settings.ini" gives ".", "/settings.ini" gives "/", and "/a/b.ini" gives "/a".
  const std::string dir = slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : csPath.substr(0, slash));
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return errno ? errno : EIO;

  gsize size = 0;
  std::unique_ptr<gchar, GFree> data(g_key_file_to_data(m_pKeyFile.get(), &size, nullptr));
  if (!data) return ENOMEM;

  // Made beside the target because rename cannot cross file systems. The X characters are replaced
  // in place, so tmp then holds the real name.
  std::string tmp = csPath + ".XXXXXX";
  const int fd = g_mkstemp_full(tmp.data(), O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return errno ? errno : EIO;
  int err = 0;
  // The data must be on the disk before the rename; otherwise a crash could leave the new name on
  // an incomplete file.
  if (!WriteAll(fd, data.get(), size) || ::fsync(fd) != 0) err = errno ? errno : EIO;
  // The file is closed in either case, but an earlier error is the one reported.
  if (::close(fd) != 0 && err == 0) err = errno ? errno : EIO;
  if (err == 0 && ::rename(tmp.c_str(), csPath.c_str()) != 0) err = errno ? errno : EIO;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return err;
  }
  // Syncing the folder makes the rename itself last through a crash. An error from here on is
  // returned although the new file is already in place.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return errno ? errno : EIO;
  if (::fsync(dfd) != 0) err = errno ? errno : EIO;
  ::close(dfd);
  return err;
}

bool CSettingsFile::IsValidGroupName(const std::string& csName) {
  return !csName.empty() && csName.find_first_of("[]") == std::string::npos && !HasControlChar(csName) &&
         g_utf8_validate(csName.data(), static_cast<gssize>(csName.size()), nullptr);
}

bool CSettingsFile::IsValidValueName(const std::string& csName) {
  // A leading "#" would make the line a comment, and spaces at the ends would be lost when the
  // file is read again.
  if (csName.empty() || csName.front() == '#' || csName.front() == ' ' || csName.back() == ' ') return false;
  return csName.find_first_of("=[]") == std::string::npos && !HasControlChar(csName) &&
         g_utf8_validate(csName.data(), static_cast<gssize>(csName.size()), nullptr);
}

// Returns the name as stored, not as asked for, because GLib's own lookups are case-sensitive.
std::optional<std::string> CSettingsFile::FindGroup(const std::string& csGroup) const {
  std::unique_ptr<gchar*, GFree> groups(g_key_file_get_groups(m_pKeyFile.get(), nullptr));
  for (gchar** g = groups.get(); g && *g; ++g)
    if (EqualNoCase(*g, csGroup)) return std::string(*g);
  return std::nullopt;
}

// Here csGroup must already be the stored spelling, as FindGroup gives it; for an unknown group
// GLib returns null and the loop does not run.
std::optional<std::string> CSettingsFile::FindValue(const std::string& csGroup, const std::string& csName) const {
  std::unique_ptr<gchar*, GFree> keys(g_key_file_get_keys(m_pKeyFile.get(), csGroup.c_str(), nullptr, nullptr));
  for (gchar** k = keys.get(); k && *k; ++k)
    if (EqualNoCase(*k, csName)) return std::string(*k);
  return std::nullopt;
}

bool CSettingsFile::HasGroup(const std::string& csGroup) const {
  if (csGroup.empty()) return false;
  if (FindGroup(csGroup)) return true;
  // A backslash separates levels, so a group also exists when only something below it is stored:
  // "Soft\View" makes "soft" exist. The added backslash keeps "So" from matching.
  const std::string prefix = csGroup + "\\";
  std::unique_ptr<gchar*, GFree> groups(g_key_file_get_groups(m_pKeyFile.get(), nullptr));
  for (gchar** g = groups.get(); g && *g; ++g)
    if (g_ascii_strncasecmp(*g, prefix.c_str(), prefix.size()) == 0) return true;
  return false;
}

bool CSettingsFile::AddGroup(const std::string& csGroup) {
  if (!IsValidGroupName(csGroup)) return false;
  // True also for a group that exists only through its subgroups; no section of its own is then
  // added.
  if (HasGroup(csGroup)) return true;
  // A key file has no call that makes an empty group: set a value and take it away again.
  g_key_file_set_string(m_pKeyFile.get(), csGroup.c_str(), "x", "");
  g_key_file_remove_key(m_pKeyFile.get(), csGroup.c_str(), "x", nullptr);
  return true;
}

std::optional<SettingsValue> CSettingsFile::GetValue(const std::string& csGroup, const std::string& csName) const {
  const auto group = FindGroup(csGroup);
  if (!group) return std::nullopt;
  const auto name = FindValue(*group, csName);
  if (!name) return std::nullopt;
  std::unique_ptr<gchar, GFree> raw(g_key_file_get_string(m_pKeyFile.get(), group->c_str(), name->c_str(), nullptr));
  if (!raw) return std::nullopt;
  const std::string text(raw.get());
  SettingsValue v;
  if (text.rfind(kDWordPrefix, 0) == 0) {
    const std::string hex = text.substr(sizeof kDWordPrefix - 1);
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(hex.c_str(), &end, 16);
    // At most eight hex digits fit 32 bits: "dword:1f" gives 31, while "dword:123456789" has nine
    // and comes back whole as text. Signs and spaces are refused separately because strtoull would
    // accept them in front.
    if (!hex.empty() && hex.size() <= 8 && *end == '\0' && errno == 0 &&
        hex.find_first_of("+- ") == std::string::npos) {
      v.type = SettingsValue::Type::DWord;
      v.dword = static_cast<std::uint32_t>(n);
      return v;
    }
  }
  // Text, and anything that is not a well-formed number.
  v.type = SettingsValue::Type::String;
  // Text without the prefix, such as a line typed by hand, is returned as it stands.
  v.text = text.rfind(kStringPrefix, 0) == 0 ? text.substr(sizeof kStringPrefix - 1) : text;
  return v;
}

bool CSettingsFile::SetRaw(const std::string& csGroup, const std::string& csName, const std::string& csRaw) {
  if (!IsValidGroupName(csGroup) || !IsValidValueName(csName)) return false;
  // Existing spellings are reused, so setting "NAME" over "Name" changes that value instead of
  // adding a second one.
  const std::string group = FindGroup(csGroup).value_or(csGroup);
  const std::string name = FindValue(group, csName).value_or(csName);
  g_key_file_set_string(m_pKeyFile.get(), group.c_str(), name.c_str(), csRaw.c_str());
  return true;
}

bool CSettingsFile::SetDWord(const std::string& csGroup, const std::string& csName, std::uint32_t value) {
  char buf[24];
  // Eight digits with leading zeros: 255 is stored as "dword:000000ff". With the final null that
  // takes 15 of the 24 bytes.
  std::snprintf(buf, sizeof buf, "%s%08x", kDWordPrefix, static_cast<unsigned>(value));
  return SetRaw(csGroup, csName, buf);
}

bool CSettingsFile::SetString(const std::string& csGroup, const std::string& csName, const std::string& csText) {
  // SetRaw passes the text on as a C string, which would end at an embedded null.
  if (csText.find('\0') != std::string::npos ||
      !g_utf8_validate(csText.data(), static_cast<gssize>(csText.size()), nullptr))
    return false;
  // Because of the prefix, a text such as "dword:5" is stored as "sz:dword:5" and is read back as
  // text, not as a number.
  return SetRaw(csGroup, csName, kStringPrefix + csText);
}

bool CSettingsFile::RemoveValue(const std::string& csGroup, const std::string& csName) {
  const auto group = FindGroup(csGroup);
  if (!group) return false;
  const auto name = FindValue(*group, csName);
  if (!name) return false;
  // Only the value goes; its group stays, even when left empty.
  return g_key_file_remove_key(m_pKeyFile.get(), group->c_str(), name->c_str(), nullptr);
}

}  // namespace settings
