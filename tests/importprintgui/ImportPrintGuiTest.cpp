// The editing view's Import Text File, Import XML Quiz Bank File and Print through the command
// router, with the choosers, prompts and the print step answered by the test; the print preview
// window; and a Word import in the editor's own main frame.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include "editview/DlgQuestion.h"
#include "editview/PellowenFormView.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "platform/xml/Xslt.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "quizdoc/Quiz.h"
#include "resources/MainFrameIds.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/StrUtil.h"
#include "shell/InterimView.h"
#include "shell/MainFrame.h"
#include "shell/PellowenApp.h"
#include "shell/PrintPreviewDlg.h"
#include "shell/QuizHTMLView.h"
#include "shell/QuizImport.h"
#include "shell/QuizPrint.h"
#include "support/EditorApp.h"
#include "support/FormViewFrame.h"
#include "support/OfficeFixtures.h"
#include "support/PrintFixtures.h"
#include "support/QuizFixtures.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;
using namespace std::chrono_literals;

// These limits are the longest a PumpUntil may wait, not fixed delays; a condition that comes true
// sooner ends the wait at once.
constexpr auto kLoadBound = 30000ms;   // the first page starts the web processes
constexpr auto kPrintBound = 60000ms;  // laying out and writing the pages
constexpr auto kOfficeBound = 5000ms;

// The body is placed in the RTF as it stands, so callers pass plain ASCII without braces or
// backslashes. The header's group is closed by the last brace.
std::string Rtf(const std::string& body) { return std::string(DEFAULT_RTF_HEADER) + " " + body + "\\par\r\n}"; }

// Looking for the prefix backwards from position 0 matches only at the start of the name.
// Subfolders are not searched, and a folder that does not exist throws.
std::size_t CountImages(const std::string& folder) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("IMAGE__", 0) == 0) ++n;
  return n;
}

// A saved quiz of two essay questions, the first with an image.
std::string WriteQuiz(const std::string& name) {
  CQuiz quiz;
  quiz.SetQuizName(Rtf("Last week"));
  // Each quiz gets an image folder named after it, so two quizzes written by different tests do
  // not share files. Writing the same name again is allowed, since the copy overwrites.
  const fs::path images = TestScratchDir() / ("images-" + name);
  fs::create_directories(images);
  const fs::path image = images / "IMAGE__K3J9QZ0P2A.jpg";
  fs::copy_file(fs::path(MARNIK_TEST_DATA) / "xslt" / "IMAGE__K3J9QZ0P2A.jpg", image,
                fs::copy_options::overwrite_existing);
  CQuestionEssay first(Rtf("Old question one"));
  first.SetImagePath(image.string());
  quiz.AddQuestion(&first);
  CQuestionEssay second(Rtf("Old question two"));
  quiz.AddQuestion(&second);
  const std::string path = (TestScratchDir() / name).string();
  // The function returns a value, so it cannot use a fatal assertion. A failed save is recorded,
  // and the path is still returned; the slash is added because the image folder is passed as a
  // prefix.
  EXPECT_TRUE(quiz.SaveQuiz(path, images.string() + "/"));
  return path;
}

// The Word document of kTaggedCapitals in a proportional font (written as RTF first), made once.
const fs::path& CapitalsDocx() {
  // The static initialiser runs LibreOffice on the first call only, and later calls reuse the
  // path. If the conversion fails the path is still returned, so the caller checks that the file
  // exists before importing it.
  static const fs::path docx = [] {
    const fs::path dir = TestScratchDir() / "word";
    fs::create_directories(dir);
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\f0\\fs20 ";
    std::string text = kTaggedCapitals;
    // The text is UTF-8 while the RTF declares code page 1252. The two bytes of the u umlaut are
    // therefore replaced by the RTF escape for byte FC, or they would be read as two separate
    // characters.
    str::ReplaceAll(text, "Z\xC3\xBCrich", "Z\\'fcrich");
    for (char c : text) {
      // A line break in RTF source is not a paragraph, so each one becomes a par control word. The
      // newline written after it only ends that word and adds no text.
      if (c == '\n')
        rtf += "\\par\n";
      else
        rtf += c;
    }
    rtf += "}";
    WriteFileBytes(dir / "capitals.rtf", rtf);
    EXPECT_TRUE(WriteWithLibreOffice(dir / "capitals.rtf", "docx", dir));
    fs::remove(dir / "capitals.rtf");
    return dir / "capitals.docx";
  }();
  return docx;
}

