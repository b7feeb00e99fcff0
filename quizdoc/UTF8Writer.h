// Writes text into an open stdio file as UTF-8 with a byte-order mark, through a 1,024-byte buffer.
#pragma once

#include <cstdio>
#include <string_view>

class CUTF8Writer {
 public:
  static constexpr int kBufferSize = 1024;

  // Keeps the file (not owned, but closed by Close) and puts the mark EF BB BF into the buffer.
  explicit CUTF8Writer(std::FILE* pFile);
  virtual ~CUTF8Writer();
  CUTF8Writer(const CUTF8Writer&) = delete;
  CUTF8Writer& operator=(const CUTF8Writer&) = delete;

  // Encodes UTF-16 text up to its end or its first NUL unit, then flushes. A surrogate pair becomes
  // one 4-byte sequence; a lone surrogate becomes U+FFFD. False when a write of this call failed.
  bool WriteString(std::u16string_view text);
  // The same for UTF-8 text (invalid bytes become U+FFFD).
  bool WriteString(std::string_view text);
  // Writes the buffered bytes to the file and empties the buffer; false when they could not all be
  // written (they are dropped).
  bool Flush();
  // Flushes and closes the file when one is open; false when a write since construction or the
  // close failed. A second call does nothing and returns true.
  bool Close();

  // True once any write or close has failed.
  bool HasFailed() const { return m_uFailures != 0; }

 private:
  void PutByte(unsigned char byte);
  void PutCodePoint(char32_t cp);

  std::FILE* m_pFile;
  unsigned char m_buffer[kBufferSize];
  int m_iLast = -1;  // index of the last byte stored; -1 when empty
  unsigned m_uFailures = 0;
};
