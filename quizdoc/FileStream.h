// A quiz file as a read-only byte stream for the SAX reader, and the skip to its first "<".
#pragma once

#include <cstdint>
#include <string>

#include "platform/xml/Sax.h"

class CFileStream : public xml::sax::InputStream {
 public:
  CFileStream() = default;
  ~CFileStream() override;
  CFileStream(const CFileStream&) = delete;
  CFileStream& operator=(const CFileStream&) = delete;

  // Opens an existing regular file for reading.
  std::uint32_t Open(const std::string& csPath);
  // Reads up to size bytes; fewer (0 at the end) mark the end of the file.
  std::uint32_t Read(void* buffer, std::size_t size, std::size_t* pRead) override;
  // Moves the read position; origin 0 start, 1 current, 2 end.
  std::uint32_t Seek(std::int64_t move, int origin, std::uint64_t* pNewPosition = nullptr);

 private:
  int m_fd = -1;
};

// Positions the stream at its first "<", or at a byte-order mark FF FE that came before it (read as
// the last FF directly followed by FE). E_INVALIDARG when the file holds no "<".
std::uint32_t SkipWhiteSpace(CFileStream* pStream);
