// The editor's one document: it owns the in-memory quiz and one temp folder for the whole run, and
// it is the only way by which the views reach the quiz. It has no window: views observe it through
// CDocumentObserver, and every question it asks the user goes through CDocumentPrompts, so the
// class runs and is tested without a display.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"

namespace image {
class Image;
}
struct CFileException;

// A view of the document (the editing view, the preview, the print view). The document calls
// OnUpdate after it changed the quiz in a way the views must rebuild from; pSender is the observer
// that caused the change (it is not called) or null, lHint says what changed (kHintQuizChanged:
// anything; rebuild from the document). An observer may register or unregister observers, itself
// included, from inside OnUpdate; one unregistered during an update is not called after that.
class CDocumentObserver {
 public:
  static constexpr long kHintQuizChanged = 0;

  virtual ~CDocumentObserver() = default;
  virtual void OnUpdate(CDocumentObserver* pSender, long lHint) = 0;
};

// The questions the document asks the user. The shell's dialogs implement it (the error box, the
// custom message box and the Yes/No/Cancel save prompt); tests fake it. Replies use the message
// box results: kYes (6, also the first button of the custom box), kNo (7, the second button) and
// kCancel (2, Esc or the close box).
class CDocumentPrompts {
 public:
  static constexpr int kCancel = 2;
  static constexpr int kYes = 6;
  static constexpr int kNo = 7;
  static constexpr int kIconQuestion = 32514;
  static constexpr int kIconWarning = 32515;

  virtual ~CDocumentPrompts() = default;
  // A modal box with the error icon and OK.
  virtual void ShowErrorMessage(const std::string& csText) = 0;
  // ShowCustomMessageBox: caption, text, two button labels and a system icon id; returns kYes for
  // the first button, kNo for the second and kCancel for Esc or the close box.
  virtual int ShowCustomMessageBox(const std::string& csCaption, const std::string& csText,
                                   const std::string& csFirstButton, const std::string& csSecondButton,
                                   int iIconId) = 0;
  // The save prompt: the given text ("Save changes to Week 3.vkt?") with Yes, No and Cancel and the
  // question icon; returns kYes, kNo or kCancel (Esc and the close box give kCancel).
  virtual int AskSaveChanges(const std::string& csPrompt) = 0;
};

// The Question element of one question, in a document of the whole quiz that keeps it alive.
struct QuestionNode {
  std::unique_ptr<CQuizDocumentXML> document;
  xml::Node node;
};

class CPellowenDoc {
 public:
  // HTML page types with a page in the temp folder.
  static constexpr int kPageExam = 0;
  static constexpr int kPagePrint = 2;
  static constexpr int kPagePreview = 3;
  // Pasted, dropped or imported question XML longer than this is refused before it is parsed.
  static constexpr std::size_t kMaxQuestionXMLBytes = 16u * 1024 * 1024;
  // The text a conversion gives when no question can be made.
  static constexpr const char* kUndefinedTag = "<UNDEF>";

  // With bCreateQuiz, a quiz and the temp folder ("<temp root>/vktN/"); a folder that cannot be
  // made is traced and HasTempFolder() is then false: loading, saving and storing images are
  // refused. Without bCreateQuiz the document holds no quiz and no folder.
  explicit CPellowenDoc(bool bCreateQuiz = true);
  // Empties the quiz and removes the temp folder with its contents (never "" or "/").
  ~CPellowenDoc();
  CPellowenDoc(const CPellowenDoc&) = delete;
  CPellowenDoc& operator=(const CPellowenDoc&) = delete;

  // --- wiring (set by the shell; borrowed, they must outlive their use here) ---
  void AddObserver(CDocumentObserver* pObserver);
  void RemoveObserver(CDocumentObserver* pObserver);
  int GetObserverCount() const { return static_cast<int>(m_Observers.size()); }
  // Calls OnUpdate of every observer but the sender.
  void UpdateAllViews(CDocumentObserver* pSender, long lHint = CDocumentObserver::kHintQuizChanged);
  // Null: nothing is asked; the save prompt and the invalid-question box then refuse (false).
  void SetPrompts(CDocumentPrompts* pPrompts) { m_pPrompts = pPrompts; }
  // The editing view's Save (lock, "#" and read-only rules, Save As when needed), used by the save
  // prompt's Yes; it returns true only when the quiz was written. Without one, Yes saves to the
  // document's path and fails when there is none.
  void SetSaveHandler(std::function<bool()> fnSave) { m_fnSave = std::move(fnSave); }
  // Called by SetPathName with bAddToMRU (the recent-file list of the application).
  void SetRecentFileHandler(std::function<void(const std::string&)> fnAdd) { m_fnAddToRecent = std::move(fnAdd); }

