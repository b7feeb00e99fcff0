// wxTEST_DIALOG for GoogleTest: an unmet or unexpected dialog is a test failure, and message boxes
// can be answered while their text is kept for the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <wx/msgdlg.h>

class GTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

class GTestModalHook : public wxTestingModalHook {
 public:
  explicit GTestModalHook(const char* file = nullptr, int line = 0, const char* func = nullptr)
      : wxTestingModalHook(file, line, func) {}

 protected:
  // An unexpected dialog is answered with Cancel instead of being shown (it would wait for a user).
  int Enter(wxDialog* dlg) override {
    const int rc = wxTestingModalHook::Enter(dlg);
    return rc == wxID_NONE ? wxID_CANCEL : rc;
  }
  void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_str(); }
};

// A message box answered with id (wxID_OK, wxID_YES, wxID_NO, ...); its text goes to *pText.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
 public:
  ExpectMessageBox(int id, std::string* pText) : m_id(id), m_pText(pText) {}

 protected:
  int OnInvoked(wxMessageDialog* dlg) const override {
    if (m_pText) *m_pText = std::string(dlg->GetMessage().utf8_str());
    return m_id;
  }

 private:
  int m_id;
  std::string* m_pText;
};
