// The canonical RTF writer: the dialect of the rich-edit control, so that string searches on the
// program's RTF find what they expect, and reading what it wrote gives the same document again.
#pragma once

#include <string>
#include <string_view>

#include "richtext/RtfModel.h"

namespace rtf {

// The opening used wherever the program makes rich text from nothing or from plain text; Tahoma
// is its font 0. The one spelling of the default header: every other name for it refers here.
inline constexpr std::string_view kDefaultRtfHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
    "\\viewkind4\\uc1\\pard\\f0\\fs17";

// The default header up to its font table: "{\rtf1\ansi\ansicpg1252\deff0\deflang1033".
inline constexpr std::string_view kDefaultRtfOpening =
    kDefaultRtfHeader.substr(0, kDefaultRtfHeader.find("{\\fonttbl"));

// Writes a document:
//   {\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fnil\fcharset0 Tahoma;}...}\r\n
//   [{\colortbl ;\red255\green0\blue0;...}\r\n]
//   \viewkind4\uc1\pard<paragraph controls><character controls> text...\par\r\n
//   ...
//   }\r\n
// - the font table is the document's (the default Tahoma font when it has none, plus a Symbol font
//   when bullets need one); the colour table only when the document has colours;
// - "\pard" and the paragraph controls (bullet groups, \fi \li \ri \sb \sa, \qr \qc \qj) open a
//   paragraph whose format differs from the one before; a following bullet paragraph of the same
//   format opens with "{\pntext\fS\'B7\tab}" only;
// - character controls are written where the format changes, in the order
//   \cf \ul \b \i \strike \sub/\super \f \fs (\f and \fs always before the first text);
//   off forms \cf0 \ulnone \b0 \i0 \strike0 \nosupersub;
// - text: \\ \{ \} escaped, '\t' as \tab, '\v' as \line, other characters of cp1252 (or of the
//   run's font character set, such as cp936) as \'hh, any other character as \uN? (N signed 16-bit,
//   surrogate pairs beyond the BMP), NUL dropped, U+FFFE and U+FFFF (which XML cannot hold) as U+FFFD;
// - every paragraph ends with "\par\r\n"; the document ends "}\r\n" (the control's tail without the
//   terminating NUL byte). A document without paragraphs is written as one empty paragraph.
std::string Write(const Document& doc);

// Text as RTF body text in the cp1252 document code page: \\ \{ \} escaped, tab as \tab, non-ASCII
// as \'hh or \uN?, other control characters dropped. A caller that writes it after a control word
// puts the delimiting space in between itself.
std::string EscapeText(std::string_view utf8);

// Plain text as RTF body text: each line escaped as EscapeText, each line end ("\r\n", "\r" or "\n")
// written as "\par ". No header and no closing brace.
std::string PlainTextAsRtfBody(std::string_view text);

}  // namespace rtf
