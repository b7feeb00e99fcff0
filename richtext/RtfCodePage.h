// Code pages of RTF font character sets: decoding of \'hh bytes and encoding of text for the writer.
// cp1252 is built in; the others go through iconv. Not thread-safe: one object per reader or writer.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace rtf {

// The Windows code page of an RTF \fcharset value; DEFAULT_CHARSET (1) and unknown sets use ansiCodePage.
int CodePageForCharset(int charset, int ansiCodePage);
// The \fcharset value of a Windows code page; DEFAULT_CHARSET (1) for one without its own.
int CharsetForCodePage(int codePage);

class CodePages {
 public:
  CodePages();
  ~CodePages();
  CodePages(const CodePages&) = delete;
  CodePages& operator=(const CodePages&) = delete;

  // True for the double-byte code pages (932, 936, 949, 950, 1361) that iconv can decode.
  bool IsDoubleByte(int codePage);
  // True when the byte opens a two-byte character in that double-byte code page.
  static bool IsLeadByte(int codePage, unsigned char b);
  // Appends the UTF-8 of one byte of a single-byte code page (U+FFFD when it has no character).
  void AppendByte(int codePage, unsigned char b, std::string& out);
  // Appends the UTF-8 of one two-byte character; false (nothing appended) when it does not decode.
  bool AppendPair(int codePage, unsigned char lead, unsigned char trail, std::string& out);
  // The bytes of one character in the code page, or false when the code page cannot hold it.
  bool Encode(int codePage, char32_t cp, std::string& bytes);

 private:
  struct Converter;
  Converter* Get(int codePage);

  static constexpr int kSlots = 20;  // every code page IconvName knows
  std::array<std::unique_ptr<Converter>, kSlots> m_conv;
};

}  // namespace rtf