  // --- document operations ---
  // Empty quiz, temp folder emptied (the folder stays), empty path, title "Untitled". True.
  bool OnNewDocument();
  // LoadQuizFile with the error message; on success the document flag is cleared.
  bool OnOpenDocument(const std::string& csPath);
  // Asks about invalid questions (Continue Save discards them, Cancel, Esc and the close box write
  // nothing), then saves. The quiz in memory changes only once the file is written: a failed save
  // keeps every question.
  bool OnSaveDocument(const std::string& csPath);
  // The save prompt before New, Open, an import or closing: true when the caller may go on (not
  // modified, No, or Yes and the quiz was saved); false for Cancel, a failed or cancelled save, or
  // when nothing can ask. The quiz then stays as it is, still modified.
  bool SaveModified();
  bool IsModified() const;
  // The framework's own flag only; it decides nothing (IsModified reads the quiz).
  void SetModifiedFlag(bool bModified = true) { m_bFrameworkModified = bModified; }
  bool GetModifiedFlag() const { return m_bFrameworkModified; }
  void DeleteContents();
  void OnCloseDocument();

  const std::string& GetPathName() const { return m_csPathName; }
  // A non-empty path also sets the title to the file's name; an empty one only clears the path.
  void SetPathName(const std::string& csPath, bool bAddToMRU = true);
  const std::string& GetTitle() const { return m_csTitle; }
  void SetTitle(const std::string& csTitle) { m_csTitle = csTitle; }
  const std::string& GetTempFolder() const { return m_csTempFolder; }
  bool HasTempFolder() const { return !m_csTempFolder.empty(); }

  // --- the quiz ---
  CQuiz* GetQuiz() const { return m_pQuiz.get(); }
  // Empties the temp folder and loads the file into it. On failure the document is a new empty
  // quiz, the views are updated and, with bShowError, message 10027 names the file and the reason.
  bool LoadQuizFile(const std::string& csPath, bool bShowError);
  // CQuiz::SaveQuiz with images only from the document's temp folder; refused without it.
  bool SaveQuiz(const std::string& csPath);
  void EmptyDocument();

  void AddQuestion(int iPosition, bool bUpdate);
  void AddQuestions(int n);
  bool DeleteQuestion(int index);
  bool MoveQuestionByOne(int index, bool bUp);
  bool MoveQuestion(int from, int to);
  bool MoveQuestionToEnd(int index);
  // The stored question (owned by the quiz), null outside the list.
  CQuestionBase* GetQuestion(int index) const;
  // Stores a copy; a change between the multiple-choice kinds ("COPPIED!") updates the views.
  void SetQuestion(int index, CQuestionBase* pQuestion);
  // All questions, or (bAll false) those that are not blank; 0 without a quiz.
  int GetQuestionCount(bool bAll) const;
  bool IsQuestionComplete(int index) const;
  // Incomplete questions; a blank last question does not count.
  int CountInvalidQuestions() const;
  bool AllQuestionsValid() const { return CountInvalidQuestions() == 0; }
  void RemoveInvalidQuestions(bool bRemoveBlankLast);

  std::string GetQuizName() const;
  std::string GetTeacher() const;
  std::string GetClass() const;
  std::string GetQuizInstructions() const;
  // Each stores only a value that differs (exactly) from the stored one; no view is updated.
  void SetQuizName(const std::string& csText);
  void SetTeacher(const std::string& csText);
  void SetClass(const std::string& csText);
  void SetQuizInstructions(const std::string& csText);

  // Writes the image (scaled into 540 x 540 when larger) as a new JPEG file "IMAGE__....jpg" in the
  // temp folder; the path goes to csPath and the quiz is marked modified.
  bool SetQuestionImage(const image::Image& picture, std::string& csPath);
  // The temp folder's page of the type ("Quiz_Exam.htm", "Quiz_Print.htm", "Quiz_Preview.htm");
  // empty for any other type and without a folder.
  std::string GetHTMLFilePath(int iHTMLType) const;
  bool SaveAsHTML(const std::string& csPath, int iHTMLType, bool bRandomize);
  void SetQuizModified(bool bModified);

