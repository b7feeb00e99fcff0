// One question's outside forms (question XML, tagged RTF and plain text) and the import of a
// tagged quiz: the document operations behind copy, paste, drag and drop and the text imports.
#include <memory>
#include <string>
#include <vector>

#include "questions/Question.h"
#include "questions/XMLHelper.h"
#include "quizdoc/QuizDocumentXML.h"
#include "quizdoc/TaggedImport.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RtfWriter.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/PellowenDoc.h"

namespace {

// The question an import entry becomes when it makes no valid question.
constexpr const char* kInvalidImportXML =
    "<Question Type=\"Undefined\"><Text>{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Tahoma;}}{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\cf1\\f0\\fs17 Invalid Import Formatting, "
    "Failed to Import this Quesstion\\cf0\\par}</Text></Question>";

// A question of the type the XML names, read from it. Null when the XML is too long or does not
// parse (hardened: no DTD, entities or network) or the question cannot read its element; csWhat
// names the caller in the traces.
std::unique_ptr<CQuestionBase> ReadQuestionXML(const std::string& csXML, const char* csWhat) {
  if (csXML.size() > CPellowenDoc::kMaxQuestionXMLBytes) {
    TRACE(TRACE_ERROR, "%s() refused question XML of %d bytes \n", csWhat, static_cast<long long>(csXML.size()));
    return nullptr;
  }
  std::unique_ptr<CQuestionBase> pQuestion = CreateQuestionByName(CPellowenDoc::GetTypeNameFromXML(csXML));
  try {
    std::unique_ptr<xml::Document> pDoc = xml::Document::Create();
    const xml::ParseResult result = pDoc->LoadXML(csXML);
    xml::Node element = result.ok ? pDoc->DocumentElement() : xml::Node();
    if (element.IsNull()) {
      TRACE(TRACE_ERROR, "%s() failed to store strXML into IXMLDOMDocument2Ptr (%s) \n", csWhat, result.reason);
      return nullptr;
    }
    if (!pQuestion->LoadQuestionDataFrom(element)) {
      TRACE(TRACE_ERROR, "%s() failed to load MSXML2::IXMLDOMNodePtr into CQuestionBase \n", csWhat);
      return nullptr;
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "%s() - Caught error 0x%x (%s) \n", csWhat, e.code, e.text);
    return nullptr;
  }
  return pQuestion;
}

// The question text as the opening of the tagged document: " <Q>" right after its first "\pard"
// (RTF without one is first rewritten in the program's own form, plain text put in the default
// header), then the document's closing brace cut with whatever line ends follow it.
std::string OpenTaggedQuestion(const std::string& csText) {
  if (csText.empty()) return std::string(rtf::kDefaultRtfHeader) + " <Q>";
  std::string text = tagged::InsertTagAfterPard(csText, "<Q>");
  const std::size_t last = text.find_last_not_of(std::string_view(" \t\r\n\0", 5));
  if (last == std::string::npos) return std::string(rtf::kDefaultRtfHeader) + " <Q>";
  text.resize(last + 1);
  if (text.back() == '}') text.pop_back();
  return text;
}

}  // namespace

bool CPellowenDoc::GetQuestionNode(QuestionNode& out, int index) {
  out = QuestionNode{};
  if (!m_pQuiz) return false;
  try {
    std::unique_ptr<CQuizDocumentXML> pDoc = m_pQuiz->CreateQuizDocumentXML();
    xml::Node node = XMLHelper::GetNodeListItem(XMLHelper::GetQuestionNodes(pDoc->GetXMLDOM()), index);
    if (node.IsNull()) return false;
    out.document = std::move(pDoc);
    out.node = node;
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CPellowenDoc::GetQuestionNode() - Caught error 0x%x (%s) \n", e.code, e.text);
    return false;
  }
}

bool CPellowenDoc::SetQuestionXMLAtIndex(int index, const std::string& csXML) {
  TRACE(TRACE_INFO, "CPellowenDoc::SetQuestionXMLAtIndex() iIndex = %d XML = %s\n", index,
        CQuizDocumentXML::TraceExcerpt(csXML));
  if (!m_pQuiz || !m_pQuiz->IsValidIndex(index)) return false;
  // A question that could not read its whole element is not stored: the one there stays.
  std::unique_ptr<CQuestionBase> pQuestion = ReadQuestionXML(csXML, "SetQuestionXMLAtIndex");
  if (!pQuestion) return false;
  SetQuestion(index, pQuestion.get());
  UpdateAllViews(nullptr);
  return true;
}

