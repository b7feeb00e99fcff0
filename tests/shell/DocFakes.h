// Fakes of the document's observer and prompt interfaces, and small questions, for the document tests.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "questions/QuestionEssay.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "richtext/RTFCtrlUtilities.h"
#include "shell/PellowenDoc.h"

// Counts updates; may run an action inside one.
struct CountingObserver : CDocumentObserver {
  int updates = 0;
  CDocumentObserver* lastSender = nullptr;
  std::function<void()> onUpdate;
  void OnUpdate(CDocumentObserver* pSender, long) override {
    ++updates;
    lastSender = pSender;
    if (onUpdate) onUpdate();
  }
};

// Replies from a queue (kCancel when it runs dry) and records what was asked.
struct FakePrompts : CDocumentPrompts {
  std::deque<int> replies;
  std::vector<std::string> errors;
  std::vector<std::string> customTexts;
  std::vector<std::string> savePrompts;

  int Next() {
    if (replies.empty()) return kCancel;
    const int r = replies.front();
    replies.pop_front();
    return r;
  }
  void ShowErrorMessage(const std::string& csText) override { errors.push_back(csText); }
  int ShowCustomMessageBox(const std::string& caption, const std::string& text, const std::string& first,
                           const std::string& second, int icon) override {
    customTexts.push_back(caption + "|" + text + "|" + first + "|" + second + "|" + std::to_string(icon));
    return Next();
  }
  int AskSaveChanges(const std::string& csPrompt) override {
    savePrompts.push_back(csPrompt);
    return Next();
  }
};

inline CQuestionMultipleChoiceStatic CompleteQuestion(const std::string& text) {
  CQuestionMultipleChoiceStatic q;
  q.SetText(WrapInDefaultHeader(text));
  q.SetAnswer1(WrapInDefaultHeader("yes"));
  q.SetAnswer2(WrapInDefaultHeader("no"));
  q.SetCorrectAnswer(1);
  return q;
}

// A multiple-choice question with a text and no answers.
inline CQuestionMultipleChoiceStatic IncompleteQuestion(const std::string& text) {
  CQuestionMultipleChoiceStatic q;
  q.SetText(WrapInDefaultHeader(text));
  return q;
}

inline std::string QuestionTextPlain(const CPellowenDoc& doc, int index) {
  const CQuestionBase* q = doc.GetQuestion(index);
  if (q == nullptr) return "<none>";
  std::string text = q->GetText();
  ConvertRTFToPlainText(text);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}
