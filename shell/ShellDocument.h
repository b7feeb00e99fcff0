// The document as the frame, the application and the interim view see it. Interim: a small
// document over CQuiz with observers and injectable prompts, until the editor's CPellowenDoc is in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQuiz;

// A view of the document: OnUpdate after the quiz changed (pSender caused it and is not called).
class CShellObserver {
 public:
  virtual ~CShellObserver() = default;
  virtual void OnUpdate(CShellObserver* pSender, long lHint) = 0;
};

// What the document asks or tells the user (the shell's message boxes; tests fake it).
class CShellPrompts {
 public:
  static constexpr int kCancel = 2;
  static constexpr int kYes = 6;
  static constexpr int kNo = 7;
  virtual ~CShellPrompts() = default;
  // A modal box with the error icon and OK.
  virtual void ShowErrorMessage(const std::string& csText) = 0;
  // A modal box with OK.
  virtual void ShowMessage(const std::string& csText) = 0;
  // Yes, No or Cancel to the save prompt.
  virtual int AskSaveChanges(const std::string& csPrompt) = 0;
};

class CShellDocument {
 public:
  // Makes the quiz and the document's temp folder.
  CShellDocument();
  ~CShellDocument();
  CShellDocument(const CShellDocument&) = delete;
  CShellDocument& operator=(const CShellDocument&) = delete;

  void AddObserver(CShellObserver* pObserver);
  void RemoveObserver(CShellObserver* pObserver);
  void UpdateAllViews(CShellObserver* pSender);
  void SetPrompts(CShellPrompts* pPrompts) { m_pPrompts = pPrompts; }
  void SetRecentFileHandler(std::function<void(const std::string&)> fn) { m_fnAddToRecent = std::move(fn); }

  // An empty quiz, no path, title "Untitled".
  bool OnNewDocument();
  // Loads the file; on failure an empty quiz, the views updated and message 10027 with the cause.
  bool OnOpenDocument(const std::string& csPath);
  // True when the caller may go on (not modified, or the user agreed to drop the changes).
  bool SaveModified();
  bool IsModified() const;

  const std::string& GetPathName() const { return m_csPathName; }
  const std::string& GetTitle() const { return m_csTitle; }
  std::string GetQuizName() const;
  int GetQuestionCount() const;
  CQuiz* GetQuiz() const { return m_pQuiz.get(); }

 private:
  std::unique_ptr<CQuiz> m_pQuiz;
  std::string m_csTempFolder;
  std::string m_csPathName;
  std::string m_csTitle = "Untitled";
  std::vector<CShellObserver*> m_Observers;
  CShellPrompts* m_pPrompts = nullptr;
  std::function<void(const std::string&)> m_fnAddToRecent;
};
