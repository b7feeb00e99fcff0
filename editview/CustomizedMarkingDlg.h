// CCustomizedMarkingDlg: the modal "Customized Marking" dialog of the Ordering and Matching answer
// editors: all-or-nothing points for the question, or a value for each correct item. The object
// keeps the three values between runs; DoModal builds the window from template 162, and on OK
// the values are read back from both lists whatever radio button is checked. A value that is not
// one of the lists' items is shown as an extra item, so OK keeps it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/dialog.h>

class wxChoice;
class wxRadioButton;
class wxStaticText;

namespace marking {

// Items of a list and the one to select.
struct ListChoice {
  std::vector<std::string> items;
  int selected = 0;
  bool operator==(const ListChoice&) const = default;
};

// The points list ("1" to "5") for a value, with the value's own text appended when it is none of them.
ListChoice QuestionValueList(int iValue);
// The per-item list ("1", "0.5", "0.25", "0.2") for a value, likewise.
ListChoice AnswerValueList(float fValue);
// Numbers of the item texts, read in the C notation whatever the locale; false for anything else.
bool ParseQuestionValue(std::string_view text, int& iValue);
bool ParseAnswerValue(std::string_view text, float& fValue);
// The shortest text that reads back as the same float ("0.3", "1").
std::string FormatAnswerValue(float fValue);

}  // namespace marking

// The dialog window of one run (the class that a test's wxExpectModal sees).
class CCustomizedMarkingWnd : public wxDialog {
 public:
  // Builds the controls and runs the start-up steps from the values.
  CCustomizedMarkingWnd(wxWindow* pParent, const std::string& csAllText, const std::string& csEachText, bool bMarkAll,
                        int iQuestionValue, float fAnswerValue);

  wxRadioButton* MarkAllRadio() const { return m_pMarkAll; }
  wxRadioButton* MarkEachRadio() const { return m_pMarkEach; }
  wxChoice* QuestionValueList() const { return m_pQuestionValue; }
  wxChoice* AnswerValueList() const { return m_pAnswerValue; }

  // The radio handlers: the checked button's list is enabled, the other one disabled.
  void OnMarkAll();
  void OnMarkEach();
  // The values as the controls hold them.
  bool IsMarkAll() const;
  int GetQuestionValue(int iDefault) const;
  float GetAnswerValue(float fDefault) const;
  // F1 and the posted dialog-help command: help topic 162 from the main window.
  void ShowHelp();

 private:
  wxRadioButton* m_pMarkAll = nullptr;
  wxRadioButton* m_pMarkEach = nullptr;
  wxChoice* m_pQuestionValue = nullptr;
  wxChoice* m_pAnswerValue = nullptr;
};

class CCustomizedMarkingDlg {
 public:
  explicit CCustomizedMarkingDlg(wxWindow* pParent = nullptr) : m_pParent(pParent) {}

  // Shows the dialog modally; on OK the members take the dialog's values. Returns the dialog's
  // result (wxID_OK or wxID_CANCEL).
  int DoModal();

  // Takes the marking values of an Ordering or Matching question (only those that differ are written).
  template <class TQuestion>
  void FillFrom(const TQuestion& q) {
    if (m_bMarkAll != q.GetMarkAll()) m_bMarkAll = q.GetMarkAll();
    if (m_iQuestionValue != q.GetEntireQuestionValue()) m_iQuestionValue = q.GetEntireQuestionValue();
    if (m_fAnswerValue != q.GetCorrectAnswerValue()) m_fAnswerValue = q.GetCorrectAnswerValue();
  }
  // Gives the marking values to an Ordering or Matching question.
  template <class TQuestion>
  void StoreTo(TQuestion& q) const {
    q.SetMarkAll(m_bMarkAll);
    q.SetEntireQuestionValue(m_iQuestionValue);
    q.SetCorrectAnswerValue(m_fAnswerValue);
  }

  std::string m_csAllText;
  std::string m_csEachText;
  bool m_bMarkAll = true;
  int m_iQuestionValue = 1;
  float m_fAnswerValue = 1.0f;

 private:
  wxWindow* m_pParent;
};