void ExpectCapitalsQuiz(CPellowenFormView& view, CPellowenDoc& doc) {
  EXPECT_EQ(PlainTrimmed(doc.GetQuizName()), "Capitals of Europe");
  EXPECT_EQ(PlainTrimmed(doc.GetTeacher()), "Ms. Dupont");
  ASSERT_EQ(doc.GetQuestionCount(true), 4);
  ASSERT_EQ(view.GetDialogCount(), 4);
  // The three imported questions are followed by the blank one that the editor keeps at the end,
  // hence four entries with the last one empty.
  const char* texts[] = {"Name the capital of Switzerland.", "Which city is the capital of Italy?",
                         "What is the largest city of Switzerland?", ""};
  for (int i = 0; i < 4; ++i) {
    CDlgQuestion* d = view.GetQuestionDlg(i);
    ASSERT_NE(d->GetSafeHwnd(), nullptr) << i;
    EXPECT_EQ(d->GetQuestionTextCtrl()->GetPlainText(), texts[i]) << i;
  }
  // An import must produce a new quiz: no path that Save could write to, and a modified flag so
  // the user is asked before losing it.
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_EQ(doc.GetPathName(), "");
  EXPECT_TRUE(doc.IsModified());
}

// Answers the view's prompts and records them.
struct Answers {
  std::vector<std::string> importFiles;  // the import chooser's answers, in turn
  std::vector<std::string> importTitles, importFilters;
  std::vector<std::string> quizFiles;  // the quiz file chooser's answers
  int quizChooserCalls = 0;
  int saveReply = 7;
  int saveAsked = 0;
  bool word = true;
  std::vector<std::string> messages;

  // The handlers capture this object, so it has to stay at the same address for as long as the
  // prompts can be called. They read the fields at the time of the call, which lets a test change
  // its answers after installing them.
  void Install(FormViewPrompts& p) {
    p.chooseImportFile = [this](std::string& path, const std::string& title, const std::string& ok,
                                const std::string& filter, wxWindow*) {
      importTitles.push_back(title + "|" + ok);
      importFilters.push_back(filter);
      // An empty list acts as the user cancelling the chooser, and the path is left untouched. The
      // request is recorded before this test, so importTitles also counts choosers that were
      // cancelled.
      if (importFiles.empty()) return 2;
      path = importFiles.front();
      importFiles.erase(importFiles.begin());
      return 1;
    };
    p.chooseQuizFile = [this](std::string& path, std::string& title, bool, wxWindow*) {
      ++quizChooserCalls;
      if (quizFiles.empty()) return 2;
      path = quizFiles.front();
      quizFiles.erase(quizFiles.begin());
      title = fs::path(path).filename().string();
      return 1;
    };
    p.message = [this](const std::string& text, long, wxWindow*) { messages.push_back(text); };
    p.saveChanges = [this](CPellowenDoc& d, wxWindow*) {
      // An unmodified document is let through with -1 and is not counted, so saveAsked tells how
      // often the user would really have seen the question.
      if (!d.IsModified()) return -1;
      ++saveAsked;
      return saveReply;
    };
    p.canImportWord = [this] { return word; };
  }
};

// A frame with the editing view, its document and session.
struct Editor {
  // The view refers to the document and the session, so the destructor takes the frame down first
  // and the members go afterwards. The prompts are also in place before the view is created.
  std::unique_ptr<CPellowenDoc> doc = std::make_unique<CPellowenDoc>();
  std::unique_ptr<CEditSession> session = std::make_unique<CEditSession>();
  DocPrompts docPrompts;
  Answers answers;
  wxFrame* frame = nullptr;
  CPellowenFormView* view = nullptr;

