// The bytes of a file that Import Text File reads directly (RTF or plain text), made into the text
// the tagged import takes: RTF as its bytes stand (the RTF reader decodes them itself), plain text
// as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Files larger than this are not imported.
constexpr std::size_t kMaxImportTextBytes = 32u * 1024 * 1024;

// True when the bytes open like an RTF document: "{\rtf" after an optional UTF-8 byte-order mark and
// optional white space.
bool LooksLikeRtf(std::string_view bytes);

// The text of the bytes as UTF-8: a byte-order mark chooses UTF-8, UTF-16LE or UTF-16BE (and is
// dropped); without one, RTF is kept as it is, valid UTF-8 is taken as UTF-8 and anything else is
// read as Windows-1252. Invalid sequences under a byte-order mark become U+FFFD.
std::string DecodeImportText(std::string_view bytes);

// Reads a regular file (the one the user chose, a link to one included) of at most maxBytes and
// decodes it. False, with the
// reason in pcsWhy, when it cannot be opened or read or is too large; an empty file gives true and
// an empty text.
bool ReadImportTextFile(const std::string& csPath, std::string& csText, std::size_t maxBytes = kMaxImportTextBytes,
                        std::string* pcsWhy = nullptr);
