// Registry helpers over the per-user settings file (platform/settings). A registry key
// "<root>\<subkey>" is a group of the file named after the root ("HKEY_CURRENT_USER\Software\...");
// the machine and the user root both live in the one per-user file, other roots are refused.
// Key and value names match without regard to ASCII case, as in the registry. Every change is saved
// (atomically) before the call returns; a change that could not be saved is not made.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/settings/SettingsStore.h"

using DWORD = std::uint32_t;
struct HKEY__;
using HKEY = HKEY__*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(std::uintptr_t{0x80000000}))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(std::uintptr_t{0x80000001}))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(std::uintptr_t{0x80000002}))
#define HKEY_USERS (reinterpret_cast<HKEY>(std::uintptr_t{0x80000003}))

// Result codes of the error-code family (Windows codes).
namespace regerr {
constexpr int SUCCESS = 0;
constexpr int FILE_NOT_FOUND = 2;      // key or value missing
constexpr int PATH_NOT_FOUND = 3;      // no settings folder could be found
constexpr int INVALID_HANDLE = 6;      // a root other than HKEY_CURRENT_USER / HKEY_LOCAL_MACHINE
constexpr int INVALID_PARAMETER = 87;  // a key or value name the settings file cannot hold
constexpr int MORE_DATA = 234;         // the value is larger than the buffer (a DWORD read of a text)
constexpr int CANTOPEN = 1011;         // NULL root, NULL or empty subkey
}  // namespace regerr

// The stored 4-byte value, or dwDefault: for a NULL subkey or value name, an unusable root, a value
// larger than 4 bytes (a text of more than one character) or any failure. A missing key is created.
// A value of fewer than 4 bytes fills the low bytes of 0.
DWORD GetRegistryDWORD(HKEY hRoot, const char* pszSubKey, const char* pszValueName, DWORD dwDefault);
// Stores the value as a DWORD, creating the key; true only when the settings file was saved.
bool SetRegistryDWORD(HKEY hRoot, const char* pszSubKey, const char* pszValueName, DWORD dwValue);

// 0, or the error code: 1011 for a NULL root or a NULL or empty subkey; the Windows code of a failed
// save (e.g. 5 access denied, 3 path not found).
int RegistryCreateKey(HKEY hRoot, const char* pszSubKey);
// 2 when the key or the value is missing, 234 when the value is larger than 4 bytes; a value of
// fewer than 4 bytes replaces only the low bytes of dwOut. dwOut is untouched on failure.
int RegistryReadDWORD(HKEY hRoot, const char* pszSubKey, const char* pszValueName, DWORD& dwOut);
// Creates the key (its error is given back) and stores the text (UTF-8).
int RegistryWriteString(HKEY hRoot, const char* pszSubKey, const char* pszValueName, const std::string& csValue);
// The stored text; a DWORD value is read as UTF-16 text up to its first 0 unit, as the registry
// hands it out. csOut is untouched on failure.
int RegistryReadString(HKEY hRoot, const char* pszSubKey, const char* pszValueName, std::string& csOut);

namespace registry_detail {
// A value's bytes as the registry holds them: a DWORD's 4 bytes (little-endian), a text's UTF-16LE
// units and its terminator.
std::string ValueBytes(const settings::SettingsValue& v);
// The group name of a key ("" for an unusable root or NULL subkey; the root's name for "").
std::string KeyGroup(HKEY hRoot, const char* pszSubKey);
// Runs fn on a fresh read of the settings file, under the process-wide settings lock.
int ReadSettings(const std::function<void(const settings::CSettingsFile&)>& fn);
// Reads the settings file, runs fn and, when fn returns 0, saves the file; fn's code or the
// save's Windows code. A file that cannot be read (other than missing or broken) is not replaced.
int UpdateSettings(const std::function<int(settings::CSettingsFile&)>& fn);
}  // namespace registry_detail