  Editor() {
    doc->SetPrompts(&docPrompts);
    answers.Install(session->GetPrompts());
    frame = new wxFrame(nullptr, wxID_ANY, "Import", wxPoint(0, 0), wxSize(760, 720));
    frame->CreateStatusBar();
    view = AddFormView(frame, *doc, *session);
    ShowFormView(frame, view);
  }
  ~Editor() {
    DestroyFrame(frame);
  }
  // Pumps after the command so that its follow-up events have run when the caller looks at the
  // result. The value returned is that of the router alone, not whether an import or save
  // succeeded.
  bool Run(int id) {
    const bool b = wxr::GetCommandRouter().Execute(id);
    PumpPending();
    return b;
  }
  // The quiz "Q1".."Qn", modified.
  void Fill(int n) {
    while (doc->GetQuestionCount(true) < n) doc->AddQuestion(-1, false);
    // The questions are numbered from 1 in their text though the index starts at 0, so index 0
    // holds "Kept question 1". The quiz is deliberately left modified, which makes the save
    // question appear before an import.
    for (int i = 0; i < n; ++i) {
      CQuestionAndAnswer q;
      q.SetText(Rtf("Kept question " + std::to_string(i + 1)));
      q.SetAnswer1(Rtf("Answer " + std::to_string(i + 1)));
      doc->SetQuestion(i, &q);
    }
    doc->UpdateAllViews(nullptr);
    PumpPending();
  }
};

class ImportPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
    m_ed = std::make_unique<Editor>();
  }
  void TearDown() override {
    m_ed.reset();
    // The program folder is a setting of the whole process, so it is reset after the editor that
    // relied on it has gone.
    xml::xslt::SetProgramFolder("");
  }
  // A new editor in place of the last one (the router finds one editing view).
  Editor& Fresh() {
    // The reset has to be a step of its own. Assigning the new editor alone would build it while
    // the old one was still alive, and the router would have two editing views for a moment.
    m_ed.reset();
    m_ed = std::make_unique<Editor>();
    return *m_ed;
  }
  std::unique_ptr<Editor> m_ed;
};

TEST_F(ImportPrintTest, TheThreeCommandsAreHandledAndAlwaysEnabled) {
  for (int id : {res::ID_FILE_IMPORT_TEXT, res::ID_FILE_IMPORT_XML, res::ID_FILE_PRINT}) {
    EXPECT_TRUE(wxr::GetCommandRouter().IsHandled(id)) << id;
    EXPECT_TRUE(wxr::GetCommandRouter().Query(id).bEnabled) << id;
  }
}

TEST_F(ImportPrintTest, RtfAndTextFilesImportWithAndWithoutLibreOffice) {
  struct Case {
    const char* file;
    bool word;
  };
  for (const Case& c : {Case{"lo-tagged-text.rtf", true}, Case{"lo-tagged-text.txt", false}}) {
    SCOPED_TRACE(c.file);
    Editor& ed = Fresh();
    // The flag is set after the editor was built; it is read only when the import command asks.
    // Without Word support the user first gets a message, and the Word and Works entries are
    // missing from the filter.
    ed.answers.word = c.word;
    ed.answers.importFiles = {(fs::path(MARNIK_TEST_DATA) / "import" / c.file).string()};
    ASSERT_TRUE(ed.Run(res::ID_FILE_IMPORT_TEXT));
    ASSERT_EQ(ed.answers.importTitles.size(), 1u);
    EXPECT_EQ(ed.answers.importTitles[0], "Import Text File as Quiz|Import");
    if (c.word) {
      EXPECT_TRUE(ed.answers.messages.empty());
      EXPECT_EQ(ed.answers.importFilters[0],
                "Word Documents (*.doc;*.docx)|*.doc;*.docx|Rich Text Format (*.rtf)|*.rtf|Plain Text "
                "(*.txt)|*.txt|Works Documents (*.wps)|*.wps");
    } else {
      EXPECT_EQ(ed.answers.messages, std::vector<std::string>{NoWordImportMessage()});
      EXPECT_EQ(ed.answers.importFilters[0], "Rich Text Format (*.rtf)|*.rtf|Plain Text (*.txt)|*.txt");
    }
    EXPECT_EQ(PlainTrimmed(ed.doc->GetQuizName()), "Capitals of Europe");
    // Three questions come from the file and the fourth is the blank one the view adds.
    ASSERT_EQ(ed.view->GetDialogCount(), 4);
    EXPECT_EQ(ed.view->GetQuestionDlg(1)->GetQuestionTextCtrl()->GetPlainText(), "Which city is the capital of Italy?");
    EXPECT_EQ(ed.doc->GetTitle(), "Untitled");
    EXPECT_TRUE(ed.doc->IsModified());
  }
}

