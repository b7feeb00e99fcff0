/*
 * Encodes text as UTF-8 into a fixed buffer that is flushed to a FILE, which Close also closes.
 * The constructor only queues the byte-order mark; the first flush writes it. Failures are
 * counted, not thrown.
 */
#include "quizdoc/UTF8Writer.h"

#include "services/StrUtil.h"

CUTF8Writer::CUTF8Writer(std::FILE* pFile) : m_pFile(pFile), m_buffer{} {
  PutByte(0xEF);
  PutByte(0xBB);
  PutByte(0xBF);
}

CUTF8Writer::~CUTF8Writer() { Close(); }

void CUTF8Writer::PutByte(unsigned char byte) {
  // m_iLast indexes the last filled byte, so at kBufferSize - 1 the buffer is full.
  if (m_iLast + 1 >= kBufferSize) Flush();
  m_buffer[++m_iLast] = byte;
}

void CUTF8Writer::PutCodePoint(char32_t cp) {
  std::string bytes;  // at most four bytes: no allocation
  str::AppendUtf8(bytes, cp);
  for (char b : bytes) PutByte(static_cast<unsigned char>(b));
}

bool CUTF8Writer::WriteString(std::u16string_view text) {
  // Up to the first NUL; a surrogate pair is one character, a lone surrogate U+FFFD.
  return WriteString(str::Utf16ToUtf8(text.substr(0, text.find(u'\0'))));
}

bool CUTF8Writer::WriteString(std::string_view text) {
  // Compared at the end, so flushes failing midway count but earlier calls' failures do not.
  const unsigned failuresBefore = m_uFailures;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] != '\0') PutCodePoint(str::DecodeUtf8(text, pos));
  Flush();
  return m_uFailures == failuresBefore;
}

bool CUTF8Writer::Flush() {
  const std::size_t count = static_cast<std::size_t>(m_iLast + 1);
  // Emptied before writing, so bytes of a failed write are dropped, not retried.
  m_iLast = -1;
  if (count == 0) return true;
  if (!m_pFile || std::fwrite(m_buffer, 1, count, m_pFile) != count || std::fflush(m_pFile) != 0) {
    ++m_uFailures;
    return false;
  }
  return true;
}

bool CUTF8Writer::Close() {
  if (!m_pFile) return true;
  Flush();
  if (std::fclose(m_pFile) != 0) ++m_uFailures;
  m_pFile = nullptr;
  return m_uFailures == 0;
}
