// Reading and writing quiz files: LoadXML and SaveXML of CQuizDocumentXML.
#include <new>

#include "platform/xml/Sax.h"
#include "quizdoc/FileStream.h"
#include "quizdoc/QuizDocumentXML.h"
#include "quizdoc/QuizSAXErrorHandler.h"
#include "quizdoc/QuizSAXHandlerLoad.h"
#include "quizdoc/QuizSAXHandlerSave.h"
#include "services/Trace.h"

// Two passes read the file. The SAX pass comes first: its handler gathers the quiz as XML text,
// which is then parsed into a new DOM. When the pass is aborted and the version holds a '4', the
// file itself is loaded into the DOM instead. Both ways end with the missing labels added and the
// root stamped 6.0. Each failure return goes through fail, so the code and GetFileError() belong
// together.
std::uint32_t CQuizDocumentXML::LoadXML(const std::string& csPath, const std::string& csTempFolder) {
  m_csFileError.clear();
  auto fail = [this](std::uint32_t hr, std::string why) {
    m_csFileError = std::move(why);
    return hr;
  };
  if (csTempFolder.empty()) {
    // Embedded images would have nowhere to go, and a later save would lose them.
    TRACE(TRACE_ERROR, "CQuizDocumentXML::LoadXML() - no temp folder was given for %s", csPath);
    return fail(QUIZ_E_INVALIDARG, "no temp folder was given for the quiz's images");
  }
  try {
    xml::sax::Reader reader;
    CQuizSAXHandlerLoad handler(csTempFolder);
    // Both handlers are passed by address, so they must live until Parse has returned.
    reader.SetContentHandler(&handler);
    CQuizSAXErrorHandler errors("CQuizSAXHandlerLoad");
    reader.SetErrorHandler(&errors);

    std::uint32_t hr = QUIZ_S_OK;
    {
      // The stream lives only in this block, so it is gone before the direct load opens the same
      // path again.
      CFileStream stream;
      hr = stream.Open(csPath);
      if (QuizFailed(hr)) {
        TRACE(TRACE_INFO, "CQuizDocumentXML::LoadXML() - Unable to open file %s error was 0x%x \n", csPath, hr);
        return fail(hr, "the file \"" + csPath + "\" cannot be opened");
      }
      // XML allows nothing before its declaration, so leading blanks would make the parse fail. A
      // failed skip is only traced; the parse that follows decides.
      if (QuizFailed(SkipWhiteSpace(&stream)))
        TRACE(TRACE_INFO, "CQuizDocumentXML::LoadXML() SkipWhiteSpace failed \n");
      hr = reader.Parse(stream);
    }

    bool bLoadIntoDOMDirectly = false;
    // An abort is not yet a failure: the version the handler saw decides. "4.0" holds a '4' and
    // goes to the direct load; "7.0" or an empty version does not and is refused.
    if (hr == QUIZ_E_ABORT) {
      const std::string version = handler.GetQuizVersion();
      bLoadIntoDOMDirectly = version.find('4') != std::string::npos;
      TRACE(
          TRACE_INFO,
          "CQuizDocumentXML::LoadXML() - SAX parsing aborted.  Version of quiz file is '%s'.  bLoadIntoDOMDirectly=%d \n",
          version, bLoadIntoDOMDirectly ? 1 : 0);
      if (!bLoadIntoDOMDirectly) {
        return fail(xml::XML_E_PARSE, "the quiz file's version \"" + version + "\" cannot be read");
      }
    } else if (QuizFailed(hr)) {
      // The handler's own reason comes first; the reader's text is used only when the handler gave
      // none.
      const std::string& why = handler.GetErrorText().empty() ? reader.GetErrorText() : handler.GetErrorText();
      TRACE(TRACE_ERROR, "CQuizDocumentXML::LoadXML() - SAX parse of the XML failed.  Caught error 0x%x (%s) \n", hr,
            why);
      return fail(hr, why);
    }

    // The earlier document is given up only here. A file refused above leaves it in place; one
    // that fails in the DOM parse below does not.
    if (!CreateXMLInstance() || !m_pXMLDOM) return fail(QUIZ_E_POINTER, "no XML document could be made");
    xml::ParseResult result;
    std::string excerpt;  // the start of the text traced below, without writing the whole document out
    if (bLoadIntoDOMDirectly) {
      TRACE(TRACE_INFO, "CQuizDocumentXML::LoadXML() - loading to the DOM directly (%s)\n", csPath);
      result = m_pXMLDOM->Load(csPath);
    } else {
      TRACE(TRACE_INFO, "CQuizDocumentXML::LoadXML() - loading from SAX results \n");
      result = m_pXMLDOM->LoadXML(handler.GetXMLText());
      // Taken before the release, while the handler still holds the text. The direct load leaves
      // the excerpt empty, and the trace below then takes it from the DOM.
      excerpt = TraceExcerpt(handler.GetXMLText());
      handler.ReleaseXMLText();
    }
    if (!result.ok) {
      TRACE(TRACE_ERROR,
            "CQuizDocumentXML::LoadXML() - parse errors.  \nError code: 0x%x.  \nline:%d \nlinepos:%d \nsrcText:'%s' "
            "\nReason:\n%s\n",
            result.code, result.line, 0, "", result.reason);
      return fail(result.code, result.reason);
    }

    // The labels are appended to the root, so this has to follow the parse. The result is not
    // checked: a missing label does not fail the load.
    CreateDisplayTags();
    if (xml::Node root = m_pXMLDOM->DocumentElement()) {
      if (std::optional<std::string> version = root.GetAttribute("Version")) {
        TRACE(TRACE_INFO, "CQuizDocumentXML::LoadXML() - Version '%s'. XML:\n %s \n\n", *version,
              excerpt.empty() ? TraceExcerpt(m_pXMLDOM->Xml()) : excerpt);
      }
      // Set after the old version has been traced. A root without a Version gets one here too.
      root.SetAttribute("Version", std::string_view("6.0"));
    }
    return QUIZ_S_OK;
  } catch (const std::bad_alloc& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::LoadXML() - caught memory exception. (%s)", e.what());
    return fail(QUIZ_E_OUTOFMEMORY, "out of memory while reading the file");
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::LoadXML() - Caught error 0x%x (%s)", e.code, e.text);
    return fail(e.code, e.text);
  }
}

