#include "quizdoc/UTF8Writer.h"

#include "services/StrUtil.h"

CUTF8Writer::CUTF8Writer(std::FILE* pFile) : m_pFile(pFile), m_buffer{} {
  PutByte(0xEF);
  PutByte(0xBB);
  PutByte(0xBF);
}

CUTF8Writer::~CUTF8Writer() { Close(); }

void CUTF8Writer::PutByte(unsigned char byte) {
  if (m_iLast + 1 >= kBufferSize) Flush();
  m_buffer[++m_iLast] = byte;
}

void CUTF8Writer::PutCodePoint(char32_t cp) {
  if (cp < 0x80) {
    PutByte(static_cast<unsigned char>(cp));
  } else if (cp < 0x800) {
    PutByte(static_cast<unsigned char>(0xC0 | (cp >> 6)));
    PutByte(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    PutByte(static_cast<unsigned char>(0xE0 | (cp >> 12)));
    PutByte(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
    PutByte(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
  } else {
    PutByte(static_cast<unsigned char>(0xF0 | (cp >> 18)));
    PutByte(static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
    PutByte(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
    PutByte(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
  }
}

bool CUTF8Writer::WriteString(std::u16string_view text) {
  const unsigned failuresBefore = m_uFailures;
  for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      PutCodePoint(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      PutCodePoint(0xFFFD);
    } else {
      PutCodePoint(u);
    }
  }
  Flush();
  return m_uFailures == failuresBefore;
}

bool CUTF8Writer::WriteString(std::string_view text) {
  const unsigned failuresBefore = m_uFailures;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] != '\0') PutCodePoint(str::DecodeUtf8(text, pos));
  Flush();
  return m_uFailures == failuresBefore;
}

bool CUTF8Writer::Flush() {
  const std::size_t count = static_cast<std::size_t>(m_iLast + 1);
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
