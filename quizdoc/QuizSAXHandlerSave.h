// The save pass of a quiz file: the document's XML text is parsed and every event is written as
// UTF-16LE after a byte-order mark; each ImagePath element becomes an ImageData element holding the
// image file's bytes in base64. The file is written as a sibling temp file and only put in place of
// the target by CommitSaveFile, so a failed save leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quizdoc/QuizSAXHandlerBase.h"

class CQuizSAXHandlerSave : public CQuizSAXHandlerBase {
 public:
  // Images are embedded only from regular files directly in csTempFolder; with an empty folder,
  // from any of this user's document temp folders ("vkt<N>" in the per-user temp root). Other
  // paths are left out; an image of that folder that is missing fails the save.
  explicit CQuizSAXHandlerSave(std::string csTempFolder = std::string());
  // An uncommitted temp file is closed and removed.
  ~CQuizSAXHandlerSave() override;

  // Creates the temp file beside csPath (O_EXCL) and writes the byte-order mark FF FE.
  std::uint32_t OpenSaveFile(const std::string& csPath);
  // Writes UTF-8 text as UTF-16LE code units, through the output buffer.
  std::uint32_t WriteStringToSaveFile(std::string_view text);
  std::uint32_t Write(std::string_view text) override;

  std::uint32_t StartDocument() override;
  // Flushes the output buffer; the file stays open for CommitSaveFile.
  std::uint32_t EndDocument() override;
  std::uint32_t StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                             const xml::sax::Attributes& attributes) override;
  std::uint32_t EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
  std::uint32_t Characters(std::string_view text) override;

  // After a complete pass: fsync, close, rename over the target, fsync the folder.
  std::uint32_t CommitSaveFile();

  // Why the save failed (empty while it has not), and the images left out of the file.
  const std::string& GetErrorText() const { return m_csError; }
  const std::vector<std::string>& GetSkippedImages() const { return m_skippedImages; }

  // Whether csPath may be embedded: a regular file (not a link) directly in the temp folder (or, for
  // an empty csTempFolder, in one of this user's document temp folders) whose type is an allowed
  // image type. pcsWhy receives the reason when not.
  static bool IsEmbeddableImage(const std::string& csPath, const std::string& csTempFolder, std::string* pcsWhy);
  // The text after the path's last "." (the whole path when it has none).
  static std::string ImageTypeOfPath(const std::string& csPath);

  static constexpr std::size_t kBufferSize = 1 << 20;

 private:
  std::uint32_t WriteImage(const std::string& csPath);
  std::uint32_t AppendUtf16(std::string_view utf8, bool escape);
  std::uint32_t AppendBase64(const unsigned char* p, std::size_t n);
  std::uint32_t Flush();
  std::uint32_t Fail(std::uint32_t hr, std::string text);
  void Discard();

  std::string m_csTempFolder;
  bool m_bInImagePath = false;
  std::string m_csImagePath;
  int m_fd = -1;
  std::string m_csTarget;    // the file to replace
  std::string m_csTempPath;  // the sibling being written
  bool m_bEnded = false;
  bool m_bCommitted = false;
  std::vector<char> m_buffer;
  std::size_t m_used = 0;
  std::string m_csError;
  std::vector<std::string> m_skippedImages;
};