// The DOM is written out as text, and a SAX pass over that text drives the handler that writes the
// file. The text, OpenSaveFile, the parse and CommitSaveFile follow in that order, each only when
// the step before it succeeded.
std::uint32_t CQuizDocumentXML::SaveXML(const std::string& csPath, const std::string& csTempFolder) {
  m_csFileError.clear();
  auto fail = [this](std::uint32_t hr, std::string why) {
    m_csFileError = std::move(why);
    return hr;
  };
  try {
    if (!m_pXMLDOM) {
      TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveXML() - m_pXMLDOM NULL!");
      return fail(QUIZ_E_POINTER, "there is no document to save");
    }
    // The text first: nothing is created when the document cannot give it.
    const std::string text = m_pXMLDOM->Xml();
    // Replaced characters cause only a warning; the save goes on.
    if (const std::size_t replaced = m_pXMLDOM->ReplacedCharacters(); replaced > 0) {
      TRACE(TRACE_WARNING, "CQuizDocumentXML::SaveXML() - %u characters that XML cannot hold are written as U+FFFD",
            static_cast<unsigned>(replaced));
    }

    CQuizSAXHandlerSave handler(csTempFolder);
    std::uint32_t hr = handler.OpenSaveFile(csPath);
    if (QuizFailed(hr)) return fail(hr, handler.GetErrorText());

    xml::sax::Reader reader;
    reader.SetContentHandler(&handler);
    hr = reader.ParseText(text);
    if (QuizFailed(hr)) {
      TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveXML() - SAX parse of the DOM XML failed - 0x%x", hr);
      return fail(hr, handler.GetErrorText().empty() ? reader.GetErrorText() : handler.GetErrorText());
    }
    // Committing has to stay behind the check of the parse: a return above this line means the new
    // file never takes the old one's place.
    hr = handler.CommitSaveFile();
    if (QuizFailed(hr)) return fail(hr, handler.GetErrorText());
    return QUIZ_S_OK;
  } catch (const std::bad_alloc& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveXML() - caught memory exception. (%s)", e.what());
    return fail(QUIZ_E_OUTOFMEMORY, "out of memory while writing the file");
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::SaveXML() - Caught error 0x%x (%s)", e.code, e.text);
    return fail(e.code, e.text);
  }
}
