/*
 * Checks a quiz document from the outside: its temp folder, loading, saving, list edits, view
 * updates, stored pictures and page paths. Scripted prompts and counting observers stand where
 * boxes and views would be, so a test queues the replies first and afterwards reads which boxes
 * came up and how often the views were told. Saved files are judged by opening them in a second
 * document, so the result comes from the file and not from memory. Tests with several cases build
 * a new document for each one, because replies, recorded texts and modified marks would otherwise
 * carry over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DocFakes.h"
#include "platform/image/Image.h"
#include "questions/QuestionEssay.h"
#include "quizdoc/Quiz.h"
#include "services/DirectoryHelper.h"
#include "support/QuizFixtures.h"
#include "support/TestEnv.h"
#include "support/TraceCapture.h"

namespace fs = std::filesystem;

namespace {

// An existing directory is accepted and keeps its contents, so each caller needs a name of its
// own, or a file left by one test could satisfy or break another's fs::exists() check.
fs::path NewDir(const std::string& name) {
  const fs::path dir = TestScratchDir() / "shell" / name;
  fs::create_directories(dir);
  return dir;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A document holding the given questions, not modified.
void Fill(CPellowenDoc& doc, std::initializer_list<CQuestionBase*> questions) {
  for (CQuestionBase* q : questions) doc.GetQuiz()->AddQuestion(q);
  // Cleared after the adding, so that a later IsModified() shows only what the step under test
  // did. Tests that need a modified quiz set the mark again after this call.
  doc.SetQuizModified(false);
}

// Sets TMPDIR for the life of the object.
struct TmpDirOverride {
  std::string old;
  explicit TmpDirOverride(const std::string& value) {
    // Copied into a string at once, because the pointer from getenv() may no longer be valid after
    // the setenv() below.
    old = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", value.c_str(), 1);
  }
  ~TmpDirOverride() { setenv("TMPDIR", old.c_str(), 1); }
};

// The name is appended directly, so the folder has to end in a slash, as GetTempFolder() does.
// copy_file() throws if the target already exists, hence a different picture name for each copy
// into the same folder.
std::string CopyImageInto(const std::string& folder, const char* name) {
  const std::string path = folder + name;
  fs::copy_file(fs::path(MARNIK_TEST_DATA) / "images" / "small.jpg", path);
  return path;
}

}  // namespace

// --- the temp folder ---------------------------------------------------------------------------

TEST(PellowenDocFolder, OneFolderForTheWholeRunRemovedAtTheEnd) {
  // Declared outside the block because the path is needed once more after the document is
  // destroyed.
  std::string folder;
  const fs::path dir = NewDir("one-folder");
  const std::string file = (dir / "q.vkt").string();
  {
    CPellowenDoc doc;
    ASSERT_TRUE(doc.HasTempFolder());
    folder = doc.GetTempFolder();
    // The closing slash lets file names be appended directly. A bare "/" would end the same way,
    // and emptying that folder would hit the root of the file system, so it is ruled out on the
    // next line.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_NE(folder, "/");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // New and Open empty the folder and go on using it.
    const std::string image = CopyImageInto(folder, "IMAGE__OLDPICTURE.jpg");
    CQuestionEssay essay(WrapInDefaultHeader("Describe"));
    essay.SetImagePath(image);
    doc.GetQuiz()->AddQuestion(&essay);
    // Saved while the picture still exists, so the file can bring it back after OnNewDocument()
    // has deleted it from the folder.
    ASSERT_TRUE(doc.OnSaveDocument(file));
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetTempFolder(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(image));
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_EQ(doc.GetPathName(), "");

    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_EQ(doc.GetTempFolder(), folder);
    // The load picks the file name, so only the parent folder is compared. parent_path() drops the
    // closing slash, which is why it is added again.
    const std::string restored = doc.GetQuestion(0)->GetImagePath();
    EXPECT_EQ(fs::path(restored).parent_path().string() + "/", folder);
    EXPECT_TRUE(fs::is_regular_file(restored));
    // No question refers to this file, so it goes away only if the whole folder is emptied, not
    // merely the pictures of the old quiz.
    const std::string leftover = CopyImageInto(folder, "IMAGE__LEFTOVER01.jpg");
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_FALSE(fs::exists(leftover)) << "the folder is emptied before each load";
    // Holds only when the emptying comes before the pictures are written out. In the reverse order
    // the load would delete its own picture.
    EXPECT_TRUE(fs::is_regular_file(doc.GetQuestion(0)->GetImagePath()));
  }
  // The destructor has run by now. It takes the temp folder away but leaves the saved quiz, which
  // lies outside it.
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(file));
}

// Without a temp folder, loading, saving and storing a picture have to fail and leave their
// targets untouched, while starting a new quiz still succeeds.
TEST(PellowenDocFolder, FolderThatCannotBeMadeIsReportedAndNothingIsLoadedSavedOrRemoved) {
  const fs::path dir = NewDir("no-folder");
  // The temp root cannot be made below a regular file.
  WriteFileBytes(dir / "not-a-folder", "x");
  // Written by an ordinary document before TMPDIR is changed, so the refused load below cannot be
  // put down to a bad file.
  const fs::path good = NewDir("no-folder-good") / "good.vkt";
  {
    CPellowenDoc writer;
    CQuestionEssay essay(WrapInDefaultHeader("Describe"));
    writer.GetQuiz()->AddQuestion(&essay);
    ASSERT_TRUE(writer.SaveQuiz(good.string()));
  }
  // Starts before the document is built and ends after it is destroyed, so it catches the traces
  // of both the constructor and the destructor.
  TraceCapture traces;
  {
    // Has to come before the document, whose constructor makes the folder. Being declared first it
    // is also destroyed last, so the override covers the destructor too.
    TmpDirOverride tmp((dir / "not-a-folder").string());
    CPellowenDoc doc;
    FakePrompts prompts;
    // The constructor has already run without prompts, which is why its failure is looked for in
    // the trace and not in a box.
    doc.SetPrompts(&prompts);
    EXPECT_FALSE(doc.HasTempFolder());
    EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CPellowenDoc::CPellowenDoc() - the temp folder could not be made"));

    EXPECT_FALSE(doc.OnOpenDocument(good.string()));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], "Unable to load the quiz file '" + good.string() +
                                     "' due to an internal error (the document's temp folder could not be made).");

    CQuestionEssay essay(WrapInDefaultHeader("Describe"));
    doc.GetQuiz()->AddQuestion(&essay);
    const fs::path out = dir / "out.vkt";
    EXPECT_FALSE(doc.OnSaveDocument(out.string()));
    EXPECT_FALSE(fs::exists(out));
    ASSERT_EQ(prompts.errors.size(), 2u);
    EXPECT_TRUE(Contains(prompts.errors[1], "temp folder could not be made"));
    EXPECT_FALSE(doc.LoadQuiz(good.string()));

    // A marker value: SetQuestionImage() may write the path only on success, so the caller's old
    // path survives a failure.
    std::string path = "unchanged";
    image::Image picture;
    // A usable picture, so that the failure comes from the folder and not from the image.
    ASSERT_EQ(picture.CreateBlank(10, 10), image::Ok);
    EXPECT_FALSE(doc.SetQuestionImage(picture, path));
    EXPECT_EQ(path, "unchanged");
    // An empty path is expected, not a bare page name, which would be relative and point into the
    // current directory.
    EXPECT_EQ(doc.GetHTMLFilePath(CPellowenDoc::kPagePreview), "");
    EXPECT_TRUE(doc.OnNewDocument());
  }
  // Nothing was removed: no removal was even tried.
  EXPECT_FALSE(traces.Contains(TRACE_ERROR, "RemoveDirectoryRecursive"));
  EXPECT_TRUE(fs::exists(dir / "not-a-folder"));
}

TEST(PellowenDocFolder, DuplicateSharesTheFolderButNeverRemovesIt) {
  CPellowenDoc doc;
  const std::string image = CopyImageInto(doc.GetTempFolder(), "IMAGE__DUPLICATE01.jpg");
  CQuestionEssay essay(WrapInDefaultHeader("Describe"));
  essay.SetImagePath(image);
  doc.GetQuiz()->AddQuestion(&essay);
  {
    // The copy dies at the end of this block while the original lives on. If it removed the shared
    // folder, the original's picture would be gone with it.
    std::unique_ptr<CPellowenDoc> copy;
    ASSERT_TRUE(doc.Duplicate(copy));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetTempFolder(), doc.GetTempFolder());
    EXPECT_EQ(copy->GetQuestionCount(true), 1);
    // Both documents name the same picture file; the duplicate does not get a file of its own.
    EXPECT_EQ(copy->GetQuestion(0)->GetImagePath(), image);
  }
  EXPECT_TRUE(fs::is_regular_file(image));
}

// --- loading -----------------------------------------------------------------------------------

TEST(PellowenDocLoad, GoodFileLoadsUnmodifiedWithoutMessage) {
  CPellowenDoc doc;
  FakePrompts prompts;
  CountingObserver view;
  doc.SetPrompts(&prompts);
  doc.AddObserver(&view);
  // Set beforehand, so that the false expected below proves that opening clears the flag.
  doc.SetModifiedFlag(true);
  ASSERT_TRUE(doc.OnOpenDocument((fs::path(MARNIK_TEST_DATA) / "quizfiles" / "version6.vkt").string()));
  EXPECT_GT(doc.GetQuestionCount(true), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.GetModifiedFlag());
  EXPECT_TRUE(prompts.errors.empty());
  // A successful open leaves the views alone, unlike a refused one, which updates them once.
  EXPECT_EQ(view.updates, 0);
}

TEST(PellowenDocLoad, RefusedFileNamesTheFileAndTheCauseAndLeavesAnEmptyUntitledQuiz) {
  const fs::path dir = NewDir("refused");
  // Apart from the declaration this is a Quiz element with a version, so the declaration is the
  // reason left for refusing it.
  WriteFileBytes(dir / "doctype.vkt",
                 Utf16File("<?xml version=\"1.0\"?><!DOCTYPE Quiz [<!ENTITY x \"y\">]><Quiz Version=\"6.0\"/>"));
  WriteFileBytes(dir / "page.htm", "<html></html>");
  WriteFileBytes(dir / "notes.txt", "just some text");
  const std::string full = ReadFileBytes(fs::path(MARNIK_TEST_DATA) / "quizfiles" / "version6.vkt");
  WriteFileBytes(dir / "truncated.vkt", full.substr(0, full.size() / 2));
  struct Case {
    const char* file;
    const char* reason;
  };
  // Each reason is a piece of the message expected in the box. missing.vkt is the one name not
  // written above, so it stands for a file that does not exist.
  const Case cases[] = {
      {"missing.vkt", "The file could not be located"},
      {"page.htm", "an HTML page is not a quiz file"},
      {"notes.txt", "the file is not a quiz file of a known version"},
      {"doctype.vkt", "the file contains a document type declaration"},
      {"truncated.vkt", "truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CPellowenDoc doc;
    FakePrompts prompts;
    CountingObserver view;
    doc.SetPrompts(&prompts);
    doc.AddObserver(&view);
    // The document starts with a question and a path, so the empty list and empty path below show
    // that a refused load replaces the earlier quiz and does not keep it.
    CQuestionEssay essay(WrapInDefaultHeader("kept?"));
    doc.GetQuiz()->AddQuestion(&essay);
    doc.SetPathName((dir / "earlier.vkt").string(), false);
    const std::string path = (dir / c.file).string();

    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.GetQuestionCount(true), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    // The views must be told, since the question they may be showing is gone.
    EXPECT_EQ(view.updates, 1);
    ASSERT_EQ(prompts.errors.size(), 1u);
    const std::string& text = prompts.errors[0];
    EXPECT_TRUE(Contains(text, "Unable to load the quiz file '" + path + "' due to an internal error (")) << text;
    // The brackets have to hold a real cause. Neither a success text nor a "()" from a function
    // name, as the trace texts carry, may reach the user.
    EXPECT_FALSE(Contains(text, "No error occurred")) << text;
    EXPECT_FALSE(Contains(text, "()")) << text;
    EXPECT_TRUE(Contains(text, c.reason)) << text;
  }
}

TEST(PellowenDocLoad, WithoutTheErrorFlagNothingIsShown) {
  CPellowenDoc doc;
  FakePrompts prompts;
  // Prompts are attached, so the silence comes from the false flag and not from having nobody to
  // tell.
  doc.SetPrompts(&prompts);
  EXPECT_FALSE(doc.LoadQuizFile((TestScratchDir() / "nothing-here.vkt").string(), false));
  EXPECT_TRUE(prompts.errors.empty());
}

// --- saving ------------------------------------------------------------------------------------

struct SaveFixture : ::testing::Test {
  CPellowenDoc doc;
  FakePrompts prompts;
  CountingObserver view;
  CQuestionMultipleChoiceStatic good = CompleteQuestion("good");
  CQuestionMultipleChoiceStatic bad1 = IncompleteQuestion("bad one");
  CQuestionMultipleChoiceStatic bad2 = IncompleteQuestion("bad two");
  // A plain base object counts as a blank question. That is accepted in the last place and invalid
  // anywhere else.
  CQuestionBase blank;

  void SetUp() override {
    doc.SetPrompts(&prompts);
    doc.AddObserver(&view);
  }
  // Opens the file in a separate document with a folder of its own. If the open fails the test is
  // marked failed and the count is 0, because a refused load leaves an empty quiz. Blank questions
  // are counted too.
  int CountInFile(const fs::path& file) {
    CPellowenDoc reader;
    EXPECT_TRUE(reader.OnOpenDocument(file.string()));
    return reader.GetQuestionCount(true);
  }
};

TEST_F(SaveFixture, BlankLastQuestionAsksNothingAndIsKept) {
  Fill(doc, {&good, &blank});
  const fs::path file = NewDir("blank-last") / "q.vkt";
  ASSERT_TRUE(doc.OnSaveDocument(file.string()));
  // No reply is queued, since the blank question at the end must not raise the box for invalid
  // questions.
  EXPECT_TRUE(prompts.customTexts.empty());
  EXPECT_EQ(CountInFile(file), 2);
}

TEST_F(SaveFixture, InvalidQuestionsBoxDecides) {
  struct Case {
    const char* name;
    int reply;
    bool saved;
  };
  const Case cases[] = {
      {"continue", CDocumentPrompts::kYes, true},
      {"cancel", CDocumentPrompts::kNo, false},
      {"esc or close box", CDocumentPrompts::kCancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPellowenDoc d;
    FakePrompts p;
    d.SetPrompts(&p);
    // Two of the four are invalid, bad1 and bad2; the blank is excused as the last one. Continuing
    // therefore leaves 4 - 2 = 2 questions, good and the blank, while both ways of refusing leave
    // all 4.
    Fill(d, {&bad1, &good, &bad2, &blank});
    // Fill() has cleared the mark. It must be set here to show that a save clears it and a
    // cancelled one does not.
    d.SetQuizModified(true);
    p.replies = {c.reply};
    // The reply is part of the folder name, so a file saved in one case cannot make fs::exists()
    // true in the next.
    const fs::path file = NewDir(std::string("invalid-") + std::to_string(c.reply)) / "q.vkt";
    EXPECT_EQ(d.OnSaveDocument(file.string()), c.saved);
    ASSERT_EQ(p.customTexts.size(), 1u);
    // The whole recorded box is compared, including both button labels, so a change of wording has
    // to be made here as well.
    EXPECT_EQ(p.customTexts[0],
              "Invalid Questions|Your quiz contains invalid questions. Either the question is blank, the question "
              "type has not been selected, or there are missing answers.|Continue Save, Discard Invalid "
              "Questions|Cancel|32515");
    EXPECT_EQ(fs::exists(file), c.saved);
    if (c.saved) {
      EXPECT_EQ(d.GetQuestionCount(true), 2);
      EXPECT_EQ(QuestionTextPlain(d, 0), "good");
      EXPECT_TRUE(d.GetQuestion(1)->IsBlank());
      EXPECT_FALSE(d.IsModified());
      EXPECT_EQ(CountInFile(file), 2);
    } else {
      EXPECT_EQ(d.GetQuestionCount(true), 4);
      EXPECT_TRUE(d.IsModified());
    }
  }
}

TEST_F(SaveFixture, InvalidQuestionsWithAViewAndNothingToAskWriteNothing) {
  // Only the prompts are taken away; the view from SetUp() stays attached. As nobody can agree to
  // the discarding, the document must neither drop questions nor write a file.
  doc.SetPrompts(nullptr);
  Fill(doc, {&bad1, &good});
  const fs::path file = NewDir("invalid-no-prompts") / "q.vkt";
  EXPECT_FALSE(doc.OnSaveDocument(file.string()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(doc.GetQuestionCount(true), 2);
}

TEST_F(SaveFixture, FailedSaveKeepsTheInvalidQuestions) {
  Fill(doc, {&bad1, &good, &blank});
  doc.SetQuizModified(true);
  prompts.replies = {CDocumentPrompts::kYes};
  // This folder is never created, so the write fails after the user has already agreed to discard
  // the invalid question.
  const fs::path file = TestScratchDir() / "no-such-folder" / "q.vkt";
  EXPECT_FALSE(doc.OnSaveDocument(file.string()));
  // The list may be cut only once the file is written. All 3 questions remain, the bad one still
  // first, and the views get no update because nothing changed.
  EXPECT_EQ(doc.GetQuestionCount(true), 3);
  EXPECT_EQ(QuestionTextPlain(doc, 0), "bad one");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.updates, 0);
}

TEST_F(SaveFixture, ImagesAreEmbeddedOnlyFromTheDocumentsOwnFolder) {
  // A second live document, so the foreign picture exists and is readable. Only its place outside
  // doc's folder can keep it from being embedded.
  CPellowenDoc other;
  const std::string own = CopyImageInto(doc.GetTempFolder(), "IMAGE__OWNPICTURE1.jpg");
  const std::string foreign = CopyImageInto(other.GetTempFolder(), "IMAGE__FOREIGNPIC1.jpg");
  CQuestionEssay mine(WrapInDefaultHeader("mine"));
  mine.SetImagePath(own);
  CQuestionEssay theirs(WrapInDefaultHeader("theirs"));
  theirs.SetImagePath(foreign);
  Fill(doc, {&mine, &theirs});
  const fs::path file = NewDir("own-images") / "q.vkt";
  ASSERT_TRUE(doc.OnSaveDocument(file.string()));

  CPellowenDoc reader;
  ASSERT_TRUE(reader.OnOpenDocument(file.string()));
  ASSERT_EQ(reader.GetQuestionCount(true), 2);
  EXPECT_TRUE(fs::is_regular_file(reader.GetQuestion(0)->GetImagePath()));
  // The path must not lie in the reader's folder, as it would if the picture had been embedded and
  // unpacked there.
  EXPECT_EQ(reader.GetQuestion(1)->GetImagePath().find(reader.GetTempFolder()), std::string::npos)
      << reader.GetQuestion(1)->GetImagePath();
}

// --- the save prompt ---------------------------------------------------------------------------

TEST_F(SaveFixture, SavePromptReplies) {
  const fs::path dir = NewDir("save-prompt");
  struct Case {
    const char* name;
    int reply;
    int handler;  // -1 none, 0 fails, 1 saves
    bool path;
    // The expected return of SaveModified(), where true lets the caller go on. "No" gives true
    // although the quiz stays modified, since the user gave up the changes; a save that fails or
    // cannot start gives false.
    bool result;
    bool modifiedAfter;
  };
  const Case cases[] = {
      {"no", CDocumentPrompts::kNo, -1, false, true, true},
      {"cancel", CDocumentPrompts::kCancel, -1, false, false, true},
      {"yes, the view saves", CDocumentPrompts::kYes, 1, false, true, false},
      {"yes, the view's save fails or is cancelled", CDocumentPrompts::kYes, 0, true, false, true},
      {"yes without a view, no path", CDocumentPrompts::kYes, -1, false, false, true},
      {"yes without a view, with a path", CDocumentPrompts::kYes, -1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPellowenDoc d;
    FakePrompts p;
    d.SetPrompts(&p);
    Fill(d, {&good});
    d.SetQuizModified(true);
    d.SetTitle("Week 3");
    // The distance from the start of the array gives the case number, so the files are 0.vkt to
    // 5.vkt. This works only because c is a reference into cases and not a copy.
    const std::string path = (dir / (std::to_string(&c - cases) + ".vkt")).string();
    if (c.path) d.SetPathName(path, false);
    int calls = 0;
    // Without a handler the document has to save by itself, which works only if it already has a
    // path.
    if (c.handler >= 0) {
      d.SetSaveHandler([&, ok = c.handler == 1]() {
        ++calls;
        // When ok is false no save is tried, and the handler just reports failure, as a view does
        // when its save is cancelled.
        return ok && d.OnSaveDocument(path);
      });
    }
    p.replies = {c.reply};
    EXPECT_EQ(d.SaveModified(), c.result);
    ASSERT_EQ(p.savePrompts.size(), 1u);
    // The file name is used when there is a path, and the title otherwise: case 3 asks about
    // "3.vkt", case 0 about "Week 3".
    EXPECT_EQ(p.savePrompts[0], c.path ? "Save changes to " + fs::path(path).filename().string() + "?"
                                       : std::string("Save changes to Week 3?"));
    EXPECT_EQ(d.IsModified(), c.modifiedAfter);
    // The handler runs once, and only after "yes". The other replies must not reach it.
    EXPECT_EQ(calls, c.reply == CDocumentPrompts::kYes && c.handler >= 0 ? 1 : 0);
    EXPECT_EQ(d.GetQuestionCount(true), 1);
  }
}

TEST_F(SaveFixture, SavePromptAsksNothingWhenNotModifiedAndRefusesWithoutPrompts) {
  Fill(doc, {&good});
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_TRUE(prompts.savePrompts.empty());
  doc.SetQuizModified(true);
  doc.SetPrompts(nullptr);
  // Nobody can be asked, so the answer is to stop, which keeps the changes from being lost.
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(SaveFixture, SaveThroughTheViewWithInvalidQuestionsCancelledStopsTheClose) {
  Fill(doc, {&bad1, &good});
  doc.SetQuizModified(true);
  const fs::path file = NewDir("prompt-invalid") / "q.vkt";
  doc.SetPathName(file.string(), false);
  doc.SetSaveHandler([&] { return doc.OnSaveDocument(doc.GetPathName()); });
  // Taken in order: "yes" answers the save prompt, then "cancel" answers the box for invalid
  // questions that OnSaveDocument() raises inside the handler. Its false travels back through the
  // handler to SaveModified().
  prompts.replies = {CDocumentPrompts::kYes, CDocumentPrompts::kCancel};
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(doc.GetQuestionCount(true), 2);
  EXPECT_TRUE(doc.IsModified());
}

// --- list operations ---------------------------------------------------------------------------

TEST(PellowenDocList, AddMoveDeleteAndCounts) {
  CPellowenDoc doc;
  CountingObserver view;
  doc.AddObserver(&view);
  CQuestionMultipleChoiceStatic a = CompleteQuestion("a"), b = CompleteQuestion("b"), c = CompleteQuestion("c");
  Fill(doc, {&a, &b, &c});

  doc.AddQuestion(1, true);  // a blank between a and b
  EXPECT_EQ(view.updates, 1);
  ASSERT_EQ(doc.GetQuestionCount(true), 4);
  EXPECT_TRUE(doc.GetQuestion(1)->IsBlank());
  EXPECT_EQ(QuestionTextPlain(doc, 2), "b");
  // Neither this call with false nor AddQuestions() updates the views, so the count stays at 1
  // while the list grows to 4 + 1 + 2 = 7.
  doc.AddQuestion(-1, false);
  doc.AddQuestions(2);
  EXPECT_EQ(view.updates, 1);
  EXPECT_EQ(doc.GetQuestionCount(true), 7);
  // Leaves out the 4 blanks among the 7, so a, b and c remain.
  EXPECT_EQ(doc.GetQuestionCount(false), 3);
  // Blank questions in the middle count as invalid, the blank last one does not.
  EXPECT_EQ(doc.CountInvalidQuestions(), 3);
  EXPECT_FALSE(doc.AllQuestionsValid());
  EXPECT_TRUE(doc.IsQuestionComplete(0));
  EXPECT_FALSE(doc.IsQuestionComplete(1));
  // An index outside the list gives false here and a null pointer from GetQuestion(), both past
  // the end and below zero.
  EXPECT_FALSE(doc.IsQuestionComplete(99));
  EXPECT_EQ(doc.GetQuestion(7), nullptr);
  EXPECT_EQ(doc.GetQuestion(-1), nullptr);

  // With false the blank last question is spared, so 7 - 3 = 4 remain. With true, further down, it
  // goes as well.
  doc.RemoveInvalidQuestions(false);
  EXPECT_EQ(doc.GetQuestionCount(true), 4);
  EXPECT_TRUE(doc.GetQuestion(3)->IsBlank());
  doc.RemoveInvalidQuestions(true);
  EXPECT_EQ(doc.GetQuestionCount(true), 3);
  EXPECT_TRUE(doc.AllQuestionsValid());

  // Mark and counter are both reset, so the refused calls below can be shown to change nothing.
  doc.SetQuizModified(false);
  view.updates = 0;
  // True moves towards the front, so the first question cannot go further, nor the last one with
  // false. A move onto the same place and index 3 in a list of 3 are refused as well.
  EXPECT_FALSE(doc.MoveQuestionByOne(0, true));
  EXPECT_FALSE(doc.MoveQuestionByOne(2, false));
  EXPECT_FALSE(doc.MoveQuestionByOne(5, true));
  EXPECT_FALSE(doc.MoveQuestion(0, 0));
  EXPECT_FALSE(doc.MoveQuestionToEnd(3));
  EXPECT_FALSE(doc.DeleteQuestion(3));
  EXPECT_EQ(view.updates, 0);
  EXPECT_FALSE(doc.IsModified());

  EXPECT_TRUE(doc.MoveQuestionByOne(0, false));  // b a c
  EXPECT_TRUE(doc.MoveQuestion(2, 0));           // c b a
  EXPECT_TRUE(doc.MoveQuestionToEnd(0));         // b a c
  EXPECT_EQ(QuestionTextPlain(doc, 0) + QuestionTextPlain(doc, 1) + QuestionTextPlain(doc, 2), "bac");
  // Takes a out of b a c, which leaves c at index 1.
  EXPECT_TRUE(doc.DeleteQuestion(1));
  // One update for each successful change: three moves and one deletion.
  EXPECT_EQ(view.updates, 4);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.GetModifiedFlag());
  EXPECT_EQ(QuestionTextPlain(doc, 1), "c");
}

TEST(PellowenDocList, NotBlankCountOfThreeWithBlankLastIsTwo) {
  CPellowenDoc doc;
  CQuestionMultipleChoiceStatic a = CompleteQuestion("a");
  CQuestionMultipleChoiceStatic b = IncompleteQuestion("b");
  CQuestionBase blank;
  Fill(doc, {&a, &b, &blank});
  // An incomplete question still counts as not blank, so a and b make 2. Only b is invalid, as the
  // blank stands last.
  EXPECT_EQ(doc.GetQuestionCount(false), 2);
  EXPECT_EQ(doc.CountInvalidQuestions(), 1);
  // A document constructed with false must still answer list queries, with 0 and a null pointer.
  CPellowenDoc none(false);
  EXPECT_EQ(none.GetQuestionCount(true), 0);
  EXPECT_EQ(none.GetQuestion(0), nullptr);
}

TEST(PellowenDocList, SetQuestionUpdatesTheViewsOnlyForAChangeOfMultipleChoiceKind) {
  CPellowenDoc doc;
  CountingObserver view;
  doc.AddObserver(&view);
  CQuestionMultipleChoiceStatic a = CompleteQuestion("a");
  Fill(doc, {&a});

  CQuestionMultipleChoiceStatic edited = CompleteQuestion("edited");
  // The kind stays the same, so the new content is stored without telling the views.
  doc.SetQuestion(0, &edited);
  EXPECT_EQ(view.updates, 0);
  EXPECT_EQ(QuestionTextPlain(doc, 0), "edited");

  CQuestionMultipleChoiceRandom random;
  // Going from the static to the random kind changes the type but keeps the stored text "edited",
  // although the object passed in has none of it.
  doc.SetQuestion(0, &random);
  // The call writes this marker, spelled exactly so, into the caller's object, so its text must
  // not be relied on afterwards.
  EXPECT_EQ(random.GetText(), "COPPIED!");
  EXPECT_EQ(view.updates, 1);
  EXPECT_EQ(doc.GetQuestion(0)->GetType(), MultipleChoiceRandom);
  EXPECT_EQ(QuestionTextPlain(doc, 0), "edited");
}

TEST(PellowenDocList, TitleSettersStoreOnlyAChangedValue) {
  CPellowenDoc doc;
  CountingObserver view;
  doc.AddObserver(&view);
  const std::string name = WrapInDefaultHeader("Quiz 1");
  doc.SetQuizName(name);
  doc.SetClass(WrapInDefaultHeader("7B"));
  doc.SetTeacher(WrapInDefaultHeader("Ms. Dupont"));
  doc.SetQuizInstructions(WrapInDefaultHeader("Answer all"));
  EXPECT_EQ(doc.GetQuizName(), name);
  EXPECT_EQ(doc.GetClass(), WrapInDefaultHeader("7B"));
  EXPECT_EQ(doc.GetTeacher(), WrapInDefaultHeader("Ms. Dupont"));
  EXPECT_EQ(doc.GetQuizInstructions(), WrapInDefaultHeader("Answer all"));
  EXPECT_TRUE(doc.IsModified());

  // Both marks are cleared, as they are set by separate calls, to show that storing an equal value
  // raises neither.
  doc.SetQuizModified(false);
  doc.SetModifiedFlag(false);
  doc.SetQuizName(name);
  doc.SetClass(WrapInDefaultHeader("7B"));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.GetModifiedFlag());
  // The counter was never reset, so this also covers the first round: even a changed title does
  // not update the views.
  EXPECT_EQ(view.updates, 0);
}

// --- observers ---------------------------------------------------------------------------------

TEST(PellowenDocViews, SenderIsSkippedAndAViewRemovedDuringAnUpdateIsNotCalled) {
  CPellowenDoc doc;
  CountingObserver first, second, third;
  doc.AddObserver(&first);
  doc.AddObserver(&second);
  doc.AddObserver(&third);
  doc.AddObserver(&second);  // once only
  EXPECT_EQ(doc.GetObserverCount(), 3);
  // Changes the observer list while UpdateAllViews() is walking through it. third is still to come
  // at that moment, so the walk has to notice the removal; going through a plain copy of the list
  // would still call it.
  first.onUpdate = [&] { doc.RemoveObserver(&third); };
  doc.UpdateAllViews(&second, 7);
  EXPECT_EQ(first.updates, 1);
  EXPECT_EQ(first.lastSender, &second);
  EXPECT_EQ(second.updates, 0);
  EXPECT_EQ(third.updates, 0);
  EXPECT_EQ(doc.GetObserverCount(), 2);
}

// --- images and pages --------------------------------------------------------------------------

TEST(PellowenDocImage, StoredAsJpegInTheTempFolderScaledIntoTheBoxWhenLarger) {
  struct Case {
    unsigned w, h;
    // A 0 means that this side is not checked exactly, only against the limit of 540.
    unsigned expectW, expectH;
  };
  // The first two fit and keep their size; small pictures are not enlarged. 541x10 is scaled by
  // 540/541, which puts the height just under 10, so rounding is left open. 200x1080 is halved to
  // a height of 540.
  const Case cases[] = {{540, 540, 540, 540}, {100, 30, 100, 30}, {541, 10, 540, 0}, {200, 1080, 0, 540}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    CPellowenDoc doc;
    image::Image picture;
    ASSERT_EQ(picture.CreateBlank(c.w, c.h), image::Ok);
    std::string path;
    ASSERT_TRUE(doc.SetQuestionImage(picture, path));
    EXPECT_EQ(fs::path(path).parent_path().string() + "/", doc.GetTempFolder());
    EXPECT_EQ(fs::path(path).filename().string().rfind("IMAGE__", 0), 0u);
    EXPECT_EQ(fs::path(path).extension(), ".jpg");
    EXPECT_TRUE(doc.IsModified());
    image::Image stored;
    // Read back from disk, so the format is taken from the stored data and not just from the
    // extension.
    ASSERT_EQ(stored.LoadFromFile(path), image::Ok);
    EXPECT_EQ(stored.SourceFormat(), image::Format::Jpeg);
    if (c.expectW) {
      EXPECT_EQ(stored.Width(), c.expectW);
    }
    if (c.expectH) {
      EXPECT_EQ(stored.Height(), c.expectH);
    }
    EXPECT_LE(stored.Width(), 540u);
    EXPECT_LE(stored.Height(), 540u);
  }
}

TEST(PellowenDocImage, FailureLeavesNoFileAndTheQuizUnchanged) {
  CPellowenDoc doc;
  // Never given any pixels, so there is nothing to store.
  image::Image empty;
  std::string path = "unchanged";
  EXPECT_FALSE(doc.SetQuestionImage(empty, path));
  EXPECT_EQ(path, "unchanged");
  EXPECT_FALSE(doc.IsModified());
  // Not even a partly written file may stay behind.
  EXPECT_TRUE(fs::is_empty(doc.GetTempFolder()));
}

TEST(PellowenDocPages, PagePathsByType) {
  CPellowenDoc doc;
  const std::string folder = doc.GetTempFolder();
  // Plain numbers are used to reach the gaps: 1 lies between valid types, 4 just past the last and
  // -1 below the first.
  const std::pair<int, std::string> cases[] = {
      {0, folder + "Quiz_Exam.htm"},    {1, ""}, {2, folder + "Quiz_Print.htm"},
      {3, folder + "Quiz_Preview.htm"}, {4, ""}, {-1, ""}};
  for (const auto& [type, path] : cases) EXPECT_EQ(doc.GetHTMLFilePath(type), path) << type;
}

TEST(PellowenDocMisc, TagsByTypeNameAndMarkingWithoutAPath) {
  // Both multiple choice kinds share one tag. The names are matched by case, so "essay" is as
  // unknown as an empty name.
  const std::pair<const char*, const char*> cases[] = {{"MultipleChoiceRandom", "<MULTI>"},
                                                       {"MultipleChoiceStatic", "<MULTI>"},
                                                       {"QuestionAndAnswer", "<QANDA>"},
                                                       {"Ordering", "<ORDER>"},
                                                       {"Matching", "<MATCH>"},
                                                       {"Essay", "<ESSAY>"},
                                                       {"essay", "<UNDEF>"},
                                                       {"", "<UNDEF>"}};
  for (const auto& [name, tag] : cases) EXPECT_EQ(CPellowenDoc::GetIFSTagFromTypeName(name), tag) << name;

  TraceCapture traces;
  CPellowenDoc doc;
  CQuizMarkResult result;
  // Answers and a result object are supplied, so the empty path is what stops the marking, and the
  // trace has to name it.
  EXPECT_FALSE(doc.MarkQuiz("", "Q1=1&", &result, nullptr));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "CPellowenDoc::MarkQuiz() - csResponsePath is empty!"));
}
