/*
 * Checks that the document's questions reach the user as dialogs and that the answers come back in
 * the codes the callers expect. Each dialog is intercepted by an expectation that supplies the
 * answer and keeps the text or caption for comparison.
 */
#include <gtest/gtest.h>

#include "shell/ShellDialogs.h"
#include "shell/ShellPrompts.h"
#include "shellgui/GTestModalHook.h"

using namespace shell;

namespace {

// The custom box answered as Esc or a button would end it.
class ExpectCustomBox : public wxExpectModalBase<CCustomMessageBox, ExpectCustomBox> {
 public:
  explicit ExpectCustomBox(int result, std::string* pCaption) : m_result(result), m_pCaption(pCaption) {}

 protected:
  // Runs in place of showing the box, so the caption is read from the dialog as it was built; the
  // returned value becomes the result of its modal call.
  int OnInvoked(CCustomMessageBox* box) const override {
    if (m_pCaption) *m_pCaption = std::string(box->GetTitle().utf8_str());
    return m_result;
  }

 private:
  int m_result;
  std::string* m_pCaption;
};

TEST(ShellPrompts, DocumentQuestionsGoThroughTheDialogs) {
  CShellPrompts prompts;
  std::string text, caption;
  int rc = 0;
  wxTEST_DIALOG(prompts.ShowErrorMessage("Unable to load"), ExpectMessageBox(wxID_OK, &text));
  EXPECT_EQ(text, "Unable to load");
  wxTEST_DIALOG(rc = prompts.AskSaveChanges("Save changes to Week 3.vkt?"), ExpectMessageBox(wxID_NO, &text));
  EXPECT_EQ(rc, CDocumentPrompts::kNo);
  wxTEST_DIALOG(rc = prompts.ShowCustomMessageBox(
                    "Invalid Questions", "text", "Continue Save, Discard Invalid Questions", "Cancel", IDI_EXCLAMATION),
                ExpectCustomBox(IDCANCEL, &caption));
  EXPECT_EQ(rc, CDocumentPrompts::kCancel);  // Esc: the document writes nothing
  EXPECT_EQ(caption, "Invalid Questions");
}

TEST(ShellPrompts, SavePromptOfTheDocument) {
  // Without a document there is nothing to ask, and -1 stands for "no question was put", distinct
  // from the button codes.
  EXPECT_EQ(PromptSaveChanges(nullptr, MB_YESNOCANCEL | MB_ICONQUESTION), -1);
  CPellowenDoc doc;
  doc.SetTitle("Week 3.vkt");
  {
    GTestModalHook noDialog(__FILE__, __LINE__);
    EXPECT_EQ(PromptSaveChanges(&doc, MB_YESNOCANCEL | MB_ICONQUESTION), -1);  // not modified
  }
  ASSERT_NE(doc.GetQuiz(), nullptr);
  // The flag is set on the quiz, not the document; the prompt below shows that this is enough.
  doc.GetQuiz()->SetModified(true);
  std::string text;
  int rc = 0;
  wxTEST_DIALOG(rc = PromptSaveChanges(&doc, MB_YESNOCANCEL | MB_ICONQUESTION), ExpectMessageBox(wxID_YES, &text));
  EXPECT_EQ(rc, IDYES);
  EXPECT_EQ(text, "Save changes to Week 3.vkt?");
}

}  // namespace
