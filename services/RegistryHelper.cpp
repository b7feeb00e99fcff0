/*
 * Maps registry-style calls onto groups of one settings file. A call turns its root and subkey
 * into a group name with KeyGroup, then hands a callback to ReadSettings or UpdateSettings. Those
 * load the file afresh under one mutex, so no settings are cached between calls. Callbacks pass
 * results out through captured variables. The code that reads first and creates a key afterwards
 * does so in two separate lock periods, because the mutex cannot be taken again inside a callback.
 */
#include "services/RegistryHelper.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "services/DirectoryHelper.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

using settings::CSettingsFile;
using settings::SettingsValue;

namespace {

// The mutex is allocated once and not deleted, so it stays usable while static objects are being
// destroyed at exit. It is not recursive: a callback given to ReadSettings or UpdateSettings must
// not call any function here that takes it again.
std::mutex& SettingsLock() {
  static auto* m = new std::mutex;
  return *m;
}

// The null result doubles as the test for an unusable root, so callers check it before building a
// group name.
const char* RootName(HKEY hRoot) {
  if (hRoot == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (hRoot == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  return nullptr;
}

// The common guard of the error-code family: 0 when the location can be used.
int CheckKey(HKEY hRoot, const char* pszSubKey) {
  // The order decides the code: a null root gives 1011 here before the root is looked up, while
  // HKEY_USERS passes this line and gives 6 on the next.
  if (!hRoot || !pszSubKey || !*pszSubKey) return regerr::CANTOPEN;
  if (!RootName(hRoot)) return regerr::INVALID_HANDLE;
  if (!CSettingsFile::IsValidGroupName(registry_detail::KeyGroup(hRoot, pszSubKey))) return regerr::INVALID_PARAMETER;
  return regerr::SUCCESS;
}

// Loads the settings file; 0, or the Windows code when it exists but cannot be read.
int LoadFile(CSettingsFile& file, const std::string& path) {
  int err = 0;
  switch (file.Load(path, &err)) {
    case CSettingsFile::LoadResult::Loaded:
    // A missing file counts as success with no content, which lets the first write go on to save
    // one.
    case CSettingsFile::LoadResult::Missing: return regerr::SUCCESS;
    case CSettingsFile::LoadResult::Broken:
      TRACE(TRACE_WARNING,
            "RegistryHelper::LoadFile() - Settings file %s is not a valid settings file; it is taken as empty\n", path);
      return regerr::SUCCESS;
    // Leaves the switch for the error path below, which needs the errno value that Load put in
    // err.
    case CSettingsFile::LoadResult::Unreadable: break;
  }
  TRACE(TRACE_ERROR, "RegistryHelper::LoadFile() - Cannot read the settings file %s (%s)\n", path, std::strerror(err));
  return WinErrorFromErrno(err);
}

// Copies up to sizeof(DWORD) bytes of a value into dw; MORE_DATA when the value is larger.
int QueryDWORD(const SettingsValue& v, DWORD& dw) {
  // The terminator counts towards the size: the text "A" is 4 bytes and reads as 0x41, while "AB"
  // is 6 bytes and gives MORE_DATA with dw unchanged.
  const std::string bytes = registry_detail::ValueBytes(v);
  if (bytes.size() > sizeof(DWORD)) return regerr::MORE_DATA;
  // Each stored byte replaces its counterpart in dw and the rest stay. An empty text is two zero
  // bytes, so 0x12345678 becomes 0x12340000; the caller's starting value therefore matters.
  for (size_t i = 0; i < bytes.size(); ++i) {
    dw &= ~(DWORD{0xFF} << (8 * i));
    dw |= DWORD{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return regerr::SUCCESS;
}

}  // namespace

namespace registry_detail {

std::string KeyGroup(HKEY hRoot, const char* pszSubKey) {
  const char* root = RootName(hRoot);
  if (!root || !pszSubKey) return {};
  std::string group = root;
  if (*pszSubKey) group += std::string("\\") + pszSubKey;
  return group;
}

std::string ValueBytes(const SettingsValue& v) {
  std::string bytes;
  if (v.type == SettingsValue::Type::DWord) {
    // Shifting makes the order independent of the host: 0x00420041 becomes 41 00 42 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v.dword >> (8 * i)) & 0xFF));
    return bytes;
  }
  for (char16_t u : str::Utf8ToUtf16(v.text)) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  bytes.append(2, '\0');
  return bytes;
}

int ReadSettings(const std::function<void(const CSettingsFile&)>& fn) {
  const std::string path = settings::SettingsFilePath();
  if (path.empty()) {
    TRACE(TRACE_ERROR,
          "RegistryHelper::ReadSettings() - No settings folder (HOME, XDG_CONFIG_HOME and MARNIK_CONFIG_DIR unset)\n");
    return regerr::PATH_NOT_FOUND;
  }
  std::lock_guard<std::mutex> guard(SettingsLock());
  CSettingsFile file;
  const int err = LoadFile(file, path);
  // On a load error fn does not run, so the variables captured by callers keep their initial
  // values.
  if (err == regerr::SUCCESS) fn(file);
  return err;
}

int UpdateSettings(const std::function<int(CSettingsFile&)>& fn) {
  const std::string path = settings::SettingsFilePath();
  if (path.empty()) {
    TRACE(
        TRACE_ERROR,
        "RegistryHelper::UpdateSettings() - No settings folder (HOME, XDG_CONFIG_HOME and MARNIK_CONFIG_DIR unset)\n");
    return regerr::PATH_NOT_FOUND;
  }
  // The lock is held from load to save. If it were released in between, two threads could load the
  // same content and the later save would drop the earlier change.
  std::lock_guard<std::mutex> guard(SettingsLock());
  CSettingsFile file;
  int err = LoadFile(file, path);
  if (err != regerr::SUCCESS) return err;
  err = fn(file);
  // A non-zero code from fn discards the changed copy in memory, and the file on disk stays as it
  // was.
  if (err != regerr::SUCCESS) return err;
  if (const int saveErr = file.Save(path); saveErr != 0) {
    TRACE(TRACE_ERROR, "RegistryHelper::UpdateSettings() - Cannot save the settings file %s (%s)\n", path,
          std::strerror(saveErr));
    return WinErrorFromErrno(saveErr);
  }
  return regerr::SUCCESS;
}

}  // namespace registry_detail

DWORD GetRegistryDWORD(HKEY hRoot, const char* pszSubKey, const char* pszValueName, DWORD dwDefault) {
  // An empty subkey is not refused here, unlike in the error-code functions; KeyGroup then gives
  // the root's own name.
  if (!pszSubKey || !pszValueName || !RootName(hRoot)) return dwDefault;
  const std::string group = registry_detail::KeyGroup(hRoot, pszSubKey);
  if (!CSettingsFile::IsValidGroupName(group)) return dwDefault;
  std::optional<SettingsValue> value;
  bool bHasKey = false;
  if (registry_detail::ReadSettings([&](const CSettingsFile& f) {
        bHasKey = f.HasGroup(group);
        value = f.GetValue(group, pszValueName);
      }) != regerr::SUCCESS)
    return dwDefault;
  // Creation waits until ReadSettings has returned and released the lock. The value is empty in
  // this case, so the result is dwDefault whether or not the key can be created.
  if (!bHasKey) {
    // A missing key is created on first read.
    if (registry_detail::UpdateSettings([&](CSettingsFile& f) {
          return f.AddGroup(group) ? regerr::SUCCESS : regerr::INVALID_PARAMETER;
        }) != regerr::SUCCESS)
      return dwDefault;
  }
  // Starting from 0 zero-extends short values, so a stored empty text reads as 0 and not as
  // dwDefault.
  DWORD dw = 0;
  if (!value || QueryDWORD(*value, dw) != regerr::SUCCESS) return dwDefault;
  return dw;
}

bool SetRegistryDWORD(HKEY hRoot, const char* pszSubKey, const char* pszValueName, DWORD dwValue) {
  // A null subkey returns without a trace, since the messages below print the subkey.
  if (!pszSubKey) return false;
  if (!RootName(hRoot) || !pszValueName) {
    TRACE(TRACE_ERROR, "SetRegistryDWORD() - Unusable root or no value name for key %s\n", pszSubKey);
    return false;
  }
  const std::string group = registry_detail::KeyGroup(hRoot, pszSubKey);
  const std::string name = pszValueName;
  // The group name is not checked beforehand; a refusal by SetDWord comes back as
  // INVALID_PARAMETER, and nothing is saved.
  const int err = registry_detail::UpdateSettings(
      [&](CSettingsFile& f) { return f.SetDWord(group, name, dwValue) ? regerr::SUCCESS : regerr::INVALID_PARAMETER; });
  if (err != regerr::SUCCESS) {
    TRACE(TRACE_ERROR, "SetRegistryDWORD() - Cannot write %s\\%s (error %d)\n", group, name, err);
    return false;
  }
  return true;
}

int RegistryCreateKey(HKEY hRoot, const char* pszSubKey) {
  if (const int err = CheckKey(hRoot, pszSubKey); err != regerr::SUCCESS) return err;
  const std::string group = registry_detail::KeyGroup(hRoot, pszSubKey);
  bool bHasKey = false;
  // Looking first avoids rewriting the settings file when the key already exists.
  if (const int err = registry_detail::ReadSettings([&](const CSettingsFile& f) { bHasKey = f.HasGroup(group); });
      err != regerr::SUCCESS)
    return err;
  if (bHasKey) return regerr::SUCCESS;
  return registry_detail::UpdateSettings(
      [&](CSettingsFile& f) { return f.AddGroup(group) ? regerr::SUCCESS : regerr::INVALID_PARAMETER; });
}

int RegistryReadDWORD(HKEY hRoot, const char* pszSubKey, const char* pszValueName, DWORD& dwOut) {
  if (const int err = CheckKey(hRoot, pszSubKey); err != regerr::SUCCESS) return err;
  const std::string group = registry_detail::KeyGroup(hRoot, pszSubKey);
  // This stands for each early return in the callback: missing key, null value name and missing
  // value all report 2.
  int result = regerr::FILE_NOT_FOUND;
  const int err = registry_detail::ReadSettings([&](const CSettingsFile& f) {
    if (!f.HasGroup(group) || !pszValueName) return;
    const auto value = f.GetValue(group, pszValueName);
    if (!value) return;
    // The copy is seeded with the caller's value so that a short value keeps its upper bytes, and
    // it is written back only on success.
    DWORD dw = dwOut;
    result = QueryDWORD(*value, dw);
    if (result == regerr::SUCCESS) dwOut = dw;
  });
  // A file error takes precedence, because the callback did not run and result still holds its
  // initial code.
  return err != regerr::SUCCESS ? err : result;
}

int RegistryWriteString(HKEY hRoot, const char* pszSubKey, const char* pszValueName, const std::string& csValue) {
  if (const int err = CheckKey(hRoot, pszSubKey); err != regerr::SUCCESS) return err;
  // The key is created in a save of its own, before the value name is checked. A null name
  // therefore returns 87 but leaves the new key in the file.
  if (const int err = RegistryCreateKey(hRoot, pszSubKey); err != regerr::SUCCESS) return err;
  if (!pszValueName) return regerr::INVALID_PARAMETER;
  const std::string group = registry_detail::KeyGroup(hRoot, pszSubKey);
  const std::string name = pszValueName;
  const int err = registry_detail::UpdateSettings([&](CSettingsFile& f) {
    return f.SetString(group, name, csValue) ? regerr::SUCCESS : regerr::INVALID_PARAMETER;
  });
  if (err != regerr::SUCCESS)
    TRACE(TRACE_ERROR, "RegistryWriteString() - Cannot write %s\\%s (error %d)\n", group, name, err);
  return err;
}

int RegistryReadString(HKEY hRoot, const char* pszSubKey, const char* pszValueName, std::string& csOut) {
  if (const int err = CheckKey(hRoot, pszSubKey); err != regerr::SUCCESS) return err;
  const std::string group = registry_detail::KeyGroup(hRoot, pszSubKey);
  int result = regerr::FILE_NOT_FOUND;
  const int err = registry_detail::ReadSettings([&](const CSettingsFile& f) {
    if (!f.HasGroup(group) || !pszValueName) return;
    const auto value = f.GetValue(group, pszValueName);
    if (!value) return;
    result = regerr::SUCCESS;
    if (value->type == SettingsValue::Type::String) {
      csOut = value->text;
      return;
    }
    const std::string bytes = registry_detail::ValueBytes(*value);
    std::u16string units;
    // Pairs bytes into little-endian units: the DWORD 0x00420041 reads as "AB", 0x41 as "A" and 0
    // as an empty text. The unsigned casts keep bytes from 0x80 up from being sign-extended into
    // the other half.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char16_t u =
          static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
      if (u == 0) break;
      units.push_back(u);
    }
    csOut = str::Utf16ToUtf8(units);
  });
  return err != regerr::SUCCESS ? err : result;
}
