// The About sheet: its pages in order with a screenshot of each, the build line, the licence text,
// the links, the single OK button, its help, and the modal run through wxTEST_DIALOG.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "GuiSupport.h"
#include "platform/wx/Events.h"
#include "platform/wx/GuiTestSupport.h"
#include "resources/AboutTemplates.h"
#include "shell/AboutSheet.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Accepts any target and keeps it in order, so following a link in a test starts no browser or
// mail program.
class FakeOpener : public CDesktopOpener {
 public:
  std::vector<std::string> opened;
  bool Open(const std::string& csTarget, std::string&) override {
    opened.push_back(csTarget);
    return true;
  }
};

// Reads the tab labels from the sheet's book control in page order, as UTF-8 for comparison with
// plain strings.
std::vector<std::string> PageCaptions(wxPropertySheetDialog& sheet) {
  std::vector<std::string> captions;
  for (size_t i = 0; i < sheet.GetBookCtrl()->GetPageCount(); ++i)
    captions.push_back(sheet.GetBookCtrl()->GetPageText(i).utf8_str().data());
  return captions;
}

// Only the licence file varies between the tests. The program folder is not set here, so a test
// that passes a bare file name has to set it itself.
AboutSheetArgs Args(const std::string& csLicense) {
  AboutSheetArgs args;
  args.csCaption = "About Lumivane(TM) 7.0 Marnik";
  args.csTitle = "Lumivane(TM) 7.0 Marnik";
  args.csDescription1 = "A quiz editor for teachers.\nPress F1 in any window for help.";
  args.csLicenseFile = csLicense;
  return args;
}

// The constructor does the registering, which must come before a sheet is built from the
// templates. As a function-local static it runs the first time its test is entered; the two tests
// have separate statics, so each registers for itself.
struct Registered {
  Registered() { res::RegisterAboutResources(); }
};

}  // namespace

TEST(AboutSheetGui, PagesInOrderWithTheirTextsAndAScreenshotEach) {
  static Registered registered;
  const fs::path licence = TestScratchDir() / "license.txt";
  // The length is 20 bytes: 2 for the mark and 2 for each of the 9 characters. It is given
  // explicitly because the text is full of zero bytes.
  WriteFileBytes(licence, std::string("\xFF\xFE"
                                      "L\0i\0c\0e\0n\0c\0e\0 \0\xE9\0",
                                      20));
  // The frame stands at x 600 and the sheet is moved to the corner, to keep them apart: pictures
  // are read off the screen, so a window lying over the sheet would appear in them.
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(600, 0), wxSize(200, 100));
  frame->Show();
  FakeOpener opener;
  CAboutSheet* sheet = new CAboutSheet(frame, Args(licence.string()), opener);
  sheet->Move(0, 0);
  sheet->Show();
  ASSERT_TRUE(marnik::gui::PumpUntil([&] { return sheet->IsShownOnScreen(); }));

  EXPECT_EQ(PageCaptions(*sheet),
            (std::vector<std::string>{"Description", "License", "Intellectual Property", "Technical Support"}));
  // One OK button: no Cancel, Apply or Help.
  EXPECT_TRUE(sheet->FindWindow(wxID_OK));
  for (int id : {wxID_CANCEL, wxID_APPLY, wxID_HELP}) EXPECT_FALSE(sheet->FindWindow(id)) << id;

  wxBookCtrlBase* book = sheet->GetBookCtrl();
  auto label = [&](size_t page, int id) {
    wxWindow* w = book->GetPage(page)->FindWindow(id);
    return w ? std::string(w->GetLabel().utf8_str()) : std::string("<none>");
  };
  EXPECT_EQ(label(0, res::IDC_ABOUT_TITLE), "Lumivane(TM) 7.0 Marnik");
  EXPECT_EQ(label(0, res::IDC_ABOUT_DESCRIPTION1), "A quiz editor for teachers.\nPress F1 in any window for help.");
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix. The arguments set no second description, so the text comes from the resources.
  EXPECT_EQ(label(0, res::IDC_ABOUT_DESCRIPTION2).rfind("Quizzes are saved", 0), 0u);  // string 106
  // The cast gives null when the control is missing or of another class, and the assertion then
  // stops the test before the pointer is used.
  auto* licenceText = dynamic_cast<wxTextCtrl*>(book->GetPage(1)->FindWindow(res::IDC_ABOUT_LICENSE_TEXT));
  ASSERT_TRUE(licenceText);
  EXPECT_EQ(licenceText->GetValue().utf8_str(), std::string("Licence \xC3\xA9"));  // no byte-order mark shown
  auto* ipText = dynamic_cast<wxTextCtrl*>(book->GetPage(2)->FindWindow(res::IDC_ABOUT_IP_TEXT));
  ASSERT_TRUE(ipText);
  EXPECT_NE(ipText->GetValue().Find("trademarks"), wxNOT_FOUND);
  EXPECT_NE(ipText->GetValue().Find("licence agreement"), wxNOT_FOUND);
  EXPECT_TRUE(std::regex_match(label(3, res::IDC_ABOUT_BUILD),
                               std::regex(R"(Build \d+\.\d+\.\d+\.\d+ \d\d:\d\d:\d\d [A-Z][a-z]{2} [ 1-3]\d \d{4})")))
      << label(3, res::IDC_ABOUT_BUILD);

  const char* names[] = {"AboutSheet_Description", "AboutSheet_License", "AboutSheet_IntellectualProperty",
                         "AboutSheet_TechnicalSupport"};
  for (size_t i = 0; i < book->GetPageCount(); ++i) {
    // A page other than the selected one is hidden, so each is selected and waited for before its
    // picture is taken.
    book->SetSelection(i);
    ASSERT_TRUE(marnik::gui::PumpUntil([&] { return book->GetPage(i)->IsShownOnScreen(); }));
    // Refresh marks the sheet for repainting, Update asks for the paint at once and the pumping
    // handles what is still queued. Without them the picture could show the page before it was
    // drawn.
    sheet->Refresh();
    sheet->Update();
    marnik::gui::PumpPending();
    const wxImage shot = helpgui::CaptureWindow(sheet);
    // A window that was not painted has hardly more than its background colour, so more than four
    // colours is taken as a sign that text and controls are there.
    EXPECT_GT(helpgui::CountColours(shot), 4) << names[i];
    EXPECT_FALSE(helpgui::SaveArtifact(shot, names[i]).empty());
  }

  // The links: e-mail becomes mailto:, the web address stays, and a clicked link turns purple.
  auto* mail = dynamic_cast<CStaticLink*>(book->GetPage(3)->FindWindow(res::IDC_ABOUT_EMAIL_LINK));
  auto* web = dynamic_cast<CStaticLink*>(book->GetPage(3)->FindWindow(res::IDC_ABOUT_WEB_LINK));
  ASSERT_TRUE(mail && web);
  // The colour is checked before and after following the link, to show that Navigate is what
  // changes it.
  EXPECT_EQ(mail->GetForegroundColour(), CStaticLink::kUnvisited);
  EXPECT_TRUE(mail->Navigate());
  EXPECT_TRUE(web->Navigate());
  // The order follows the two calls above, mail first. The bare address gained its mailto: on the
  // way to the opener.
  EXPECT_EQ(opener.opened,
            (std::vector<std::string>{"mailto:support@lumivane.example", "https://www.lumivane.example/support"}));
  EXPECT_EQ(mail->GetForegroundColour(), CStaticLink::kVisited);

  // Help goes to the main window with context 6.
  int iContext = 0;
  // Bound on the frame and not on the sheet, so the event counts only when it gets as far as the
  // main window. Zero means nothing has arrived yet.
  frame->Bind(wxr::EVT_SHOW_HELP_CONTEXT, [&](wxCommandEvent& e) { iContext = e.GetInt(); });
  wxCommandEvent help(wxEVT_MENU, wxr::ID_DIALOG_HELP);
  sheet->GetEventHandler()->ProcessEvent(help);
  // Pumps until the handler has run, so the check holds even if the request is queued and not
  // delivered at once.
  EXPECT_TRUE(marnik::gui::PumpUntil([&] { return iContext != 0; }));
  EXPECT_EQ(iContext, 6);

  // The sheet goes before the frame that is its parent. Destroying a top-level window only
  // schedules its deletion, so the pumping is needed to carry it out before the test ends.
  sheet->Destroy();
  frame->Destroy();
  marnik::gui::PumpPending();
}

