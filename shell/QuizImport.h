// The windowless part of the editing view's imports: Import Text File (a Word document through
// LibreOffice, or an RTF or text file read directly, in the tagged question format) and Import XML
// Quiz Bank File (an ExamView bank transformed by the stylesheet beside the program into a quiz that
// is opened as a new, untitled, modified quiz). The view asks the save prompt, shows the choosers and
// the messages; these functions do the rest on the document.
#pragma once

#include <string>

#include "platform/office/OfficeConverter.h"
#include "shell/PellowenDoc.h"

// The stylesheet of the ExamView import, in the program folder.
inline constexpr const char* kExamViewStylesheet = "ExamViewXML2LumivaneXML.xslt";
// The converted quiz, written into the document's temp folder and removed after it was opened.
inline constexpr const char* kExamViewTempName = "ExamViewXMLTemp.vkt";
// Shown when the chosen XML file is not an ExamView file.
inline constexpr const char* kExamViewRefused = "ERROR - Lumivane 7 does not support imports of this type";

// True when Word documents can be imported (LibreOffice is installed): the view then offers the
// Word filter, otherwise message 137 and the RTF and text filter.
bool CanImportWordDocuments();
// Message 137, for an import without LibreOffice.
std::string NoWordImportMessage();

struct TextImportResult {
  enum class Status {
    Imported,       // the quiz was replaced
    Empty,          // the file holds no text: nothing imported
    NoQuiz,         // the text holds no tagged quiz: the quiz is untouched
    Unreadable,     // the file could not be read (message says why)
    OfficeMissing,  // a Word document, and LibreOffice is not installed
    OfficeFailed,   // LibreOffice could not convert it, or timed out (message says why)
  };
  Status status = Status::Unreadable;
  std::string message;
};

// Imports the file as tagged question text into the document (CPellowenDoc::Import): .doc, .docx
// and .wps through LibreOffice (in the document's temp folder), anything else read directly.
TextImportResult ImportTextFile(CPellowenDoc& doc, const std::string& csPath,
                                const office::ConvertOptions& officeOptions = {});

// The ExamView check: the file's second line (read with its byte-order mark) contains "examview".
bool IsExamViewFile(const std::string& csPath);
// The quiz XML the stylesheet makes of the bank (UTF-8, no declaration); empty on failure, traced.
// piSkipped receives the number of questions that no question type can hold.
std::string GetLVXMLFromEVXML(const std::string& csPath, int* piSkipped = nullptr);

struct ExamViewImportResult {
  enum class Status {
    Imported,         // opened as a new, untitled, modified quiz
    NotExamView,      // kExamViewRefused; nothing changed
    TransformFailed,  // the bank could not be read or transformed; nothing changed
    OpenFailed,       // the quiz could not be opened: the document reported it and is a new quiz
  };
  Status status = Status::TransformFailed;
  int skipped = 0;  // questions left out
};

// The whole ExamView import on the document.
ExamViewImportResult ImportExamViewFile(CPellowenDoc& doc, const std::string& csPath);
// The message about the questions left out; empty when none were.
std::string ExamViewSkippedMessage(int iSkipped);
