// The preview and print views in a real web view: what they show, and what their pages may not do.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>
#include <wx/frame.h>
#include <wx/webview.h>

#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/xml/Xslt.h"
#include "richtext/RTFCtrlUtilities.h"
#include "shell/PellowenDoc.h"
#include "shell/QuizHTMLPolicy.h"
#include "shell/QuizHTMLPreview.h"
#include "shell/QuizHTMLView.h"
#include "support/QuizFixtures.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using marnik::gui::PumpUntil;
using namespace std::chrono_literals;

constexpr auto kLoadBound = 30000ms;  // the first page starts the web processes

std::string Utf8(const wxString& s) { return s.utf8_str().data(); }

class QuizHTMLViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
    ASSERT_TRUE(m_doc.HasTempFolder());
    m_image = m_doc.GetTempFolder() + "IMAGE__K3J9QZ0P2A.jpg";
    fs::copy_file(fs::path(MARNIK_TEST_DATA) / "xslt" / "IMAGE__K3J9QZ0P2A.jpg", m_image);
    FillSixTypeQuiz(*m_doc.GetQuiz(), m_image,
                    std::string(DEFAULT_RTF_HEADER) + "\\qc\\b\\fs28 G\\'e9ographie d'\\'e9t\\'e9\\b0\\par\r\n}",
                    WrapInDefaultHeader("Answer every question."));
    m_frame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(0, 0), wxSize(900, 760));
    m_frame->Bind(wxr::EVT_PRINT_NAVIGATE_COMPLETE, [this](wxCommandEvent&) { ++m_iComplete; });
    m_frame->Bind(wxr::EVT_QUIZ_SUBMISSION,
                  [this](wxCommandEvent& e) { m_submissions.push_back(Utf8(e.GetString())); });
  }
  void TearDown() override {
    if (m_frame) m_frame->Destroy();
    marnik::gui::PumpPending();
    xml::xslt::SetProgramFolder("");
  }

  // Loads the URL into the web view and waits until it has loaded (or the bound has passed).
  bool LoadAndWait(wxWebView* pView, const std::string& csURL) {
    bool bLoaded = false;
    auto onLoaded = [&](wxWebViewEvent& e) {
      if (Utf8(e.GetURL()) == csURL) bLoaded = true;
      e.Skip();
    };
    pView->Bind(wxEVT_WEBVIEW_LOADED, onLoaded);
    pView->LoadURL(wxString::FromUTF8(csURL));
    const bool bOk = PumpUntil([&] { return bLoaded; }, kLoadBound);
    pView->Unbind(wxEVT_WEBVIEW_LOADED, onLoaded);
    return bOk;
  }

  // Waits until the window shows more than one colour (the web process draws when it is ready).
  static bool WaitUntilDrawn(wxWindow* w) {
    return PumpUntil([&] { return !marnik::gui::IsBlankImage(marnik::gui::CaptureWindow(w, false)); }, kLoadBound);
  }

  CPellowenDoc m_doc;
  std::string m_image;
  wxFrame* m_frame = nullptr;
  int m_iComplete = 0;
  std::vector<std::string> m_submissions;
};

TEST_F(QuizHTMLViewTest, PreviewShowsEveryQuestionOfASixTypeQuiz) {
  auto* preview = new CQuizHTMLPreview(m_frame, m_doc);
  m_frame->Show();
  EXPECT_EQ(preview->GetWebView(), nullptr);  // made on first use
  preview->OnInitialUpdate();
  ASSERT_NE(preview->GetWebView(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return preview->GetLoadCount() == 1; }, kLoadBound));
  EXPECT_TRUE(fs::is_regular_file(m_doc.GetTempFolder() + "Quiz_Preview.htm"));
  EXPECT_EQ(Utf8(preview->GetWebView()->GetCurrentURL()),
            quizhtml::PathToFileURL(m_doc.GetTempFolder() + "Quiz_Preview.htm"));
  ASSERT_TRUE(PumpUntil([&] { return m_iComplete == 1; }));  // the parent is told

  // the page the view holds (read back from the web view, with scripts off)
  const std::string source = Utf8(preview->GetWebView()->GetPageSource());
  for (const char* text :
       {"Which city is the capital of", "Which of these is a river?", "Name the river that flows through Paris",
        "Put these regions in order from west to east:", "Match each country with its capital.",
        "D&#233;crivez le climat de Z&#252;rich", "IMAGE__K3J9QZ0P2A.jpg"})
    EXPECT_NE(source.find(text), std::string::npos) << text;
  // and as laid out: each text is found in the rendered page
  for (const char* text : {"Which city is the capital of", "Name the river that flows through Paris",
                           "Match each country with its capital.", "Décrivez le climat de Zürich"})
    EXPECT_NE(preview->GetWebView()->Find(wxString::FromUTF8(text)), wxNOT_FOUND) << text;
  preview->GetWebView()->Find(wxString());

  ASSERT_TRUE(WaitUntilDrawn(preview->GetWebView()));
  const std::string png = marnik::gui::SaveScreenshot(m_frame, "QuizHTMLPreview_SixTypes");
  ASSERT_FALSE(png.empty());
  EXPECT_FALSE(marnik::gui::IsBlankImage(wxImage(wxString::FromUTF8(png))));
}

