// Printing the quiz through the print view's web view: to a PDF file (its first page is saved as a
// picture under artifacts/), and the refusals before it (their boxes are answered unseen; the print
// view is hidden, so there is no window to picture).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include <gtk/gtk.h>
#include <wx/frame.h>

#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/xml/Xslt.h"
#include "richtext/RTFCtrlUtilities.h"
#include "shell/PellowenDoc.h"
#include "shell/QuizHTMLView.h"
#include "shell/QuizPrint.h"
#include "shellgui/GTestModalHook.h"
#include "support/PrintFixtures.h"
#include "support/QuizFixtures.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using marnik::gui::PumpUntil;
using namespace std::chrono_literals;

constexpr auto kLoadBound = 30000ms;   // the first page starts the web processes
constexpr auto kPrintBound = 60000ms;  // laying out and writing the pages

// Runs f; any dialog it shows fails the test.
template <class F>
void ExpectNoDialog(F f) {
  // The hook works for as long as it is in scope: a dialog opened by f is reported as a failure
  // and answered with Cancel, so the test goes on. The line recorded is this one, not the
  // caller's; the failing test has to be read from the test output.
  GTestModalHook hook(__FILE__, __LINE__, "ExpectNoDialog");
  f();
  hook.CheckUnmetExpectations();
}

// Holds a filled but unsaved quiz and a print view with no page loaded. Page loads end in an event
// to the frame, which counts them in m_iComplete; tests pump events until the count moves.
class QuizPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
    // A failed assertion here skips the test body but not TearDown, which is why TearDown checks
    // m_frame before using it.
    ASSERT_TRUE(m_doc.HasTempFolder());
    const std::string image = m_doc.GetTempFolder() + "IMAGE__K3J9QZ0P2A.jpg";
    fs::copy_file(fs::path(MARNIK_TEST_DATA) / "xslt" / "IMAGE__K3J9QZ0P2A.jpg", image);
    FillSixTypeQuiz(*m_doc.GetQuiz(), image, WrapInDefaultHeader("Printed Geography"),
                    WrapInDefaultHeader("Answer every question."));
    m_doc.SetPrompts(&m_prompts);
    m_frame = new wxFrame(nullptr, wxID_ANY, "Print", wxPoint(0, 0), wxSize(600, 400));
    m_frame->Bind(wxr::EVT_PRINT_NAVIGATE_COMPLETE, [this](wxCommandEvent&) { ++m_iComplete; });
    m_view = new CQuizHTMLView(m_frame, m_doc, nullptr);
    m_frame->Show();
  }
  void TearDown() override {
    // The view is a child of the frame and was given m_doc. Pumping here completes the deletion
    // while the document still exists, before the fixture's members are destroyed.
    if (m_frame) m_frame->Destroy();
    marnik::gui::PumpPending();
    xml::xslt::SetProgramFolder("");
  }
  // Filling the quiz leaves the document modified. Tests that are to print without a save prompt
  // call this first.
  void SaveQuiz() {
    ASSERT_TRUE(m_doc.OnSaveDocument((TestScratchDir() / "Printed.vkt").string()));
    ASSERT_FALSE(m_doc.IsModified());
  }

  CPellowenDoc m_doc;
  DocPrompts m_prompts;
  wxFrame* m_frame = nullptr;
  CQuizHTMLView* m_view = nullptr;
  int m_iComplete = 0;
};

