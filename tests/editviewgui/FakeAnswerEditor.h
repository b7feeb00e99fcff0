// A small answer editor for the question dialog's tests while the real ones are not in the tree:
// single-line rich fields in a column with the real editors' ids, and the height of the type.
#pragma once

#include <string>
#include <vector>

#include "editview/DlgAnswerBase.h"
#include "editview/DlgQuestion.h"
#include "platform/wx/RichField.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"

// Stands in for an answer editor by laying out one column of rich text fields and moving their
// text to and from a question. Factory builds the window through Make, which must run before the
// fields can be used because the constructor makes none. UpdateAnswerDlg loads the question's
// answers and its correct answer number, and GetAnswerData writes them back, so a load should come
// before a store. Edits made outside an update mark the editor as modified.
class CFakeAnswerEditor : public CDlgAnswerBase {
 public:
  CFakeAnswerEditor(int iType, int iDialogID) : CDlgAnswerBase(iDialogID, 143), m_iType(iType) {}

  static std::vector<int> FieldIds(int iType) {
    switch (iType) {
      case 0: return {1035, 1036, 1037, 1038, 1039};
      case 1: return {1036, 1037, 1038, 1039, 1029};
      case 2: return {1036, 1037, 1038};
      case 3: return {1036, 1037, 1038, 1039, 1029};
      case 4: return {1044, 1040, 1045, 1041, 1046, 1042, 1047, 1043, 1048, 1030};
      default: return {};
    }
  }

  // Fields start at y 4 and step by 24, so 22-pixel fields leave a gap of 2; the ten fields of
  // type 4 end with one at y 220. The only failure is Create, before any field exists.
  bool Make(wxWindow* pParent) {
    if (!Create(pParent)) return false;
    SetSize(wxSize(600, AnswerAreaHeightByType(m_iType)));
    int y = 4;
    for (int id : FieldIds(m_iType)) {
      auto* f = new RichField(this, id, wxPoint(60, y), wxSize(400, 22), RichField::kSingleLine);
      SetDefaultEventMask(f);
      // The IsUpdating test keeps text events raised while answers are being loaded from counting
      // as the user's edits.
      f->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!IsUpdating()) SetModified(true);
      });
      m_fields.push_back(f);
      y += 24;
    }
    return true;
  }

  // Field k holds answer k + 1, so for type 0 field 1035 gives answer 1. Past five fields the rest
  // are ignored, and a question of neither multiple choice kind is left unchanged.
  void GetAnswerData(CQuestionBase* q) override {
    if (auto* s = dynamic_cast<CQuestionMultipleChoiceStatic*>(q)) s->SetCorrectAnswer(m_iCorrect);
    for (std::size_t k = 0; k < m_fields.size() && k < 5; ++k) {
      std::string t;
      m_fields[k]->GetFormattedText(t);
      if (auto* s = dynamic_cast<CQuestionMultipleChoiceStatic*>(q)) s->SetAnswer(static_cast<int>(k) + 1, t);
      if (auto* r = dynamic_cast<CQuestionMultipleChoiceRandom*>(q)) r->SetAnswer(static_cast<int>(k) + 1, t);
    }
  }
  void UpdateAnswerDlg(CQuestionBase* q) override {
    if (auto* s = dynamic_cast<CQuestionMultipleChoiceStatic*>(q)) m_iCorrect = s->GetCorrectAnswer();
    for (std::size_t k = 0; k < m_fields.size() && k < 5; ++k) {
      std::string v;
      if (auto* s = dynamic_cast<CQuestionMultipleChoiceStatic*>(q)) v = s->GetAnswer(static_cast<int>(k) + 1);
      else if (auto* r = dynamic_cast<CQuestionMultipleChoiceRandom*>(q)) v = r->GetAnswer(static_cast<int>(k) + 1);
      else continue;
      std::string cur;
      m_fields[k]->GetFormattedText(cur);
      // Only a field whose formatted text differs is rewritten. An empty answer goes through
      // ChangeValue, which sends no text event.
      if (cur != v) {
        if (v.empty()) m_fields[k]->ChangeValue(wxString());
        else m_fields[k]->SetFormattedTextWithDefault(v);
      }
    }
  }
  bool HasItems() override { return !m_fields.empty(); }
  wxWindow* GetFirstControl() override { return m_fields.empty() ? nullptr : m_fields.front(); }
  wxWindow* GetLastControl() override { return m_fields.empty() ? nullptr : m_fields.back(); }
  // Looking up the focus also records it, so GetCurrentRichEditCtrl still finds the field after
  // the focus has moved elsewhere, but only if this ran while the field had it.
  RichField* GetFocusedRichEdit() override {
    wxWindow* f = wxWindow::FindFocus();
    for (RichField* p : m_fields)
      if (p == f) {
        m_pLastFocused = p;
        return p;
      }
    return nullptr;
  }
  RichField* GetCurrentRichEditCtrl() override { return m_pLastFocused.get(); }

  static CDlgAnswerBase* Factory(int iType, int iDialogID, wxWindow* pParent) {
    auto* p = new CFakeAnswerEditor(iType, iDialogID);
    if (!p->Make(pParent)) {
      delete p;
      return nullptr;
    }
    return p;
  }

 private:
  int m_iType;
  int m_iCorrect = 0;  // the static kind's correct answer (the real editor's radio buttons)
  // The fields are children of this window, which destroys them; the pointers here do not own
  // them.
  std::vector<RichField*> m_fields;
  // A weak reference, so it turns null if the field is destroyed.
  wxWeakRef<RichField> m_pLastFocused;
};