TEST_F(QuizHTMLViewTest, FileCommandsAreDisabledWhileThePreviewExists) {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  int iNew = 0;
  const int owner = 0;
  router.Register(wxr::CommandTarget::Document, &owner, 57600, [&] { ++iNew; });
  auto* preview = new CQuizHTMLPreview(m_frame, m_doc);
  for (int id : CQuizHTMLPreview::kDisabledCommands) EXPECT_FALSE(router.Query(id).bEnabled) << id;
  EXPECT_FALSE(router.Execute(57600));
  EXPECT_EQ(iNew, 0);
  preview->Destroy();
  marnik::gui::PumpPending();
  EXPECT_TRUE(router.Execute(57600));
  EXPECT_EQ(iNew, 1);
  router.Unregister(&owner);
}

TEST_F(QuizHTMLViewTest, PagesRunNoScriptAndCannotLeaveTheTempFolder) {
  auto* preview = new CQuizHTMLPreview(m_frame, m_doc);
  m_frame->Show();
  preview->OnInitialUpdate();
  ASSERT_TRUE(PumpUntil([&] { return preview->GetLoadCount() == 1; }, kLoadBound));
  wxWebView* web = preview->GetWebView();

  // a page of the temp folder with a script: it does not run
  const std::string script = m_doc.GetTempFolder() + "Script.htm";
  WriteFileBytes(script,
                 "<html><head><title>before</title></head><body><p>static</p>"
                 "<script>document.title='ran';</script></body></html>");
  ASSERT_TRUE(LoadAndWait(web, quizhtml::PathToFileURL(script)));
  ASSERT_TRUE(PumpUntil([&] { return !web->GetCurrentTitle().empty(); }));  // the title arrives after the load
  EXPECT_EQ(Utf8(web->GetCurrentTitle()), "before");
  // the view's own settings say so (wxWebView::RunScript would wait for ever with scripts off)
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(web->GetNativeBackend()));
  EXPECT_FALSE(webkit_settings_get_enable_javascript(settings));
  EXPECT_FALSE(webkit_settings_get_allow_file_access_from_file_urls(settings));
  EXPECT_FALSE(webkit_settings_get_allow_universal_access_from_file_urls(settings));
  EXPECT_STREQ(webkit_settings_get_default_font_family(settings), CQuizWebPane::kProportionalFont);
  EXPECT_STREQ(webkit_settings_get_monospace_font_family(settings), CQuizWebPane::kFixedFont);

  // a navigation to a file of another folder is vetoed and the page stays
  const fs::path other = TestScratchDir() / "elsewhere";
  fs::create_directories(other);
  WriteFileBytes(other / "Other.htm", "<html><head><title>other</title></head><body>other</body></html>");
  const int iVetoes = preview->GetVetoCount();
  web->LoadURL(wxString::FromUTF8(quizhtml::PathToFileURL((other / "Other.htm").string())));
  ASSERT_TRUE(PumpUntil([&] { return preview->GetVetoCount() == iVetoes + 1; }, kLoadBound));
  marnik::gui::PumpUntil([] { return false; }, 300ms);  // a load that slipped through would land here
  EXPECT_EQ(Utf8(web->GetCurrentTitle()), "before");
  EXPECT_EQ(Utf8(web->GetCurrentURL()), quizhtml::PathToFileURL(script));
  // and so is one that climbs out with ".."
  web->LoadURL(wxString::FromUTF8(quizhtml::PathToFileURL(m_doc.GetTempFolder()) + "../"));
  ASSERT_TRUE(PumpUntil([&] { return preview->GetVetoCount() == iVetoes + 2; }, kLoadBound));
  // a link of the page that leaves the folder is vetoed too
  const std::string link = m_doc.GetTempFolder() + "Link.htm";
  WriteFileBytes(link, "<html><head><title>link</title><meta http-equiv=\"refresh\" content=\"0; url=" +
                           quizhtml::PathToFileURL((other / "Other.htm").string()) + "\"></head><body>x</body></html>");
  ASSERT_TRUE(LoadAndWait(web, quizhtml::PathToFileURL(link)));
  ASSERT_TRUE(PumpUntil([&] { return preview->GetVetoCount() == iVetoes + 3; }, kLoadBound));
  ASSERT_TRUE(PumpUntil([&] { return Utf8(web->GetCurrentTitle()) == "link"; }));
  EXPECT_EQ(Utf8(web->GetCurrentURL()), quizhtml::PathToFileURL(link));
  ASSERT_TRUE(WaitUntilDrawn(web));
  EXPECT_FALSE(marnik::gui::SaveScreenshot(m_frame, "QuizHTMLPreview_Vetoed").empty());
}

