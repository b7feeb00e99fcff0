// String helpers with the clamping semantics of the old string class, and the text encodings
// the program meets. All text is UTF-8 in std::string; UTF-16 appears only in files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace str {

// Substring from start of at most count characters (bytes); offsets past the end clamp to empty.
// A negative start counts as 0, a negative count as 0.
std::string Mid(std::string_view s, long long start, long long count);
// The rest from start.
std::string Mid(std::string_view s, long long start);
// The first / last count characters; all of s when count exceeds its length, "" when count <= 0.
std::string Left(std::string_view s, long long count);
std::string Right(std::string_view s, long long count);
// Position of needle at or after start, or -1 (never throws for start past the end).
long long Find(std::string_view s, std::string_view needle, long long start = 0);
// Position of the last c, or -1.
long long ReverseFind(std::string_view s, char c);

// A copy with A-Z (a-z) changed case; other bytes, UTF-8 included, kept.
std::string ToLowerAscii(std::string_view s);
std::string ToUpperAscii(std::string_view s);
// Exact, case-sensitive comparisons of the start / end.
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
// Replaces every occurrence of from, left to right, without rescanning replaced text; an empty from does nothing.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to);
// A copy without leading and trailing spaces, tabs, CRs and LFs.
std::string TrimWhitespace(std::string_view s);

// UTF-8 <-> UTF-16. Invalid input becomes U+FFFD; characters beyond the BMP become surrogate pairs
// (and pairs become one 4-byte sequence going back). A lone surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Appends one code point as standard UTF-8 (1 to 4 bytes).
void AppendUtf8(std::string& out, char32_t cp);
// Decodes one code point at pos (advances pos); invalid bytes give U+FFFD and advance by one.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos);
bool IsValidUtf8(std::string_view s);

// Windows code page 1252 ("ANSI") <-> UTF-8. Characters cp1252 cannot hold become '?'.
std::string Cp1252ToUtf8(std::string_view s);
std::string Utf8ToCp1252(std::string_view s);
char32_t Cp1252ToCodePoint(unsigned char c);
// The cp1252 byte for a code point, or -1 when it has none.
int CodePointToCp1252(char32_t cp);

}  // namespace str
