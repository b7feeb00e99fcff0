// The quiz document as an HTML page: images kept to the page's folder, blank questions removed,
// the page type's stylesheet applied, the result written as UTF-8.
#include <sys/stat.h>

#include <cstdlib>
#include <new>

#include "platform/xml/CanonicalPath.h"
#include "platform/xml/Xslt.h"
#include "quizdoc/QuizDocumentXML.h"
#include "quizdoc/UTF8Writer.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

// True when path names a regular file (not a link) whose folder is the folder.
bool IsFileDirectlyIn(const std::string& path, const std::string& canonicalFolder) {
  // The caller passes a folder that has already been through CanonicalPath, so that both sides of
  // the last comparison have the same form. An empty folder matches no file.
  if (path.empty() || canonicalFolder.empty()) return false;
  struct stat st {};
  // lstat looks at the link itself, not at its target, so a link to a regular file fails the
  // S_ISREG test.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A bare file name without "/" is refused, even if such a file exists in the current folder, and
  // so is a path that ends in "/".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return false;
  // Only the folder part is compared, with its "/" kept. For "/tmp/q/a.png" the slash is at 6 and
  // the part is "/tmp/q/"; a file in "/tmp/q/sub/" does not match.
  return xml::CanonicalPath(path.substr(0, slash + 1)) == canonicalFolder;
}

}  // namespace

std::string CQuizDocumentXML::GetStylesheetName(int iHTMLType) {
  switch (iHTMLType) {
    case 1: return "quizstudent.xslt";
    case 2:
    case 3: return "quizpreview.xslt";
    default: return "quiz.xslt";
  }
}

void CQuizDocumentXML::RestrictImagePaths(const std::string& csImageFolder) {
  try {
    if (!m_pXMLDOM) return;
    const std::string folder = xml::CanonicalPath(csImageFolder);
    for (xml::Node image : m_pXMLDOM->GetElementsByTagName("ImagePath")) {
      const std::string path = image.Text();
      if (IsFileDirectlyIn(path, folder)) {
        // The page names the image by this attribute: it is the file that was checked.
        image.SetAttribute("Name", str::Mid(path, static_cast<long long>(path.rfind('/')) + 1));
        continue;
      }
      TRACE(
          TRACE_WARNING,
          "CQuizDocumentXML::RestrictImagePaths() - image '%s' is not a file of the temp folder; left out of the page \n",
          path);
      image.ParentNode().RemoveChild(image);
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::RestrictImagePaths() - Caught error 0x%x (%s)", e.code, e.text);
  }
}

// Works on the document itself: the images and blank questions removed here stay removed
// afterwards, so a caller that still needs them should pass a copy or a document built for the
// export.
bool CQuizDocumentXML::SaveAsHTML(int iHTMLType, CUTF8Writer* pWriter, const std::string& csImageFolder) {
  const std::string csSheet = GetStylesheetName(iHTMLType);
  TRACE(TRACE_INFO, "CQuizDocumentXML::SaveAsHTML() - page type %d through %s \n", iHTMLType, csSheet);
  if (pWriter == nullptr || !m_pXMLDOM) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveAsHTML() - no document or no writer \n");
    return false;
  }
  try {
    // Both removals must come before the transform, which reads the document as it then stands.
    RestrictImagePaths(csImageFolder);
    RemoveUndefinedQuestions();

    xml::xslt::TransformOptions options;
    if (!csImageFolder.empty()) options.readableFolders.push_back(csImageFolder);
    // The whole page is held in result.output, so a failed transform returns before the writer has
    // received anything.
    xml::xslt::TransformResult result = xml::xslt::TransformDocument(*m_pXMLDOM, csSheet, options);
    if (!result.ok) {
      // A stylesheet failure gets a second trace with the full path where the sheet is expected,
      // as a missing file ends up here too.
      if (result.failure == xml::xslt::TransformResult::Failure::Stylesheet) {
        TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveAsHTML() - parse errors.  \nError code: 0x%x.  \nReason:\n%s\n",
              xml::XML_E_PARSE, result.messages);
        TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveAsHTML() - parse errors. Are you missing the XLST file: %s ? \n",
              xml::xslt::GetProgramFolder() + csSheet);
      } else {
        TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveAsHTML() - Failed to transform node:\n%s\n", result.messages);
      }
      return false;
    }
    if (!result.messages.empty())
      TRACE(TRACE_INFO, "CQuizDocumentXML::SaveAsHTML() - messages of the transform:\n%s\n", result.messages);
    // True means only that the writer took the text. Flushing and closing stay with the caller,
    // who must check them before relying on the page.
    if (!pWriter->WriteString(std::string_view(result.output))) {
      TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveAsHTML() - caught archive exception.  (%s)",
            "the page could not be written");
      return false;
    }
    return true;
  } catch (const std::bad_alloc& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveAsHTML() - caught memory exception. (%s)", e.what());
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveAsHTML() - Caught error 0x%x (%s)", e.code, e.text);
  }
  // Reached only from the two handlers above, so a caught exception reports failure like the other
  // errors.
  return false;
}