TEST_F(QuizHTMLViewTest, AFailedRewriteShowsAnErrorInsteadOfTheOldPage) {
  auto* preview = new CQuizHTMLPreview(m_frame, m_doc);
  m_frame->Show();
  preview->OnInitialUpdate();
  ASSERT_TRUE(PumpUntil([&] { return preview->GetLoadCount() == 1; }, kLoadBound));
  EXPECT_FALSE(preview->IsShowingError());

  // the page's name is taken by a folder that cannot be replaced
  const std::string page = m_doc.GetTempFolder() + "Quiz_Preview.htm";
  fs::remove(page);
  fs::create_directories(fs::path(page) / "held");
  m_doc.UpdateAllViews(nullptr);
  EXPECT_TRUE(preview->IsShowingError());
  EXPECT_NE(preview->GetErrorText().find("could not be written"), std::string::npos);
  EXPECT_FALSE(preview->GetWebView()->IsShown());
  ASSERT_TRUE(WaitUntilDrawn(m_frame));
  EXPECT_FALSE(marnik::gui::SaveScreenshot(m_frame, "QuizHTMLPreview_WriteFailed").empty());

  // once the page can be written again, it is shown
  fs::remove_all(page);
  m_doc.UpdateAllViews(nullptr);
  EXPECT_FALSE(preview->IsShowingError());
  ASSERT_TRUE(PumpUntil([&] { return preview->GetLoadCount() == 2; }, kLoadBound));
  EXPECT_TRUE(preview->GetWebView()->IsShown());
}

TEST_F(QuizHTMLViewTest, PrintViewLoadsThePrintPageAndReportsIt) {
  m_frame->Show();
  auto* view = new CQuizHTMLView(m_frame, m_doc, nullptr);
  EXPECT_EQ(view->GetName(), "HTML Quiz View");
  EXPECT_FALSE(view->IsShown());
  const std::string page = m_doc.GetHTMLFilePath(CPellowenDoc::kPagePrint);
  ASSERT_TRUE(m_doc.SaveAsHTML(page, CPellowenDoc::kPagePrint, false));
  ASSERT_TRUE(view->NavigateQuizPage(page));
  ASSERT_TRUE(PumpUntil([&] { return m_iComplete == 1; }, kLoadBound));
  EXPECT_EQ(view->GetLoadCount(), 1);
  const std::string source = Utf8(view->GetWebView()->GetPageSource());
  EXPECT_NE(source.find("Match each country with its capital."), std::string::npos);
  // a page outside the temp folder is not shown at all
  EXPECT_FALSE(view->NavigateQuizPage((TestScratchDir() / "Quiz_Print.htm").string()));
  marnik::gui::SaveScreenshot(m_frame, "QuizHTMLView_Print");
}

TEST_F(QuizHTMLViewTest, PrintViewPassesOnAConfirmedFormPost) {
  m_frame->Show();
  auto* view = new CQuizHTMLView(m_frame, m_doc, nullptr);
  view->GetSubmissionWatch().m_bSkipPrompts = true;
  // the print view watches its page's form posts; a post inside the folder goes on, with the text
  const std::string form = m_doc.GetTempFolder() + "Form.htm";
  WriteFileBytes(form,
                 "<html><head><meta charset=\"utf-8\"><title>form</title></head><body>"
                 "<form method=\"post\" action=\"Done.htm\"><input name=\"Q1\" value=\"caf\xC3\xA9 au lait\">"
                 "<input id=\"go\" type=\"submit\" value=\"Submit\"></form></body></html>");
  WriteFileBytes(m_doc.GetTempFolder() + "Done.htm", "<html><head><title>done</title></head><body>done</body></html>");
  ASSERT_TRUE(view->NavigateQuizPage(form));
  ASSERT_TRUE(PumpUntil([&] { return m_iComplete == 1; }, kLoadBound));
  EXPECT_TRUE(view->OnBeforeNavigate2(quizhtml::PathToFileURL(form), "Q1=caf\xC3\xA9"));
  ASSERT_TRUE(PumpUntil([&] { return m_submissions.size() == 1; }));
  EXPECT_EQ(m_submissions[0], "Q1=caf\xC3\xA9");
}

}  // namespace