void CPellowenDoc::ConvertXMLToIFS(const std::string& csXML, std::string& csRTF, std::string* pcsPlain) {
  TRACE(TRACE_INFO, "CPellowenDoc::ConvertXMLToIFS() XML = %s\n", CQuizDocumentXML::TraceExcerpt(csXML));
  const auto undefined = [&]() {
    csRTF = kUndefinedTag;
    if (pcsPlain != nullptr) *pcsPlain = kUndefinedTag;
  };
  std::unique_ptr<CQuestionBase> pQuestion = ReadQuestionXML(csXML, "ConvertXMLToIFS");
  if (!pQuestion) return undefined();
  const std::string tag = pQuestion->GetIFSTag();
  if (tag == kUndefinedTag) return undefined();

  std::string first = OpenTaggedQuestion(pQuestion->GetText());
  first += "\\plain\\pard " + tag + "\\par";
  CIFSRTFXMLConverter question(first);
  CIFSRTFXMLConverter answers(pQuestion->GetIFSAns());
  question.Parse();
  answers.Parse();
  question.Assimilate(answers);
  std::string result = question.GetRTFStream() + "\\pard\\par";

  csRTF = result;
  if (pcsPlain != nullptr) {
    CIFSRTFXMLConverter::StripRTFTags(result);
    *pcsPlain = result;
  }
}

void CPellowenDoc::ConvertIFSToXML(std::string& csXML, const std::string& csTagged) {
  TRACE(TRACE_INFO, "CPellowenDoc::ConvertIFSToXML() IFS = %s\n", CQuizDocumentXML::TraceExcerpt(csTagged));
  CIFSRTFXMLConverter converter(csTagged);
  converter.Parse();
  csXML = DisassembleTaggedQuestion(converter);
}

void CPellowenDoc::FindIFSTypeTag(std::string& csTag, const std::string& csText, long long iStart, long long& iPos) {
  csTag = CIFSRTFXMLConverter::FindQuestionTypeTag(csText, iStart, iPos);
}

bool CPellowenDoc::Import(const std::string& csTagged) {
  TRACE(TRACE_INFO, "CPellowenDoc::Import() import = %s\n", CQuizDocumentXML::TraceExcerpt(csTagged));
  if (!m_pQuiz) return false;
  std::vector<std::string> entries;
  entries.reserve(10);
  {
    CIFSRTFXMLConverter converter(csTagged);
    converter.Parse();
    if (!converter.Import(entries)) {
      TRACE(TRACE_WARNING, "CPellowenDoc::Import() - the text holds no quiz; nothing imported \n");
      return false;
    }
  }
  if (entries.size() < 4) entries.resize(4);

  {
    // The views are told once, when the whole quiz is in.
    UpdateHold hold(*this);
    DeleteContents();
    // The old quiz's images (and pages) go with it; imported questions have none.
    if (HasTempFolder() && !EmptyTempFolder())
      TRACE(TRACE_WARNING, "CPellowenDoc::Import() - the temp folder was not emptied \n");
    SetQuizName(entries[0]);
    SetClass(entries[1]);
    SetTeacher(entries[2]);
    SetQuizInstructions(entries[3]);
    AddQuestions(static_cast<int>(entries.size()) - 3);
    int k = 0;
    for (std::size_t i = 4; i < entries.size(); ++i, ++k) {
      CIFSRTFXMLConverter converter(entries[i]);
      converter.Parse();
      if (!SetQuestionXMLAtIndex(k, DisassembleTaggedQuestion(converter))) SetQuestionXMLAtIndex(k, kInvalidImportXML);
    }
    // An imported quiz has no file yet: Save must ask for a name, never write over the last file.
    SetPathName(std::string(), false);
    SetTitle(LoadStringWithDefault(IDS_UNTITLED, "Untitled"));
  }
  UpdateAllViews(nullptr);
  return true;
}

std::string CPellowenDoc::GetTypeNameFromXML(const std::string& csXML) {
  const long long first = str::Find(csXML, "\"");
  if (first < 0) return {};
  const long long second = str::Find(csXML, "\"", first + 1);
  if (second < 0) return {};
  return str::Mid(csXML, first + 1, second - first - 1);
}

std::string CPellowenDoc::GetIFSTagFromTypeName(const std::string& csTypeName) {
  if (csTypeName == "MultipleChoiceRandom" || csTypeName == "MultipleChoiceStatic") return "<MULTI>";
  if (csTypeName == "QuestionAndAnswer") return "<QANDA>";
  if (csTypeName == "Ordering") return "<ORDER>";
  if (csTypeName == "Matching") return "<MATCH>";
  if (csTypeName == "Essay") return "<ESSAY>";
  return kUndefinedTag;
}
