/*
 * Brings outside files into a document by two routes. Text and office files become a string,
 * office files by way of RTF, which the document parses itself. An ExamView file is recognised,
 * transformed by a stylesheet, written to a temp file and opened as an ordinary quiz, after which
 * the document is cut loose from that file. Both routes report through a result's status, and the
 * document's content is left alone until the source has been read and converted.
 */
#include "shell/QuizImport.h"

#include <fmt/printf.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/xml/Xml.h"
#include "platform/xml/Xslt.h"
#include "services/ImportText.h"
#include "services/StrUtil.h"
#include "services/StringTable.h"
#include "services/TextFile.h"
#include "services/Trace.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kIdsNoWord = 137;
constexpr const char* kNoWordFallback = "Couldn't Open Word object! Importing Limited to RTF and Plain text files.";

// "Quiz.DOCX" gives "docx", and a name without an extension gives an empty string. The cast to
// unsigned char matters because tolower is undefined for negative values.
std::string LowerExtension(const std::string& csPath) {
  std::string ext = fs::path(csPath).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The number the stylesheet wrote as the data of "<?ExamViewSkipped N?>"; 0 when none.
int SkippedCount(const std::string& csXML) {
  const std::string marker = "<?ExamViewSkipped ";
  const std::size_t at = csXML.find(marker);
  // The marker counts only near the top of the output, at offset 64 or less, so the same
  // characters deeper in the quiz text are not read as a count. In "<?ExamViewSkipped 3?>" atoi
  // starts after the space and stops at "?", giving 3.
  if (at == std::string::npos || at > 64) return 0;
  return std::atoi(csXML.c_str() + at + marker.size());
}

}  // namespace

bool CanImportWordDocuments() { return !office::FindOfficeProgram().empty(); }

std::string NoWordImportMessage() { return LoadStringWithDefault(kIdsNoWord, kNoWordFallback); }

TextImportResult ImportTextFile(CPellowenDoc& doc, const std::string& csPath,
                                const office::ConvertOptions& officeOptions) {
  TRACE(TRACE_INFO, "ImportTextFile() file = %s \n", csPath);
  TextImportResult result;
  std::string text;
  if (office::IsOfficeDocumentExtension(LowerExtension(csPath))) {
    // The converter works in the document's temp folder, so without one an office file is refused
    // before any conversion starts.
    if (!doc.HasTempFolder()) {
      result.status = TextImportResult::Status::OfficeFailed;
      result.message = "the document has no temp folder";
      return result;
    }
    office::ConvertResult converted = office::ConvertToRtf(csPath, doc.GetTempFolder(), officeOptions);
    if (converted.status != office::ConvertStatus::Converted) {
      TRACE(TRACE_ERROR, "ImportTextFile() - %s \n", converted.message);
      // A missing office program gets its own status and the fixed message; other failures pass on
      // the converter's own text.
      result.status = converted.status == office::ConvertStatus::Missing ? TextImportResult::Status::OfficeMissing
                                                                         : TextImportResult::Status::OfficeFailed;
      result.message = converted.status == office::ConvertStatus::Missing ? NoWordImportMessage() : converted.message;
      return result;
    }
    text = std::move(converted.rtf);
  } else if (!ReadImportTextFile(csPath, text, kMaxImportTextBytes, &result.message)) {
    result.status = TextImportResult::Status::Unreadable;
    return result;
  }
  // An empty text is reported before doc.Import is called, so the current quiz is not touched by
  // an empty file.
  if (text.empty()) {
    result.status = TextImportResult::Status::Empty;
    return result;
  }
  result.status = doc.Import(text) ? TextImportResult::Status::Imported : TextImportResult::Status::NoQuiz;
  return result;
}

// Only the second line is examined, and the match is case-sensitive: a file with fewer than two
// lines, or with "examview" elsewhere, is not recognised.
bool IsExamViewFile(const std::string& csPath) {
  CTextFileReader reader(csPath, true, "rb");
  if (!reader.IsOpen()) return false;
  std::string first, second;
  const bool bTwo = reader.ReadLine(first) && reader.ReadLine(second);
  reader.Close();
  return bTwo && second.find("examview") != std::string::npos;
}

