// The load pass of a quiz file: the file is rebuilt as XML text in memory (UTF-8), the pass stops
// at a Quiz element whose Version sorts before "5.0", and every ImageData element becomes an image
// file in the temp folder with an ImagePath element naming it in the same place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quizdoc/QuizSAXHandlerBase.h"

class CQuizSAXHandlerLoad : public CQuizSAXHandlerBase {
 public:
  // csTempFolder: the document's temp folder ("/" is added when missing). With an empty folder an
  // ImageData element stops the pass.
  explicit CQuizSAXHandlerLoad(std::string csTempFolder);

  // The document read so far as UTF-8 XML text, and the Version attribute of its Quiz element.
  const std::string& GetXMLText() const { return m_csXMLText; }
  // Frees the rebuilt text once the document has been made from it.
  void ReleaseXMLText() { std::string().swap(m_csXMLText); }
  std::string GetQuizVersion() const { return m_csVersion; }
  // Why the pass was stopped (empty when it was not stopped by this handler, or by the version).
  const std::string& GetErrorText() const { return m_csError; }
  // The image files this pass wrote, in file order.
  const std::vector<std::string>& GetRestoredImages() const { return m_restoredImages; }

  // Appends to the rebuilt text (the image text inside ImageData).
  std::uint32_t Write(std::string_view text) override;

  // Declares the rebuilt text as UTF-8, which it is.
  std::uint32_t StartDocument() override;
  std::uint32_t StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                             const xml::sax::Attributes& attributes) override;
  std::uint32_t EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
  std::uint32_t Characters(std::string_view text) override;
  std::uint32_t ProcessingInstruction(std::string_view target, std::string_view data) override;

  // Writes the current image to a new file and appends its ImagePath element to the rebuilt text.
  std::uint32_t HandleXMLImageData();
  // Decodes the current image text; csType receives its checked type.
  std::uint32_t TransformImageData(std::string& bytes, std::string& csType);
  // Opens the file that GetUniqueFileName reserved, without following a link.
  std::uint32_t OpenTempFile(const std::string& csPath, int* pFd);
  // Appends <ImagePath Name="file name">path</ImagePath> to the rebuilt text.
  std::uint32_t CreateImagePathTag(const std::string& csPath);

  // The largest image text accepted: the base64 form of the largest image the image layer decodes,
  // with room for line breaks.
  static constexpr std::size_t kMaxImageText = 96u * 1024 * 1024;

 private:
  std::uint32_t Fail(std::uint32_t hr, std::string text);

  std::string m_csXMLText;
  std::string m_csImageText;
  std::string m_csVersion;
  std::string m_csTempFolder;
  bool m_bInImageData = false;
  std::string m_csImageType;
  std::string m_csImageDataType;
  std::string m_csError;
  std::vector<std::string> m_restoredImages;
};
