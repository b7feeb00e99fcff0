// Line-oriented text files in four encodings over stdio. Text is UTF-8 std::string on our side;
// "ANSI" files are code page 1252.
#pragma once

#include <cstdio>
#include <string>

class CTextFile {
 public:
  // Encodings, with the byte-order mark each one writes and recognises.
  static constexpr int ENCODING_ANSI = 0;     // none
  static constexpr int ENCODING_UTF16LE = 1;  // FF FE
  static constexpr int ENCODING_UTF16BE = 2;  // FE FF
  static constexpr int ENCODING_UTF8 = 3;     // EF BB BF

  virtual ~CTextFile();
  CTextFile(const CTextFile&) = delete;
  CTextFile& operator=(const CTextFile&) = delete;

  // True while a file is open.
  virtual bool IsOpen() const;
  // Closes the file; fclose's result (non-zero when buffered data could not be written), 0 when none was open.
  virtual int Close();
  // The encoding of the open file (ENCODING_ above).
  int GetEncoding() const { return m_iEncoding; }

 protected:
  CTextFile() = default;

  FILE* m_pFile = nullptr;
  unsigned m_uCodePage = 0;  // 0: the ANSI code page, 1252
  int m_iEncoding = ENCODING_ANSI;
  bool m_bEndOfFile = false;
  bool m_bStartOfFile = false;
  char32_t m_chPushedBack = 0;
  bool m_bHasPushedBack = false;
};

class CTextFileReader : public CTextFile {
 public:
  // Opens at once; with bDetectBom a byte-order mark chooses the encoding (else ANSI).
  CTextFileReader(const std::string& csPath, bool bDetectBom, const char* pszMode);
  ~CTextFileReader() override;

  // The next line without its line end (CR, LF or CR LF). False at the end of the file or when no
  // file is open; csLine is then untouched.
  bool ReadLine(std::string& csLine);

 private:
  // One character (a byte in ANSI, a UTF-16 code unit, or a code point read from UTF-8);
  // at the end of the file 0, with the end-of-file flag set.
  char32_t ReadChar();
  char32_t ReadUtf8Char(int lead);
};

class CTextFileWriter : public CTextFile {
 public:
  // Opens at once and writes the encoding's byte-order mark when asked. An encoding other than 0-3
  // leaves the writer closed.
  CTextFileWriter(const std::string& csPath, bool bWriteBom, const char* pszMode, int iEncoding);
  ~CTextFileWriter() override;

  // Writes the text in the writer's encoding (no line end added) and flushes it. The number of bytes
  // written; 0 when no file is open or the write failed.
  int WriteString(const std::string& csText);
};
