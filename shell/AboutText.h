// The About box's logic without a window: which pages it shows, the build line, the licence text and
// the targets its links may open.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace about {

// The pages of the sheet.
enum class AboutPage { Description, License, Copyright, TechSupport };

// The pages in the sheet's order: Description (when the first description is not empty), License
// (when the licence text was loaded), Intellectual Property, Technical Support.
std::vector<AboutPage> AboutPageOrder(bool bHasDescription, bool bLicenseLoaded);

// The build line: the format ("Build %s %s %s") filled with the version, the build time
// ("hh:mm:ss") and the build date ("Mmm dd yyyy", the day padded with a blank).
std::string FormatBuildLine(const std::string& csFormat, const std::string& csVersion, const std::string& csTime,
                            const std::string& csDate);
// The program's own build line (its version, and the time and date this file was compiled).
std::string ProgramBuildLine(const std::string& csFormat);

// A licence file larger than this is left out.
inline constexpr std::size_t kMaxLicenseBytes = 1 << 20;

// The text of a licence file's bytes as UTF-8: UTF-16 (little-endian, with its byte-order mark)
// or 8-bit text (UTF-8, or Windows-1252 when it is not valid UTF-8). Byte-order marks are dropped.
std::string DecodeLicenseText(const std::string& csBytes);

// Reads the licence file: a path without "/" is taken in the program folder (csProgramFolder, or the
// program's own folder when empty). False, traced, for an empty path, a file that is missing, not a
// regular file, unreadable or larger than kMaxLicenseBytes; an empty file gives true and no text.
bool LoadLicenseFile(const std::string& csPath, std::string& csText, const std::string& csProgramFolder = "");

// The target a link opens, from the link's target, its text and its string-table text (the first
// that is not empty): http://, https:// and mailto: targets are kept (the scheme in any case); a
// target without a scheme that contains "@" becomes "mailto:" + target; anything else (another
// scheme, a bare word, a path) gives nullopt and nothing is opened.
std::optional<std::string> ResolveLinkTarget(const std::string& csTarget);

}  // namespace about