namespace {
// Stands in for the user: wx calls OnInvoked when a sheet of this type is about to run modally and
// uses the returned id as its result, so nothing waits for a click. The captions are copied inside
// the call, while the sheet is at hand. The method is const but may still write through the
// reference, and the vector must outlive this object.
class ExpectAbout : public wxExpectModalBase<CAboutSheet> {
 public:
  explicit ExpectAbout(std::vector<std::string>& captions) : m_captions(captions) {}

 protected:
  int OnInvoked(CAboutSheet* dlg) const override {
    m_captions = PageCaptions(*dlg);
    return wxID_OK;
  }

 private:
  std::vector<std::string>& m_captions;
};
}  // namespace

TEST(AboutSheetGui, RunsModallyAndLeavesAMissingOrOversizedLicenceOutQuietly) {
  static Registered registered;
  const fs::path big = TestScratchDir() / "big-license.txt";
  WriteFileBytes(big, std::string(about::kMaxLicenseBytes + 10, 'x'));
  FakeOpener opener;
  // Both paths must give the same result: the sheet still runs and returns OK, with the License
  // page simply absent.
  for (const std::string& path : {(TestScratchDir() / "missing.txt").string(), big.string()}) {
    std::vector<std::string> captions;
    int rc = 0;
    // Any other modal window (a message box about the file) would fail the test.
    wxTEST_DIALOG(rc = RunAboutSheet(nullptr, Args(path), &opener), ExpectAbout(captions));
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(captions, (std::vector<std::string>{"Description", "Intellectual Property", "Technical Support"}))
        << path;
  }
  // The licence shipped beside the program is found by its bare name.
  std::vector<std::string> captions;
  // A bare name is looked up in the program folder, so that folder has to be set for the License
  // page to appear.
  AboutSheetArgs args = Args("license.txt");
  args.csProgramFolder = MARNIK_PROGRAM_DIR;
  wxTEST_DIALOG(RunAboutSheet(nullptr, args, &opener), ExpectAbout(captions));
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Description", "License", "Intellectual Property", "Technical Support"}));
}
