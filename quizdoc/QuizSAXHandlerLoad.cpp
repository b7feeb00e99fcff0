/*
 * Rebuilds a quiz file as UTF-8 text in memory and moves its embedded images out to files. Outside
 * ImageData the events go through the base class to Write, which appends to m_csXMLText; inside
 * it, m_bInImageData makes Characters collect the base64 text in m_csImageText instead. The end
 * tag decodes that text, writes it to a new file in the temp folder and puts an ImagePath element
 * where the image stood. A handler that returns a failure code stops the pass, and Fail keeps the
 * reason.
 */
#include "quizdoc/QuizSAXHandlerLoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/xml/Xml.h"
#include "services/DirectoryHelper.h"
#include "services/Trace.h"
#include "services/gdiplusimagehelper.h"

namespace {

// The dt attribute is looked up by this namespace, so the prefix a file uses for it does not
// matter.
constexpr const char* kDataTypesNamespace = "urn:schemas-microsoft-com:datatypes";

// A value from the file, shortened for a message.
std::string Shown(std::string_view s) { return s.size() <= 40 ? std::string(s) : std::string(s.substr(0, 40)) + "..."; }

}  // namespace

CQuizSAXHandlerLoad::CQuizSAXHandlerLoad(std::string csTempFolder) : m_csTempFolder(std::move(csTempFolder)) {
  // An empty folder stays empty: adding "/" would make it the root folder and defeat the empty()
  // tests in EndElement and OpenTempFile.
  if (!m_csTempFolder.empty() && m_csTempFolder.back() != '/') m_csTempFolder += '/';
}

std::uint32_t CQuizSAXHandlerLoad::Fail(std::uint32_t hr, std::string text) {
  // The first reason wins, so a later failure does not hide the one that began the trouble.
  if (m_csError.empty()) m_csError = std::move(text);
  return hr;
}

std::uint32_t CQuizSAXHandlerLoad::Write(std::string_view text) {
  if (m_bInImageData) {
    m_csImageText += text;
  } else {
    m_csXMLText += text;
  }
  return QUIZ_S_OK;
}

std::uint32_t CQuizSAXHandlerLoad::StartDocument() {
  // A new pass starts with no text, error or image list. Image files from an earlier pass stay on
  // disk; only their names are dropped.
  m_csXMLText.clear();
  m_csError.clear();
  m_restoredImages.clear();
  m_bInImageData = false;
  return Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

std::uint32_t CQuizSAXHandlerLoad::StartElement(std::string_view uri, std::string_view localName,
                                                std::string_view qName, const xml::sax::Attributes& attributes) {
  if (localName == "Quiz") {
    if (std::optional<std::string_view> version = attributes.GetValueFromQName("Version")) {
      // The version is stored before the test, so after an abort GetQuizVersion tells the caller
      // why, while the error text stays empty. A Quiz element without a Version attribute is let
      // through.
      m_csVersion = *version;
      if (m_csVersion < "5.0") return QUIZ_E_ABORT;
    }
  }
  // Tested before the ImageData case below, so an ImageData nested in another is refused too.
  if (m_bInImageData) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerLoad::StartElement() - element '%s' inside ImageData", Shown(qName));
    return Fail(QUIZ_E_INVALIDARG, "an embedded image holds an element instead of base64 data");
  }
  if (localName == "ImageData") {
    m_bInImageData = true;
    m_csImageText.clear();
    m_csImageType = attributes.GetValueFromQName("type").value_or(std::string_view());
    // A missing attribute becomes an empty string here and is refused by TransformImageData when
    // the end tag arrives.
    m_csImageDataType = attributes.GetValueFromName(kDataTypesNamespace, "dt").value_or(std::string_view());
    return QUIZ_S_OK;
  }
  return CQuizSAXHandlerBase::StartElement(uri, localName, qName, attributes);
}

std::uint32_t CQuizSAXHandlerLoad::EndElement(std::string_view uri, std::string_view localName,
                                              std::string_view qName) {
  if (localName == "ImageData" && m_bInImageData) {
    m_bInImageData = false;
    if (m_csTempFolder.empty()) {
      TRACE(TRACE_ERROR, "CQuizSAXHandlerLoad::EndElement() - an image but no temp folder to restore it in");
      return Fail(QUIZ_E_INVALIDARG, "no temp folder was given for the quiz's images");
    }
    return HandleXMLImageData();
  }
  return CQuizSAXHandlerBase::EndElement(uri, localName, qName);
}

std::uint32_t CQuizSAXHandlerLoad::Characters(std::string_view text) {
  if (!m_bInImageData) return CQuizSAXHandlerBase::Characters(text);
  // Character data can arrive in several pieces, so the sum is tested, and before appending: the
  // collected text does not grow past the limit.
  if (m_csImageText.size() + text.size() > kMaxImageText) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerLoad::Characters() - embedded image data longer than %u bytes",
          static_cast<unsigned>(kMaxImageText));
    return Fail(QUIZ_E_INVALIDARG, "an embedded image is larger than an image may be");
  }
  m_csImageText += text;
  return QUIZ_S_OK;
}

std::uint32_t CQuizSAXHandlerLoad::ProcessingInstruction(std::string_view target, std::string_view data) {
  // Dropped, because Write would add it to the base64 text of the image.
  if (m_bInImageData) return QUIZ_S_OK;
  return CQuizSAXHandlerBase::ProcessingInstruction(target, data);
}

