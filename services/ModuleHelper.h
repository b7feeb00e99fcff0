// The program's own file: its path (/proc/self/exe), folder, file name, base name and version.
// Paths use "/"; the folder has no trailing "/".
#pragma once

#include <cstdint>
#include <string>

// The program's full path; "" when it cannot be read.
std::string GetModulePath();
// The path up to, not including, its last "/"; the whole path when it has none.
std::string GetModuleDirectory();
// The file name with its extension (after the last "/").
std::string GetModuleFileNamePart();
// The file name up to, not including, its last "."; the whole name when it has none.
std::string GetModuleBaseFileName();
// The program's file version (the project version, four 16-bit parts, most significant first):
// major << 16 | minor and patch << 16 | tweak. Nothing when either pointer is null.
void GetModuleFileVersion(std::uint32_t* pdwMS, std::uint32_t* pdwLS);
// "%d.%d.%d.%d" of the file version.
std::string GetModuleVersionString();

// The same splits of any path.
std::string PathDirectoryPart(const std::string& csPath);
std::string PathFileNamePart(const std::string& csPath);
std::string PathBaseFileName(const std::string& csPath);
