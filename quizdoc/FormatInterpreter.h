// Which kind of quiz file a path holds, decided from its name and its first bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Results of GetFileFormatOfQuiz.
enum QuizFileFormat : int {
  FormatVersion3 = 0,  // an old non-XML quiz file
  FormatVersion4 = 1,
  FormatVersion5 = 2,
  FormatVersion6 = 3,
  FormatHTML = 4,     // the name is that of an HTML file; nothing was read
  FormatUnknown = 5,  // empty path, a file that cannot be opened or read, or content of no known kind
};

// A file error: its cause (numbered as below), the operating-system error and the file's name.
struct CFileException {
  enum Cause : int {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  int m_cause = none;
  long m_lOsError = -1;
  std::string m_strFileName;

  // The cause from an errno value (0 gives none).
  static int CauseFromErrno(int err);
  // The cause's text followed by the file name, as the traces show it.
  std::string GetErrorMessage() const;
};

namespace FormatInterpreter {

// The format of the quiz file at path. pException (may be null) receives the cause, system error
// and name when the file cannot be opened. Only a regular file is opened; reading never allocates
// more than the file holds.
int GetFileFormatOfQuiz(const std::string& csPath, CFileException* pException);

// True when the lower-cased path contains ".vkt" at an index above 0.
bool IsQuizFileName(std::string_view csPath);
// True when the path contains ".html" or ".htm" at an index above 0 (case as written).
bool IsHTMLFileName(std::string_view csPath);
// The English text of a file error cause; "Unknown File Exception" above 14, empty when negative.
std::string GetFileExceptionCauseText(int iCause);

// True when the bytes look like UTF-16 little-endian text. A byte-order mark FF FE decides at
// once (FE FF, the big-endian mark, is refused). Without a mark at least two complete 16-bit units
// are needed, none of them 0, and at least three quarters of them must be ASCII text (tab, line
// feed, carriage return or 0x20-0x7E) in the low byte with a zero high byte. 8-bit text, whose
// high bytes are letters too, fails that test.
bool IsUtf16Text(const unsigned char* bytes, std::size_t count);

}  // namespace FormatInterpreter