  // --- one question's outside forms and the import (PellowenDocConvert.cpp) ---
  // The Question element of the question at index in a new document of the whole quiz.
  bool GetQuestionNode(QuestionNode& out, int index);
  // Reads question XML (hardened parse, size cap) into a question of the type it names and stores
  // it at index; on any failure the stored question is left as it was and the result is false.
  bool SetQuestionXMLAtIndex(int index, const std::string& csXML);
  // Question XML to tagged RTF and (when pcsPlain is given) tagged plain text; "<UNDEF>" in both
  // when the XML cannot be read or its question has no type.
  void ConvertXMLToIFS(const std::string& csXML, std::string& csRTF, std::string* pcsPlain);
  // One tagged question to question XML; "<UNDEF>" when no question can be made.
  void ConvertIFSToXML(std::string& csXML, const std::string& csTagged);
  // The earliest type tag at or after iStart; "<UNDEF>" with the text's length when none.
  static void FindIFSTypeTag(std::string& csTag, const std::string& csText, long long iStart, long long& iPos);
  // Replaces the quiz by a tagged quiz text; false (quiz untouched) when the text holds no quiz.
  // The document's path is cleared and its title becomes "Untitled", so Save asks for a name; the
  // temp folder is emptied (the old quiz's images).
  bool Import(const std::string& csTagged);
  // The text between the first double quote and the next one.
  static std::string GetTypeNameFromXML(const std::string& csXML);
  // "<MULTI>", "<QANDA>", "<ORDER>", "<MATCH>", "<ESSAY>" by type name; "<UNDEF>" for others.
  static std::string GetIFSTagFromTypeName(const std::string& csTypeName);

  // --- reached by no command of the editor ---
  // A new document with a copy of this quiz that shares this document's temp folder (so the image
  // paths stay valid); it never removes that folder. False, and no document, when the copy fails.
  bool Duplicate(std::unique_ptr<CPellowenDoc>& pDocument);
  // CQuiz::LoadQuiz into the document's temp folder; refused without it.
  bool LoadQuiz(const std::string& csPath);
  void SetRandomizeQuestions();
  std::unique_ptr<CQuestionBase> GetQuestionCopy(int index);
  bool MarkQuiz(const std::string& csResponsePath, const std::string& csAnswers, CQuizMarkResult* pResult,
                QuestionStatisticsArray* pStatistics);
  bool SaveQuizAsHTMLToFile(std::FILE* pFile, int iHTMLType);
  void BuildQuestionStatistics(QuestionStatisticsArray* pStatistics);
  // The first element named csElement: its RTF text becomes an HTML fragment.
  void ConvertNodeTextToHTML(xml::Document* pXMLDoc, const std::string& csElement);
  void SetTextInNode(xml::Node node, const std::string& csText);

 private:
  // Holds the views' updates for its life (nested holds allowed).
  struct UpdateHold {
    explicit UpdateHold(CPellowenDoc& doc) : m_doc(doc), m_bWasHeld(doc.m_bHoldUpdates) { doc.m_bHoldUpdates = true; }
    ~UpdateHold() { m_doc.m_bHoldUpdates = m_bWasHeld; }
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;
    CPellowenDoc& m_doc;
    bool m_bWasHeld;
  };

  // Removes everything in the temp folder but the file named csKeep (none when empty).
  bool EmptyTempFolder(const std::string& csKeep = std::string());
  // Why a load failed: csLoadReason (what the quiz's load said) first, else the file error's cause,
  // else what the file's format tells.
  std::string LoadFailureReason(const std::string& csPath, const CFileException& fileException,
                                const std::string& csLoadReason) const;
  void ReportError(const std::string& csText) const;
  bool SaveThroughPrompt();
  void SetTitleField(const std::string& csText, std::string (CQuiz::*get)() const,
                     void (CQuiz::*set)(const std::string&));

  std::unique_ptr<CQuiz> m_pQuiz;
  std::string m_csTempFolder;
  bool m_bDeleteTempFolder = true;
  std::string m_csPathName;
  std::string m_csTitle;
  bool m_bFrameworkModified = false;
  bool m_bHoldUpdates = false;
  std::vector<CDocumentObserver*> m_Observers;
  CDocumentPrompts* m_pPrompts = nullptr;
  std::function<bool()> m_fnSave;
  std::function<void(const std::string&)> m_fnAddToRecent;
};