std::uint32_t CQuizSAXHandlerLoad::TransformImageData(std::string& bytes, std::string& csType) {
  if (m_csImageDataType != "bin.base64") {
    TRACE(TRACE_ERROR,
          "CQuizSAXHandlerLoad::TransformImageData() - caught error while loading and parsing image data - 0x%x (%s)",
          xml::XML_E_TYPE, "the data type is not bin.base64");
    return Fail(xml::XML_E_TYPE, "an embedded image is not marked as base64 data");
  }
  // The type becomes the file's extension and names the decoder: only the image types are taken.
  if (!IsAllowedImageType(m_csImageType)) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerLoad::TransformImageData() - refused image type '%s'", Shown(m_csImageType));
    return Fail(QUIZ_E_INVALIDARG,
                "an embedded image has the type \"" + Shown(m_csImageType) + "\", which is not an allowed image type");
  }
  std::optional<std::string> decoded = xml::Base64Decode(m_csImageText);
  if (!decoded) {
    TRACE(TRACE_ERROR,
          "CQuizSAXHandlerLoad::TransformImageData() - caught error while loading and parsing image data - 0x%x (%s)",
          xml::XML_E_TYPE, "the text is not valid base64");
    return Fail(xml::XML_E_TYPE, "an embedded image's data is not valid base64");
  }
  m_csImageText.clear();
  bytes = std::move(*decoded);
  csType = m_csImageType;
  return QUIZ_S_OK;
}

std::uint32_t CQuizSAXHandlerLoad::OpenTempFile(const std::string& csPath, int* pFd) {
  *pFd = -1;
  if (m_csTempFolder.empty()) {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerLoad::OpenTempFile() - temp folder is empty!");
    return Fail(QUIZ_E_FAIL, "no temp folder was given for the images");
  }
  // There is no O_CREAT, as the file must already exist. O_NONBLOCK keeps the open from waiting if
  // the name has become a pipe.
  const int fd = ::open(csPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // The code and the message are both taken before the trace, which may change errno.
    const std::uint32_t hr = HResultFromLastError();
    const std::string why = std::strerror(errno);
    TRACE(TRACE_ERROR, "CQuizSAXHandlerLoad::OpenTempFile() - call to CreateFile failed - 0x%x", hr);
    return Fail(hr, "an image file cannot be created in the temp folder: " + why);
  }
  // It must still be the empty file GetUniqueFileName made for us.
  struct stat st {};
  // A size above zero, a second hard link or another owner shows that this is not the file just
  // reserved.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0 || st.st_nlink != 1 ||
      st.st_uid != ::geteuid()) {
    ::close(fd);
    TRACE(TRACE_ERROR, "CQuizSAXHandlerLoad::OpenTempFile() - file handle is invalid.");
    return Fail(QUIZ_E_FAIL, "an image file in the temp folder was replaced while it was being created");
  }
  *pFd = fd;
  return QUIZ_S_OK;
}

std::uint32_t CQuizSAXHandlerLoad::HandleXMLImageData() {
  std::string bytes, type;
  // Decoding comes before the file is made, so bad image data leaves nothing in the temp folder.
  std::uint32_t hr = TransformImageData(bytes, type);
  if (QuizFailed(hr)) return hr;

  const std::string path = GetUniqueFileName(m_csTempFolder, "IMAGE__", type);
  if (path.empty()) return Fail(QUIZ_E_FAIL, "no image file could be created in the temp folder");
  int fd = -1;
  hr = OpenTempFile(path, &fd);
  if (QuizFailed(hr)) {
    ::unlink(path.c_str());
    return hr;
  }
  // Ends a failed write: closes the file if it is still open, removes it and reports the reason.
  // The callers take the errno text first, since closing and unlinking can change it.
  auto abandon = [&](const char* format, std::uint32_t code, const std::string& why) {
    TRACE(TRACE_ERROR, format, code);
    if (fd >= 0) ::close(fd);
    ::unlink(path.c_str());
    return Fail(code, "an image file could not be written in the temp folder: " + why);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = std::strerror(errno);
      return abandon("CQuizSAXHandlerLoad::HandleXMLImageData() - WriteFile returned 0x%x!", HResultFromLastError(),
                     why);
    }
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An image
    // of zero bytes skips the loop and leaves an empty file.
    done += static_cast<std::size_t>(n);
  }
  const int closing = fd;
  // Marked closed before the call, so that abandon does not close the same descriptor again when
  // close reports an error.
  fd = -1;
  if (::close(closing) != 0) {
    const std::string why = std::strerror(errno);
    return abandon("CQuizSAXHandlerLoad::HandleXMLImageData() - CloseHandle returned 0x%x!", HResultFromLastError(),
                   why);
  }
  // Listed only once the file is completely written and closed.
  m_restoredImages.push_back(path);
  return CreateImagePathTag(path);
}

std::uint32_t CQuizSAXHandlerLoad::CreateImagePathTag(const std::string& csPath) {
  m_csXMLText += "<ImagePath";
  // For /tmp/vkt1/IMAGE__a.png the Name is IMAGE__a.png and the element's text is the whole path.
  // The save handler reads only the text, so a path without a slash just loses its Name attribute.
  const std::size_t slash = csPath.find_last_of('/');
  if (slash != std::string::npos) {
    m_csXMLText += " Name=\"";
    AppendEscaped(m_csXMLText, std::string_view(csPath).substr(slash + 1));
    m_csXMLText += '"';
  } else {
    TRACE(TRACE_ERROR, "CQuizSAXHandlerLoad::CreateImagePathTag() - couldn't find the image name in the path '%s'",
          csPath);
  }
  m_csXMLText += '>';
  AppendEscaped(m_csXMLText, csPath);
  m_csXMLText += "</ImagePath>";
  return QUIZ_S_OK;
}
