/*
 * Wraps one POSIX file descriptor as an input stream whose methods return SAX status codes. Open
 * sets m_fd, the only state, and both Read and Seek refuse to work while it is -1. SkipWhiteSpace
 * uses Read to look for the start of the markup and then Seek to go back to it, so it runs after
 * Open and before parsing.
 */
#include "quizdoc/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "services/DirectoryHelper.h"
#include "services/Trace.h"

CFileStream::~CFileStream() {
  if (m_fd >= 0) ::close(m_fd);
}

std::uint32_t CFileStream::Open(const std::string& csPath) {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  // O_NONBLOCK keeps the open of a pipe from waiting for a writer, so the fstat test below gets
  // its chance to refuse it.
  const int fd = ::open(csPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const std::uint32_t hr = HResultFromLastError();
    TRACE(TRACE_ERROR, "call to CreateFile failed - 0x%x \n", hr);
    return hr;
  }
  // A folder, pipe or device would never end like a file.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    TRACE(TRACE_ERROR, "file handle is invalid. \n");
    return xml::sax::SAX_E_FAIL;
  }
  m_fd = fd;
  return xml::sax::SAX_S_OK;
}

std::uint32_t CFileStream::Read(void* buffer, std::size_t size, std::size_t* pRead) {
  if (pRead != nullptr) *pRead = 0;
  if (m_fd < 0) return xml::sax::SAX_E_FAIL;
  std::size_t done = 0;
  // One read call may deliver less than asked, so the loop goes on until the buffer is full or
  // read gives 0. That is why a short count with SAX_S_OK means the end of the file.
  while (done < size) {
    const ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes read before the error are still reported, along with the failure code.
      if (pRead != nullptr) *pRead = done;
      return HResultFromLastError();
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (pRead != nullptr) *pRead = done;
  return xml::sax::SAX_S_OK;
}

std::uint32_t CFileStream::Seek(std::int64_t move, int origin, std::uint64_t* pNewPosition) {
  if (m_fd < 0) return xml::sax::SAX_E_FAIL;
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return xml::sax::SAX_E_INVALIDARG;
  const off_t at = ::lseek(m_fd, static_cast<off_t>(move), whence);
  if (at < 0) return HResultFromLastError();
  if (pNewPosition != nullptr) *pNewPosition = static_cast<std::uint64_t>(at);
  return xml::sax::SAX_S_OK;
}

std::uint32_t SkipWhiteSpace(CFileStream* pStream) {
  if (pStream == nullptr) return xml::sax::SAX_E_POINTER;
  // Byte by byte as far as the outcome goes, read in blocks.
  std::int64_t n = 0, lastFF = 0, lastFE = 0;
  // The count n starts at 0 here while the final Seek is measured from the start of the file, so
  // the stream must stand at its start on entry. With FF FE 3C as the first bytes, n is 3 at the
  // "<", back is 3 and the stream returns to offset 0.
  unsigned char block[4096];
  while (true) {
    std::size_t got = 0;
    const std::uint32_t hr = pStream->Read(block, sizeof block, &got);
    if (xml::sax::Failed(hr)) return hr;
    if (got == 0) return xml::sax::SAX_E_INVALIDARG;
    for (std::size_t i = 0; i < got; ++i) {
      ++n;
      if (block[i] == 0xFF) {
        lastFF = n;
      } else if (block[i] == 0xFE) {
        lastFE = n;
      } else if (block[i] == '<') {
        // A mark directly before the "<" stays; after blanks, the reader knows UTF-16 by "<" 00.
        const std::int64_t back = (lastFF == n - 2 && lastFE == n - 1) ? 3 : 1;
        return pStream->Seek(n - back, 0);
      }
    }
  }
}