TEST_F(ImportPrintTest, TheImportReplacesTheFileItsLockAndItsImages) {
  const std::string last = WriteQuiz("last-week.vkt");
  // The bytes of the file are kept, so the end of the test can show that neither the import nor
  // the Save after it has touched the old quiz.
  const std::string before = ReadFileBytes(last);
  ASSERT_TRUE(m_ed->view->OpenPath(last, "last-week.vkt"));
  // The lock is a file beside the quiz, with a tilde added to the name. Checking it here matters:
  // the later test that it is gone would prove nothing if it had not existed.
  ASSERT_TRUE(fs::exists(last + "~"));
  ASSERT_EQ(CountImages(m_ed->doc->GetTempFolder()), 1u);

  m_ed->answers.importFiles = {(fs::path(MARNIK_TEST_DATA) / "import" / "lo-tagged-text.rtf").string()};
  ASSERT_TRUE(m_ed->Run(res::ID_FILE_IMPORT_TEXT));
  EXPECT_EQ(m_ed->doc->GetPathName(), "");
  EXPECT_EQ(m_ed->doc->GetTitle(), "Untitled");
  EXPECT_FALSE(fs::exists(last + "~"));  // no lock of a file that is no longer open
  EXPECT_EQ(m_ed->session->GetLock().GetState(), LockStateKind::Untitled);
  EXPECT_EQ(CountImages(m_ed->doc->GetTempFolder()), 0u);
  // The timer handler is called by hand, since it could bring the lock file back if the session
  // still remembered the old path.
  m_ed->view->OnLockTimer();
  EXPECT_FALSE(fs::exists(last + "~"));

  // Save asks for a name and never writes over last week's file.
  EXPECT_TRUE(m_ed->Run(res::ID_FILE_SAVE));
  // The list of quiz files is empty, so the chooser is asked once and answers with a cancel. The
  // quiz therefore stays modified, as the last line checks.
  EXPECT_EQ(m_ed->answers.quizChooserCalls, 1);
  EXPECT_EQ(ReadFileBytes(last), before);
  EXPECT_TRUE(m_ed->doc->IsModified());
}

TEST_F(ImportPrintTest, CancelOrAFailedSaveAtThePromptStopsTheImportNoGoesOn) {
  struct Case {
    const char* what;
    int reply;
    std::vector<std::string> saveAs;  // the Save As chooser's answers
    bool imported;
  };
  // The folder in this path does not exist, so saving there fails. It lets the "save failed" case
  // pass the chooser and stop at the write itself, unlike "save cancelled", which stops at the
  // chooser.
  const std::string missing = (TestScratchDir() / "no-such-folder" / "q.vkt").string();
  for (const Case& c : {Case{"cancel", 2, {}, false}, Case{"save cancelled", 6, {}, false},
                        Case{"save failed", 6, {missing}, false}, Case{"no", 7, {}, true}}) {
    SCOPED_TRACE(c.what);
    Editor& ed = Fresh();
    ed.Fill(2);
    ed.answers.saveReply = c.reply;
    ed.answers.quizFiles = c.saveAs;
    ed.answers.importFiles = {(fs::path(MARNIK_TEST_DATA) / "import" / "lo-tagged-text.txt").string()};
    ASSERT_TRUE(ed.Run(res::ID_FILE_IMPORT_TEXT));
    EXPECT_EQ(ed.answers.saveAsked, 1);
    // Only the reply 6 leads to the Save As chooser, because the filled quiz has no path yet.
    // Replies 2 and 7 must not open it.
    EXPECT_EQ(ed.answers.quizChooserCalls, c.reply == 6 ? 1 : 0);
    EXPECT_FALSE(fs::exists(missing));
    // The import chooser comes after the save question, so its record is empty whenever the import
    // was stopped. That order is what keeps the user from picking a file in vain.
    EXPECT_EQ(ed.answers.importTitles.size(), c.imported ? 1u : 0u);
    if (c.imported) {
      EXPECT_EQ(PlainTrimmed(ed.doc->GetQuizName()), "Capitals of Europe");
    } else {
      EXPECT_EQ(ed.doc->GetQuestionCount(true), 3);  // and the view's blank last question
      EXPECT_EQ(PlainTrimmed(ed.doc->GetQuestion(0)->GetText()), "Kept question 1");
      EXPECT_TRUE(ed.doc->IsModified());
    }
  }
  // The same prompt before the ExamView import.
  Editor& ed = Fresh();
  ed.Fill(1);
  ed.answers.saveReply = 2;
  // A file is offered although it does not exist: had the cancel been ignored, the chooser would
  // have been asked and left an entry in importTitles.
  ed.answers.importFiles = {"unused.xml"};
  ASSERT_TRUE(ed.Run(res::ID_FILE_IMPORT_XML));
  EXPECT_TRUE(ed.answers.importTitles.empty());
}