// An empty string is the one sign of failure; parse errors, transform errors and the exceptions
// caught below all end that way. piSkipped may be null, and is zeroed first so that a failure
// cannot leave an old count behind.
std::string GetLVXMLFromEVXML(const std::string& csPath, int* piSkipped) {
  if (piSkipped) *piSkipped = 0;
  try {
    auto pDoc = xml::Document::Create();
    const xml::ParseResult parsed = pDoc->Load(csPath);
    if (!parsed.ok) {
      TRACE(TRACE_ERROR, "GetLVXMLFromEVXML() - parse errors.  \nError code: 0x%x.  \nReason:\n%s\n", parsed.code,
            parsed.reason);
      TRACE(TRACE_ERROR, "GetLVXMLFromEVXML() - parse errors. Are you missing the XML file: %s ? \n", csPath);
      return {};
    }
    const xml::xslt::TransformResult out = xml::xslt::TransformDocument(*pDoc, kExamViewStylesheet);
    if (!out.ok) {
      TRACE(TRACE_ERROR, "GetLVXMLFromEVXML() - Failed to transform node:\n%s\n", out.messages);
      return {};
    }
    if (piSkipped) *piSkipped = SkippedCount(out.output);
    return out.output;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "GetLVXMLFromEVXML() - Caught error 0x%x (%s)", e.code, e.text);
  } catch (const std::exception& e) {
    TRACE(TRACE_ERROR, "GetLVXMLFromEVXML() - caught exception. (%s)", e.what());
  }
  return {};
}

ExamViewImportResult ImportExamViewFile(CPellowenDoc& doc, const std::string& csPath) {
  TRACE(TRACE_INFO, "ImportExamViewFile() file = %s \n", csPath);
  ExamViewImportResult result;
  if (!IsExamViewFile(csPath)) {
    result.status = ExamViewImportResult::Status::NotExamView;
    return result;
  }
  // Here and after a failed transform or write, the status keeps the value it was constructed
  // with; the trace tells the cases apart.
  if (!doc.HasTempFolder()) {
    TRACE(TRACE_ERROR, "ImportExamViewFile() - the document has no temp folder \n");
    return result;
  }
  const std::string xml = GetLVXMLFromEVXML(csPath, &result.skipped);
  if (xml.empty()) return result;

  // Into the document's temp folder, never beside the bank: UTF-16LE with its mark, as a quiz file.
  const std::string temp = doc.GetTempFolder() + kExamViewTempName;
  ::unlink(temp.c_str());
  {
    // The inner block closes the file before OnOpenDocument reads it. The encoding given here must
    // agree with the declaration written at the start of the text.
    CTextFileWriter writer(temp, true, "wb", CTextFile::ENCODING_UTF16LE);
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + xml;
    // Close is checked too, because buffered data may fail to reach the disk only at that point.
    if (!writer.IsOpen() || writer.WriteString(text) == 0 || writer.Close() != 0) {
      TRACE(TRACE_ERROR, "ImportExamViewFile() - could not write %s \n", temp);
      ::unlink(temp.c_str());
      return result;
    }
  }
  // The outcome is kept in bOpened so that the temp file and its "~" companion are removed whether
  // or not the quiz opened.
  const bool bOpened = doc.OnOpenDocument(temp);
  ::unlink(temp.c_str());
  ::unlink((temp + "~").c_str());
  if (!bOpened) {
    TRACE(TRACE_ERROR, "ImportExamViewFile() --- The ExamView XML file could not open %s \n", temp);
    result.status = ExamViewImportResult::Status::OpenFailed;
    return result;
  }
  // A new quiz without a file: Save asks for a name.
  doc.SetPathName(std::string(), false);
  doc.SetTitle(LoadStringWithDefault(IDS_UNTITLED, "Untitled"));
  // The temp file is gone, so the quiz now exists only in memory and has to count as unsaved.
  doc.SetQuizModified(true);
  doc.UpdateAllViews(nullptr);
  result.status = ExamViewImportResult::Status::Imported;
  return result;
}

// Zero or a negative count gives an empty string, meaning there is nothing to tell; one has its
// own sentence for the singular.
std::string ExamViewSkippedMessage(int iSkipped) {
  if (iSkipped <= 0) return {};
  if (iSkipped == 1) return "1 question of the ExamView file has no matching question type and was left out.";
  return fmt::sprintf("%d questions of the ExamView file have no matching question type and were left out.", iSkipped);
}
