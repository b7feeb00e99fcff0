// The characters that the positions of the "Symbol" font mean. Text stored in that font keeps the
// font's positions (163 is its less-than-or-equal sign, "a" its alpha); what is shown and what
// the HTML writer puts out are the Unicode characters below.
#pragma once

#include <string>
#include <string_view>

#include "richtext/RtfModel.h"

namespace rtf {

// The Unicode character of a Symbol position 0x20..0xFE (also in the private-use form
// U+F020..U+F0FE); 0 for a position the font leaves empty or a code outside that range.
char32_t SymbolToUnicode(char32_t position);
// The Symbol position that shows the character (the first one when two show it); 0 for none.
char32_t UnicodeToSymbol(char32_t ch);
// UTF-8 text in the Symbol font as the characters it shows; unmapped characters stay as they are.
std::string SymbolTextToUnicode(std::string_view text);
// The reverse: shown characters back to the font's positions; others stay as they are.
std::string UnicodeTextToSymbol(std::string_view text);
// True when the document's font index names the face "Symbol" (exact, surrounding blanks ignored).
bool IsSymbolFace(const Document& doc, int font);

}  // namespace rtf