TEST_F(ImportPrintTest, ATextImportThatFailsSaysWhyAndKeepsTheQuiz) {
  const fs::path dir = TestScratchDir() / "failing";
  // This creates a directory whose name ends in .txt. It passes for a text file by name but cannot
  // be read as one, which gives a read failure that does not depend on file permissions.
  fs::create_directories(dir / "folder.txt");
  // The text has a question but no quiz around it, so the file can be read and the import fails
  // only at its content.
  WriteFileBytes(dir / "no-quiz.txt", "<Q>A question without a quiz<ESSAY>\n");
  struct Case {
    fs::path file;
    const char* says;
  };
  for (const Case& c :
       {Case{dir / "no-quiz.txt", "holds no quiz to import"}, Case{dir / "folder.txt", "could not be read"}}) {
    SCOPED_TRACE(c.file.string());
    // Filling again in each round marks the quiz modified and restores the known question, so what
    // the second case finds does not depend on the first.
    m_ed->Fill(1);
    m_ed->answers.messages.clear();
    m_ed->answers.saveReply = 7;
    m_ed->answers.importFiles = {c.file.string()};
    ASSERT_TRUE(m_ed->Run(res::ID_FILE_IMPORT_TEXT));
    ASSERT_EQ(m_ed->answers.messages.size(), 1u);
    EXPECT_NE(m_ed->answers.messages[0].find(c.says), std::string::npos) << m_ed->answers.messages[0];
    EXPECT_NE(m_ed->answers.messages[0].find(c.file.string()), std::string::npos);
    EXPECT_EQ(PlainTrimmed(m_ed->doc->GetQuestion(0)->GetText()), "Kept question 1");
  }
}

TEST_F(ImportPrintTest, AnExamViewBankOpensUntitledModifiedAndImported) {
  const std::string last = WriteQuiz("before-bank.vkt");
  ASSERT_TRUE(m_ed->view->OpenPath(last, "before-bank.vkt"));
  ASSERT_TRUE(fs::exists(last + "~"));
  const fs::path bankDir = TestScratchDir() / "bank";
  fs::create_directories(bankDir);
  const fs::path bank = bankDir / "all-types.xml";
  // The bank is copied into a folder of its own, so a file the import left behind would show up in
  // the listing below. The copy throws if the target already exists.
  fs::copy_file(fs::path(MARNIK_TEST_DATA) / "import" / "examview-all-types.xml", bank);

  m_ed->answers.importFiles = {bank.string()};
  ASSERT_TRUE(m_ed->Run(res::ID_FILE_IMPORT_XML));
  ASSERT_EQ(m_ed->answers.importTitles.size(), 1u);
  EXPECT_EQ(m_ed->answers.importTitles[0], "Import XML Quiz Bank File as Quiz|Import");
  EXPECT_EQ(m_ed->answers.importFilters[0], "ExamViewXML Documents (*.xml)|*.xml");
  EXPECT_EQ(
      m_ed->answers.messages,
      std::vector<std::string>{"3 questions of the ExamView file have no matching question type and were left out."});
  EXPECT_EQ(m_ed->doc->GetTitle(), "Untitled");
  EXPECT_EQ(m_ed->doc->GetPathName(), "");
  EXPECT_TRUE(m_ed->doc->IsModified());
  EXPECT_TRUE(m_ed->session->IsImported());
  EXPECT_GT(m_ed->view->GetDialogCount(), 4);
  EXPECT_FALSE(fs::exists(last + "~"));
  // Nothing was left beside the bank.
  std::vector<std::string> names;
  // The whole listing is compared, not just the count, so a stray file is named in the failure
  // message.
  for (const auto& e : fs::directory_iterator(bankDir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"all-types.xml"});
  // Save asks for a name.
  EXPECT_TRUE(m_ed->Run(res::ID_FILE_SAVE));
  EXPECT_EQ(m_ed->answers.quizChooserCalls, 1);
}