TEST_F(QuizPrintTest, ASavedSixTypeQuizPrintsEveryQuestionToPDF) {
  SaveQuiz();
  CQuizPrint::StartResult result{};
  ExpectNoDialog([&] { result = CQuizPrint::StartPrint(&m_doc, m_view, m_frame); });  // no box
  // StartPrint returns while the page is still loading, so printing has to wait for the completion
  // event below.
  ASSERT_EQ(result, CQuizPrint::StartResult::kLoading);
  EXPECT_EQ(m_prompts.asked, 0);  // a saved quiz is not asked about
  EXPECT_TRUE(fs::is_regular_file(m_doc.GetTempFolder() + "Quiz_Print.htm"));
  ASSERT_TRUE(PumpUntil([&] { return m_iComplete == 1; }, kLoadBound));

  const fs::path pdf = TestScratchDir() / "Printed Quiz.pdf";
  int iFinished = 0;
  bool bPrinted = false;
  // The return value tells only that printing has started. The outcome comes through the callback
  // during a later pump, so the locals it captures must live until then.
  ASSERT_TRUE(CQuizPrint::PrintToPDF(*m_view, pdf.string(), [&](bool b) {
    ++iFinished;
    bPrinted = b;
  }));
  // Waits for the callback and not for success, so a failed print ends the wait at once instead of
  // after 60 seconds.
  ASSERT_TRUE(PumpUntil([&] { return iFinished > 0; }, kPrintBound));
  EXPECT_EQ(iFinished, 1);
  ASSERT_TRUE(bPrinted);
  ASSERT_TRUE(fs::is_regular_file(pdf));
  EXPECT_EQ(ReadFileBytes(pdf).substr(0, 5), "%PDF-");

  // The quotes keep the path, which has a space in its name, as one argument. A ligature takes
  // three bytes in UTF-8, hence the 3 in the replacement: "flows" may come back as EF AC 82
  // followed by "ows", and the question about Paris would then not be found.
  std::string text = CommandOutput("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
  // the fonts' ligatures come back as their own characters
  for (const auto& [ligature, letters] : {std::pair{"\xEF\xAC\x81", "fi"}, std::pair{"\xEF\xAC\x82", "fl"}})
    for (size_t at; (at = text.find(ligature)) != std::string::npos;) text.replace(at, 3, letters);
  for (const char* question : {"Printed Geography", "Which city is the capital of", "Which of these is a river?",
                               "Name the river that flows through Paris",
                               "Put these regions in order from west to east:", "Match each country with its capital.",
                               "Décrivez le climat de Zürich"})
    EXPECT_NE(text.find(question), std::string::npos) << question << "\n--- PDF text:\n" << text;

  // the first page as a picture, to look at
  const std::string png = marnik::gui::ArtifactDir() + "/QuizPrint_PDFPage1";
  // With -singlefile the tool adds no page number to the name, just ".png", which is why the
  // picture is read back from that path.
  CommandOutput("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + png + "'");
  const wxImage page(wxString::FromUTF8(png + ".png"));
  ASSERT_TRUE(page.IsOk());
  EXPECT_FALSE(marnik::gui::IsBlankImage(page));
}

TEST_F(QuizPrintTest, ThePrintDialogOpensAndCancelPrintsNothing) {
  SaveQuiz();
  ASSERT_EQ(CQuizPrint::StartPrint(&m_doc, m_view, m_frame), CQuizPrint::StartResult::kLoading);
  ASSERT_TRUE(PumpUntil([&] { return m_iComplete == 1; }, kLoadBound));
  // Must be started before ShowPrintDialog, because the test gets control back only after the
  // dialog has closed.
  PrintDialogCanceller canceller;
  canceller.csPng = marnik::gui::ArtifactDir() + "/QuizPrint_Dialog.png";
  canceller.Start();
  int iFinished = 0;
  EXPECT_FALSE(CQuizPrint::ShowPrintDialog(*m_view, m_frame, [&](bool) { ++iFinished; }));
  EXPECT_TRUE(canceller.bSeen);
  EXPECT_TRUE(canceller.bSaved);
  // Gives a late callback the chance to run, so that the zero below means it was not called.
  marnik::gui::PumpPending();
  EXPECT_EQ(iFinished, 0);
}

TEST_F(QuizPrintTest, AQuizLeftUnsavedIsNotPrinted) {
  // the save prompt answered No: message 123; Cancel: nothing at all
  struct Case {
    int iReply;
    CQuizPrint::StartResult expected;
    const char* message;
  };
  for (const Case& c :
       {Case{CDocumentPrompts::kNo, CQuizPrint::StartResult::kUnsaved, "You must save the document before printing."},
        Case{CDocumentPrompts::kCancel, CQuizPrint::StartResult::kStopped, nullptr}}) {
    SCOPED_TRACE(c.iReply);
    // Each round needs the document still modified, so this also checks that the refusal of the
    // round before did not save it or clear the flag.
    ASSERT_TRUE(m_doc.IsModified());
    m_prompts.reply = c.iReply;
    // Reset for each case, so that the count of 1 below belongs to this round.
    m_prompts.asked = 0;
    CQuizPrint::StartResult result{};
    std::string text;
    // A case with a message must show exactly one box; a case without one must show none, and text
    // then stays empty.
    if (c.message) {
      wxTEST_DIALOG(result = CQuizPrint::StartPrint(&m_doc, m_view, m_frame), ExpectMessageBox(wxID_OK, &text));
    } else {
      ExpectNoDialog([&] { result = CQuizPrint::StartPrint(&m_doc, m_view, m_frame); });
    }
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(m_prompts.asked, 1);
    EXPECT_EQ(text, c.message ? c.message : "");
    EXPECT_FALSE(fs::exists(m_doc.GetTempFolder() + "Quiz_Print.htm"));
    EXPECT_EQ(m_view->GetWebView(), nullptr);  // nothing was loaded
  }
  // nothing to print from
  EXPECT_EQ(CQuizPrint::StartPrint(nullptr, m_view, m_frame), CQuizPrint::StartResult::kStopped);
  EXPECT_FALSE(CQuizPrint::ShowPrintDialog(*m_view, m_frame));  // the view holds no page
  // Both calls report the refusal by returning false at once, so no callback is needed.
  EXPECT_FALSE(CQuizPrint::PrintToPDF(*m_view, (TestScratchDir() / "none.pdf").string(), {}));
}

// The folder put in the page's place has a subfolder, so it is not empty and a plain remove or
// rename cannot clear the name.
TEST_F(QuizPrintTest, APrintPageThatCannotBeWrittenGivesMessage114) {
  SaveQuiz();
  // the page's name is taken by a folder
  fs::create_directories(fs::path(m_doc.GetTempFolder() + "Quiz_Print.htm") / "held");
  CQuizPrint::StartResult result{};
  std::string text;
  wxTEST_DIALOG(result = CQuizPrint::StartPrint(&m_doc, m_view, m_frame), ExpectMessageBox(wxID_OK, &text));
  EXPECT_EQ(result, CQuizPrint::StartResult::kPageFailed);
  EXPECT_EQ(text, "Unable to print the quiz because of an internal error.");
  // A completion event still in the queue would be delivered here and counted, so the check below
  // also covers a late one.
  marnik::gui::PumpPending();
  EXPECT_EQ(m_iComplete, 0);
  EXPECT_EQ(m_view->GetLoadCount(), 0);
}

}  // namespace