TEST_F(ImportPrintTest, AnXMLFileThatIsNotAnExamViewBankIsRefused) {
  m_ed->Fill(1);
  m_ed->answers.saveReply = 7;
  const fs::path xmlFile = TestScratchDir() / "quiz-not-bank.xml";
  // This is well-formed XML with a Quiz root, so it gets past parsing and is refused for its kind.
  // The reply 7 lets the import go on past the save question to that point.
  WriteFileBytes(xmlFile, "<?xml version='1.0'?>\n<Quiz Version=\"6.0\"/>\n");
  m_ed->answers.importFiles = {xmlFile.string()};
  ASSERT_TRUE(m_ed->Run(res::ID_FILE_IMPORT_XML));
  EXPECT_EQ(m_ed->answers.messages,
            std::vector<std::string>{"ERROR - Lumivane 7 does not support imports of this type"});
  EXPECT_EQ(PlainTrimmed(m_ed->doc->GetQuestion(0)->GetText()), "Kept question 1");
  EXPECT_FALSE(m_ed->session->IsImported());
}

TEST_F(ImportPrintTest, PrintingAQuizLeftUnsavedShowsMessage123) {
  m_ed->Fill(2);
  int printed = 0;
  m_ed->session->GetPrompts().printPage = [&](CPellowenDoc&, const std::string&, CQuizHTMLView&, wxWindow*) {
    ++printed;
  };
  // Printing asks through the document's own prompts, not the view's, so the refusal is set here
  // and counted in docPrompts.asked.
  m_ed->docPrompts.reply = CDocumentPrompts::kNo;
  ASSERT_TRUE(m_ed->Run(res::ID_FILE_PRINT));
  EXPECT_EQ(m_ed->docPrompts.asked, 1);
  EXPECT_EQ(m_ed->answers.messages, std::vector<std::string>{"You must save the document before printing."});
  EXPECT_FALSE(m_ed->view->IsPrintPending());
  // The print step runs later than the command, so pending events get another chance before the
  // test concludes that it was not called.
  PumpPending();
  EXPECT_EQ(printed, 0);
  EXPECT_FALSE(fs::exists(m_ed->doc->GetTempFolder() + "Quiz_Print.htm"));
}

TEST_F(ImportPrintTest, PrintingASavedQuizReachesThePrintStepAndPrintsEveryQuestion) {
  m_ed->Fill(3);
  m_ed->answers.quizFiles = {(TestScratchDir() / "to-print.vkt").string()};
  // Saving first gives the document a path and clears the modified flag, so printing has nothing
  // to ask and goes straight on.
  ASSERT_TRUE(m_ed->Run(res::ID_FILE_SAVE));
  ASSERT_FALSE(m_ed->doc->IsModified());
  // A text that differs from "Ready" is put in the status bar, so finding "Ready" later proves
  // that the print path has set it.
  m_ed->frame->SetStatusText("Busy");

  const fs::path pdf = TestScratchDir() / "Printed from the view.pdf";
  int steps = 0, finished = 0;
  bool printed = false;
  std::string page;
  m_ed->session->GetPrompts().printPage = [&](CPellowenDoc&, const std::string& csPage, CQuizHTMLView& view,
                                              wxWindow*) {
    ++steps;
    page = csPage;
    // The return value only says that printing was started. The outcome arrives later through the
    // callback, which writes to locals of this test; the wait for finished below keeps them alive
    // until then.
    EXPECT_TRUE(CQuizPrint::PrintToPDF(view, pdf.string(), [&](bool b) {
      ++finished;
      printed = b;
    }));
  };
  ASSERT_TRUE(m_ed->Run(res::ID_FILE_PRINT));
  EXPECT_TRUE(m_ed->answers.messages.empty());
  // The command returns while the page is still loading in a hidden view. The print step follows
  // only after the load, so the pending flag is true here and false once steps has counted up.
  EXPECT_TRUE(m_ed->view->IsPrintPending());
  ASSERT_NE(m_ed->view->GetPrintView(), nullptr);
  EXPECT_FALSE(m_ed->view->GetPrintView()->IsShown());
  ASSERT_TRUE(PumpUntil([&] { return steps > 0; }, kLoadBound));
  EXPECT_EQ(page, m_ed->doc->GetTempFolder() + "Quiz_Print.htm");
  EXPECT_FALSE(m_ed->view->IsPrintPending());
  EXPECT_EQ(m_ed->frame->GetStatusBar()->GetStatusText(0).utf8_string(), "Ready");
  ASSERT_TRUE(PumpUntil([&] { return finished > 0; }, kPrintBound));
  EXPECT_EQ(steps, 1);
  ASSERT_TRUE(printed);
  // The path is quoted because the file name contains spaces, and the final dash makes pdftotext
  // write to standard output, where the helper reads it.
  const std::string text = CommandOutput("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
  for (int i = 1; i <= 3; ++i) {
    const std::string q = "Kept question " + std::to_string(i);
    EXPECT_NE(text.find(q), std::string::npos) << q << "\n--- PDF text:\n" << text;
  }
}

TEST_F(ImportPrintTest, ThePrintPreviewShowsThePageAndPrintOpensThePrintDialog) {
  CPellowenDoc& doc = *m_ed->doc;
  const std::string image = doc.GetTempFolder() + "IMAGE__K3J9QZ0P2A.jpg";
  // The image goes into the document's temporary folder before the quiz refers to it, so it is
  // there when the page is written and loaded.
  fs::copy_file(fs::path(MARNIK_TEST_DATA) / "xslt" / "IMAGE__K3J9QZ0P2A.jpg", image);
  FillSixTypeQuiz(*doc.GetQuiz(), image, WrapInDefaultHeader("Printed Geography"),
                  WrapInDefaultHeader("Answer every question."));
  const std::string page = doc.GetHTMLFilePath(CPellowenDoc::kPagePrint);
  ASSERT_TRUE(doc.SaveAsHTML(page, CPellowenDoc::kPagePrint, false));
  auto* printView = new CQuizHTMLView(m_ed->frame, doc, nullptr);
  ASSERT_TRUE(printView->NavigateQuizPage(page));
  // The preview dialog is handed this view, so its page is loaded before the dialog is made. The
  // dialog loads the page for itself too, and has a load count of its own.
  ASSERT_TRUE(PumpUntil([&] { return printView->GetLoadCount() > 0; }, kLoadBound));

  auto* dlg = new CPrintPreviewDlg(m_ed->frame, doc, page, *printView);
  dlg->Show();
  ASSERT_TRUE(PumpUntil([&] { return dlg->GetLoadCount() > 0 && dlg->IsShownOnScreen(); }, kLoadBound));
  EXPECT_EQ(dlg->GetTitle().utf8_string(), "Print Preview");
  EXPECT_EQ(dlg->GetPrintButton()->GetLabel().utf8_string(), "Print...");
  EXPECT_EQ(dlg->GetCloseButton()->GetLabel().utf8_string(), "Close");
  // WebKit draws in its own process: wait until the page's text is on screen.
  PumpUntil([&] {
    // Samples every third pixel both ways, leaving out the margins with the title and buttons, and
    // takes a red value under 80 as dark. More than 200 such samples count as text. A timeout is
    // not a failure here; it only means a poorer screenshot.
    const wxImage shot = marnik::gui::CaptureWindow(dlg);
    int dark = 0;
    for (int y = 60; y < shot.GetHeight() - 80; y += 3)
      for (int x = 20; x < shot.GetWidth() - 20; x += 3)
        if (shot.GetRed(x, y) < 80) ++dark;
    return dark > 200;
  });
  EXPECT_FALSE(marnik::gui::SaveScreenshot(dlg, "PrintPreview").empty());

  PrintDialogCanceller canceller;
  // The print dialog holds OnPrint until it is closed, so whatever is to cancel it must be running
  // beforehand.
  canceller.Start();
  EXPECT_FALSE(dlg->OnPrint());  // cancelled in the print dialog
  EXPECT_TRUE(canceller.bSeen);
  // A top-level window is deleted only when the event loop next goes idle, so pending events are
  // pumped before the fixture takes down the frame that is its parent.
  dlg->Destroy();
  PumpPending();
}

// Last: the editor's application and main frame (shut down at the end).
TEST(ImportInTheEditor, AWordDocumentBecomesTheUntitledQuizOfTheEditorWindow) {
  xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
  ASSERT_TRUE(CanImportWordDocuments()) << "LibreOffice is missing (debian-packages.txt installs it)";
  ASSERT_TRUE(fs::is_regular_file(CapitalsDocx()));
  // The launcher, session and answers are locals that the application keeps using, so they are
  // declared before it starts and live until after ExitInstance.
  NoHelp help;
  CEditSession session;
  Answers answers;
  answers.Install(session.GetPrompts());
  App().SetHelpLauncher(&help);
  // The factories and the prompts have to be set before InitInstance, because that call builds the
  // main frame with its view and opens the quiz given on the command line.
  App().SetViewFactories({session.Factory(), CInterimQuizView::Factory(res::ID_VIEW_PREVIEW)});
  const std::string last = WriteQuiz("in-the-editor.vkt");
  const std::string before = ReadFileBytes(last);
  ASSERT_TRUE(App().InitInstance({last}));
  CMainFrame* f = App().GetMainFrame();
  ASSERT_TRUE(PumpUntil([&] { return f->IsShownOnScreen(); }));
  auto* view = dynamic_cast<CPellowenFormView*>(f->GetActiveView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(fs::exists(last + "~"));

  answers.importFiles = {CapitalsDocx().string()};
  ASSERT_TRUE(wxr::GetCommandRouter().Execute(res::ID_FILE_IMPORT_TEXT));
  PumpPending();
  // The message text is only evaluated when the check fails, that is when the list has an entry,
  // so front is not called on an empty list.
  EXPECT_TRUE(answers.messages.empty()) << answers.messages.front();
  ExpectCapitalsQuiz(*view, *App().GetDocument());
  // Searching backwards from position 0 tests that the title starts with this text; the rest of
  // the title is left open.
  EXPECT_EQ(f->GetTitle().utf8_string().rfind("Untitled - ", 0), 0u) << f->GetTitle().utf8_string();
  EXPECT_FALSE(fs::exists(last + "~"));
  f->Refresh();
  f->Update();
  PumpUntil([&] { return !marnik::gui::IsBlankImage(marnik::gui::CaptureWindow(f)); }, kOfficeBound);
  PumpPending();
  EXPECT_FALSE(marnik::gui::SaveScreenshot(f, "Import_FromWord").empty());

  EXPECT_TRUE(wxr::GetCommandRouter().Execute(res::ID_FILE_SAVE));
  // No quiz file was provided, so the Save As chooser answers with a cancel and last week's file
  // must keep its bytes.
  EXPECT_EQ(answers.quizChooserCalls, 1);
  EXPECT_EQ(ReadFileBytes(last), before);

  // The quiz is still modified after the cancelled save, so this reply is set for a save question
  // on the way out.
  answers.saveReply = 7;
  App().ExitInstance();
  // Top-level windows are deleted through the event loop, so the test pumps until the list is
  // empty before it gives up the program folder and its locals.
  PumpUntil([] { return wxTopLevelWindows.empty(); });
  xml::xslt::SetProgramFolder("");
}

}  // namespace
