// Drop geometry, paste rules and the clipboard forms of questions, without windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editview/ClipboardFormats.h"
#include "editview/DropGeometry.h"
#include "editview/PasteRules.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/StrUtil.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;
using dropgeom::kNoMarker;

namespace {

// Title 150 high, four dialogs (tops 150, 250, 450, 550; the last, 550..600, the trailing blank).
dropgeom::DropLayout FourDialogs(int iScrollY) {
  // The stack ends at 600: 150 for the title plus 100 + 200 + 100 + 50. The expected positions in
  // the geometry tests are worked out from these heights, so changing one means recomputing them.
  dropgeom::DropLayout layout;
  layout.iTitleHeight = 150;
  layout.heights = {100, 200, 100, 50};
  layout.iScrollY = iScrollY;
  // bLastIsBlank is left at its default. The tests rely on that default being true and clear the
  // flag themselves where the quiz should have no trailing blank.
  return layout;
}

// The number is the question's index at filling time, so a later check can tell how far a question
// has shifted.
std::string EssayText(int k) { return WrapInDefaultHeader("Essay number " + std::to_string(k)); }

// A document of n questions: n - 1 essays and a blank last one (bLastBlank), or n essays.
void FillDocument(CPellowenDoc& doc, int n, bool bLastBlank) {
  // With n = 99 and bLastBlank the essays are numbered 0 to 97 and the blank sits at index 98. The
  // numbering therefore matches the indexes until a test inserts, moves or cuts something.
  for (int k = 0; k < n; ++k) {
    if (bLastBlank && k == n - 1) {
      CQuestionBase blank;
      doc.GetQuiz()->AddQuestion(&blank);
      continue;
    }
    CQuestionEssay essay;
    essay.SetText(EssayText(k));
    doc.GetQuiz()->AddQuestion(&essay);
  }
}

// The text differs from that of the numbered essays, so TextIs can tell the pasted question from a
// shifted one. The image path is empty, which keeps image storage out of the tests that use this
// XML.
std::string PastedXML() {
  return "<Question Type=\"Essay\"><Text>" + WrapInDefaultHeader("Pasted") + "</Text><ImagePath/></Question>";
}

// Compares the whole stored rich text, header included, so a change of formatting fails as well as
// a change of words. An index that yields no question gives false instead of a crash.
bool TextIs(CPellowenDoc& doc, int index, const std::string& plain) {
  const CQuestionBase* q = doc.GetQuestion(index);
  return q != nullptr && q->GetText() == WrapInDefaultHeader(plain);
}

// A regular file directly inside the folder.
bool InFolder(const std::string& path, const std::string& folder) {
  // The regular-file test comes first, so an empty or missing path gives false before
  // fs::equivalent, which can throw on paths that do not exist. Equivalent compares the folders on
  // disk, so two spellings of one folder still match.
  return fs::is_regular_file(path) && fs::equivalent(fs::path(path).parent_path(), folder);
}

}  // namespace

TEST(DropGeometry, LimitIsTitlePlusDialogsMinusTen) {
  // 150 + 450 - 10 = 590.
  EXPECT_EQ(dropgeom::GetDropLimit(FourDialogs(0)), 590);
  // The scroll of 300 must not enter the limit, which is a logical position: only the 30 extra
  // pixels of title raise it, from 590 to 620.
  dropgeom::DropLayout tall = FourDialogs(300);
  tall.iTitleHeight = 180;
  EXPECT_EQ(dropgeom::GetDropLimit(tall), 620);
}

// A dialog owns the pixels after its top up to and including its bottom: y 150 still belongs to
// the title, 151 to 250 to dialog 0, and 251 starts dialog 1. The two functions differ outside the
// dialogs, where a drop still has an index but no question lies under the point.
TEST(DropGeometry, DropIndexAndDialogUnderPoint) {
  struct Case {
    int scroll;
    int clientY;
    int dropIndex;
    int under;
  };
  // Logical y = client y + scroll.
  const Case cases[] = {
      {0, 10, 0, -1},   {0, 150, 0, -1},  {0, 151, 0, 0},   {0, 250, 0, 0},   {0, 251, 1, 1},
      {0, 449, 1, 1},   {0, 500, 2, 2},   {0, 590, 3, 3},   {0, 700, 3, -1},  // below all: before the blank
      {120, 10, 0, -1}, {120, 31, 0, 0},  {120, 200, 1, 1}, {120, 340, 2, 2}, {120, 600, 3, -1},
      {400, 0, 1, 1},   {400, 100, 2, 2},
  };
  for (const Case& c : cases) {
    // With scroll 120, client y 31 is logical 151, the first pixel of dialog 0. With scroll 400,
    // client y 0 is logical 400, inside dialog 1 (250 to 450).
    const dropgeom::DropLayout layout = FourDialogs(c.scroll);
    EXPECT_EQ(dropgeom::DropIndex(layout, c.clientY), c.dropIndex) << "scroll " << c.scroll << " y " << c.clientY;
    EXPECT_EQ(dropgeom::QuestionUnderPoint(layout, c.clientY), c.under) << "scroll " << c.scroll << " y " << c.clientY;
  }
  // Without a trailing blank a drop below the dialogs goes after the last question, index 4, where
  // the default layout gives 3.
  dropgeom::DropLayout full = FourDialogs(0);
  full.bLastIsBlank = false;
  EXPECT_EQ(dropgeom::DropIndex(full, 700), 4);
}

// Over a dialog the marker stands 10 above its top, so dialog 2 with top 450 gives 440. Over the
// title it stands at the top of dialog 0 itself, 150. A move that would leave the order as it is
// gives kNoMarker: dropping question 2 below everything lands before the blank at index 3, which
// is where it already stands.
TEST(DropGeometry, MarkerTable) {
  struct Case {
    int scroll;
    int clientY;
    int current;
    bool copy;
    int logical;  // marker y in the form
    int client;   // where it is drawn
  };
  const Case cases[] = {
      // Over the title block: the top of dialog 0, unless question 0 is moved.
      {0, 100, 0, false, kNoMarker, kNoMarker},
      {0, 100, 0, true, 150, 150},
      {0, 100, 2, false, 150, 150},
      // Moving question 0: over itself and over dialog 1 nothing changes.
      {0, 200, 0, false, kNoMarker, kNoMarker},
      {0, 300, 0, false, kNoMarker, kNoMarker},
      {0, 500, 0, false, 440, 440},
      // A copy draws over every dialog.
      {0, 200, 0, true, 140, 140},
      {0, 300, 0, true, 240, 240},
      // Below every dialog: before the trailing blank.
      {0, 700, 0, false, 540, 540},
      {0, 700, 2, false, kNoMarker, kNoMarker},
      // The trailing blank never moves.
      {0, 200, 3, false, kNoMarker, kNoMarker},
      {0, 200, 3, true, 140, 140},
      // Scrolled by 120: the same logical places, drawn 120 higher.
      {120, 380, 0, false, 440, 320},
      {120, 80, 0, true, 140, 20},
      {120, 20, 2, false, 150, 30},
      {120, 180, 1, false, kNoMarker, kNoMarker},
  };
  for (const Case& c : cases) {
    const dropgeom::DropLayout layout = FourDialogs(c.scroll);
    // MarkerY takes a client y but answers in logical coordinates. Client 380 at scroll 120 is
    // logical 500, in dialog 2, so the marker is at 440.
    const int y = dropgeom::MarkerY(layout, c.clientY, c.current, c.copy);
    EXPECT_EQ(y, c.logical) << "scroll " << c.scroll << " y " << c.clientY << " current " << c.current << " copy "
                            << c.copy;
    // MarkerClientY takes the scroll off again, 440 - 120 = 320, but must pass kNoMarker through
    // unchanged; subtracting from it would turn "nothing to draw" into a position.
    EXPECT_EQ(dropgeom::MarkerClientY(layout, y), c.client) << "scroll " << c.scroll << " y " << c.clientY;
  }
  // A single dialog cannot be moved; a full quiz's end is below its last dialog.
  dropgeom::DropLayout one;
  one.heights = {100};
  EXPECT_EQ(dropgeom::MarkerY(one, 200, 0, false), kNoMarker);
  dropgeom::DropLayout full = FourDialogs(0);
  full.bLastIsBlank = false;
  // At the end of a full quiz there is no following dialog to stand above, so the marker takes the
  // bottom edge, 600, without the 10 pixel offset.
  EXPECT_EQ(dropgeom::MarkerY(full, 700, 0, false), 600);
}

TEST(PasteRules, EnableRules) {
  using pasterules::ClipboardCommandState;
  ClipboardCommandState s;
  s.iDialogCount = 5;
  // The current index selects which state counts: 0 to iDialogCount - 1 is a question, -1 is the
  // title.
  s.iCurrent = 2;
  EXPECT_FALSE(pasterules::CanCopy(s));
  s.iCopySelection = pasterules::kSelectionQuestion;
  EXPECT_TRUE(pasterules::CanCopy(s));
  // Copy and cut read separate selections, so setting one must leave the other command disabled.
  EXPECT_FALSE(pasterules::CanCut(s));
  s.iCutSelection = pasterules::kSelectionText;
  EXPECT_TRUE(pasterules::CanCut(s));
  // On the title the question selections set above no longer count; only bTitleHasSelection does.
  s.iCurrent = -1;
  EXPECT_FALSE(pasterules::CanCopy(s));
  s.bTitleHasSelection = true;
  EXPECT_TRUE(pasterules::CanCopy(s) && pasterules::CanCut(s));
  // With 5 dialogs, index 5 is one past the end. Both commands are off there although selections
  // for the question and the title are still set.
  s.iCurrent = 5;
  EXPECT_FALSE(pasterules::CanCopy(s) || pasterules::CanCut(s));

  struct Case {
    int n;
    int current;
    bool question, text, fieldPaste, titlePaste, lastBlank;
    bool enabled;
  };
  // A question on the clipboard needs a current question and either room below 100 or a trailing
  // blank to use up. Text needs the field that has the focus to accept it: bFieldCanPaste counts
  // for a question and bTitleCanPaste for the title, and neither stands in for the other.
  const Case cases[] = {
      {5, 2, true, false, false, false, true, true},
      {99, 2, true, false, false, false, false, true},
      {100, 2, true, false, false, false, true, true},
      {100, 2, true, false, false, false, false, false},  // full: never over a real question
      {5, -1, true, false, false, false, true, false},
      {5, 2, false, true, true, false, true, true},
      {5, 2, false, true, false, true, true, false},
      {5, -1, false, true, false, true, true, true},
      {5, 2, false, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    ClipboardCommandState p;
    p.iDialogCount = c.n;
    p.iCurrent = c.current;
    p.bQuestionOnClipboard = c.question;
    p.bTextOnClipboard = c.text;
    p.bFieldCanPaste = c.fieldPaste;
    p.bTitleCanPaste = c.titlePaste;
    p.bLastIsBlank = c.lastBlank;
    EXPECT_EQ(pasterules::CanPaste(p), c.enabled) << "n " << c.n << " i " << c.current;
  }
}

// An insert plan gives the index where the question ends up. With a trailing blank a position past
// the end is pulled back so the blank stays last: 5 questions and position 5 give 4. At 100
// questions the blank is moved instead of a question being added, and without a blank the plan is
// Refuse with index -1.
TEST(PasteRules, InsertAndMovePlans) {
  using pasterules::InsertAction;
  struct Case {
    int n, position;
    bool lastBlank;
    InsertAction action;
    int index;
  };
  const Case cases[] = {
      {5, 2, true, InsertAction::Insert, 2},         {5, 5, true, InsertAction::Insert, 4},
      {5, 5, false, InsertAction::Insert, 5},        {99, 99, true, InsertAction::Insert, 98},
      {100, 3, true, InsertAction::MoveBlank, 3},    {100, 99, true, InsertAction::MoveBlank, 99},
      {100, 100, true, InsertAction::MoveBlank, 99}, {100, 3, false, InsertAction::Refuse, -1},
      {100, 100, false, InsertAction::Refuse, -1},
  };
  for (const Case& c : cases) {
    const pasterules::InsertPlan plan = pasterules::PlanQuestionInsert(c.n, c.position, c.lastBlank);
    EXPECT_EQ(plan.action, c.action) << "n " << c.n << " p " << c.position;
    EXPECT_EQ(plan.iIndex, c.index) << "n " << c.n << " p " << c.position;
  }

  // Question 2 dropped before question 6: moved there, then index 5.
  pasterules::MovePlan move = pasterules::PlanQuestionMove(8, 2, 6, true);
  EXPECT_TRUE(move.bMove && !move.bToEnd);
  EXPECT_EQ(move.iFrom, 2);
  EXPECT_EQ(move.iTo, 6);
  EXPECT_EQ(move.iFocus, 5);
  // Dropping a question before itself or before its next neighbour leaves the order unchanged, so
  // there is nothing to move.
  EXPECT_FALSE(pasterules::PlanQuestionMove(8, 2, 2, true).bMove);
  EXPECT_FALSE(pasterules::PlanQuestionMove(8, 2, 3, true).bMove);
  EXPECT_FALSE(pasterules::PlanQuestionMove(8, 7, 2, true).bMove);  // the trailing blank
  EXPECT_EQ(pasterules::PlanQuestionMove(8, 5, 1, true).iFocus, 1);
  move = pasterules::PlanQuestionMove(8, 2, 8, true);  // below all: before the blank
  EXPECT_EQ(move.iTo, 7);
  EXPECT_EQ(move.iFocus, 6);
  // In a full quiz without a blank the question goes behind the last one. The count stays at 100,
  // so no blank may be appended.
  move = pasterules::PlanQuestionMove(100, 2, 100, false);
  EXPECT_TRUE(move.bToEnd && !move.bAppendBlank);

  using pasterules::DropEffect;
  // A move adds no question and is allowed at 100. A copy needs a free place or a trailing blank,
  // the same condition PlanQuestionInsert applies, so the cursor offers no drop that the plan
  // would refuse.
  EXPECT_EQ(pasterules::QuestionDragEffect(false, 100, false), DropEffect::Move);
  EXPECT_EQ(pasterules::QuestionDragEffect(true, 99, false), DropEffect::Copy);
  EXPECT_EQ(pasterules::QuestionDragEffect(true, 100, true), DropEffect::Copy);
  EXPECT_EQ(pasterules::QuestionDragEffect(true, 100, false), DropEffect::None);
}

TEST(PasteRules, PasteIntoNinetyNineQuestions) {
  CPellowenDoc doc;
  // 98 essays and the blank: the last count at which a paste can still add a question.
  FillDocument(doc, 99, true);
  // The return value is the index of the pasted question; -1 means nothing was pasted.
  EXPECT_EQ(pasterules::PasteQuestionXML(doc, 3, PastedXML()), 3);
  EXPECT_EQ(doc.GetQuestionCount(true), 100);
  EXPECT_TRUE(TextIs(doc, 3, "Pasted"));
  EXPECT_TRUE(TextIs(doc, 4, "Essay number 3"));
  EXPECT_TRUE(doc.GetQuestion(99)->IsBlank());
  // The quiz is now full with its blank at the end: the next paste takes the blank.
  EXPECT_EQ(pasterules::PasteQuestionXML(doc, 10, PastedXML()), 10);
  EXPECT_EQ(doc.GetQuestionCount(true), 100);
  EXPECT_TRUE(TextIs(doc, 10, "Pasted"));
  // The first paste had already moved essay 9 to index 10, and the second pushes it to 11. Essay
  // 97 goes from index 98 to 99 because the blank left the end.
  EXPECT_TRUE(TextIs(doc, 11, "Essay number 9"));
  EXPECT_TRUE(TextIs(doc, 99, "Essay number 97"));
}

TEST(PasteRules, PasteIntoHundredQuestions) {
  // The blank last question is moved to the paste position and filled.
  CPellowenDoc withBlank;
  // Essays 0 to 98 and the blank at 99. Pasting at 0 shifts the essays down by one, so essay 98
  // takes the place the blank has left.
  FillDocument(withBlank, 100, true);
  EXPECT_EQ(pasterules::PasteQuestionXML(withBlank, 0, PastedXML()), 0);
  EXPECT_TRUE(TextIs(withBlank, 0, "Pasted"));
  EXPECT_TRUE(TextIs(withBlank, 1, "Essay number 0"));
  EXPECT_TRUE(TextIs(withBlank, 99, "Essay number 98"));
  EXPECT_EQ(withBlank.GetQuestionCount(true), 100);

  // At the blank itself it stays in place.
  CPellowenDoc atEnd;
  FillDocument(atEnd, 100, true);
  // Paste position and blank coincide here, so the essays before it must keep their indexes.
  EXPECT_EQ(pasterules::PasteQuestionXML(atEnd, 99, PastedXML()), 99);
  EXPECT_TRUE(TextIs(atEnd, 99, "Pasted"));
  EXPECT_TRUE(TextIs(atEnd, 98, "Essay number 98"));

  // Without a blank every position is refused; no real question is overwritten.
  for (int position : {0, 50, 99, 100}) {
    CPellowenDoc full;
    FillDocument(full, 100, false);
    EXPECT_EQ(pasterules::PasteQuestionXML(full, position, PastedXML()), -1) << position;
    EXPECT_EQ(full.GetQuestionCount(true), 100);
    for (int k : {0, 50, 98, 99}) EXPECT_TRUE(TextIs(full, k, "Essay number " + std::to_string(k))) << k;
  }
}

// The XML has to be accepted before the quiz is changed. If the blank were moved or a question
// inserted first, a failed read would leave a gap at index 5.
TEST(PasteRules, UnreadableXMLLeavesTheQuizAsItWas) {
  const std::string bad[] = {
      "<Question Type=\"Essay\"><Text>", "<UNDEF>",
      "<!DOCTYPE Question [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Question Type=\"Essay\"><Text>&e;</Text></Question>",
      std::string(CPellowenDoc::kMaxQuestionXMLBytes + 1, ' ')};
  for (const std::string& xml : bad) {
    // Both sizes are needed because they take different ways: 99 questions would insert and 100
    // would move the blank. After a refusal essay 5 is still at index 5 and the blank is still
    // last.
    for (bool bHundred : {false, true}) {
      CPellowenDoc doc;
      FillDocument(doc, bHundred ? 100 : 99, true);
      EXPECT_EQ(pasterules::PasteQuestionXML(doc, 5, xml), -1);
      EXPECT_EQ(doc.GetQuestionCount(true), bHundred ? 100 : 99);
      EXPECT_TRUE(TextIs(doc, 5, "Essay number 5"));
      EXPECT_TRUE(doc.GetQuestion(doc.GetQuestionCount(true) - 1)->IsBlank());
    }
  }
}

TEST(PasteRules, CutOfTheLastQuestionKeepsATrailingBlank) {
  CPellowenDoc doc;
  FillDocument(doc, 3, false);
  // Cutting the last question leaves a blank in its place, so the count stays 3. Cutting question
  // 0 simply removes it: the count drops to 2 and essay 1 becomes the first. An index outside the
  // quiz returns false.
  EXPECT_TRUE(pasterules::CutQuestion(doc, 2));
  EXPECT_EQ(doc.GetQuestionCount(true), 3);
  EXPECT_TRUE(doc.GetQuestion(2)->IsBlank());
  EXPECT_TRUE(pasterules::CutQuestion(doc, 0));
  EXPECT_EQ(doc.GetQuestionCount(true), 2);
  EXPECT_TRUE(TextIs(doc, 0, "Essay number 1"));
  EXPECT_FALSE(pasterules::CutQuestion(doc, 5));
}

// An image path in pasted XML is only a hint to a file that may belong to another document. The
// paste must succeed either way; an unusable path costs the question its image but not its text.
TEST(PasteRules, PastedImagePathIsStoredAnewOrRemoved) {
  const fs::path data = fs::path(MARNIK_TEST_DATA) / "images";
  CPellowenDoc source;
  CPellowenDoc target;
  // A file of the source document's temp folder: decoded and stored anew in the target's.
  const fs::path foreign = fs::path(source.GetTempFolder()) / "IMAGE__source.png";
  fs::copy_file(data / "small.png", foreign);
  // The name ends in .png but the content is text, so this case fails only if the content is
  // looked at and not just the extension.
  const fs::path notImage = TestScratchDir() / "notes.png";
  WriteFileBytes(notImage, "just text, not a picture");
  struct Case {
    std::string path;
    bool kept;  // the question ends with an image in the target's temp folder
  };
  const Case cases[] = {{foreign.string(), true},
                        {(data / "small.jpg").string(), true},
                        {notImage.string(), false},
                        {"/dev/zero.png", false},
                        {"/etc/passwd", false},
                        {"relative/small.png", false},
                        {(data / "missing.png").string(), false}};
  for (const Case& c : cases) {
    // The XML as the source document prints a question with that image path.
    CPellowenDoc writer;
    // A fresh document for each case keeps the essay at index 0, where BuildQuestionForms looks
    // for it.
    CQuestionEssay essay;
    essay.SetText(WrapInDefaultHeader("Image"));
    essay.SetImagePath(c.path);
    writer.GetQuiz()->AddQuestion(&essay);
    clipboard::QuestionForms forms;
    ASSERT_TRUE(clipboard::BuildQuestionForms(writer, 0, forms));
    const std::string& xml = forms.csXML;
    // The target is shared by the cases. Each paste goes to index 0 and pushes the earlier ones
    // down, so question 0 is the one just pasted.
    const int index = pasterules::PasteQuestionXML(target, 0, xml);
    ASSERT_EQ(index, 0) << c.path;
    const std::string path = target.GetQuestion(0)->GetImagePath();
    if (c.kept) {
      EXPECT_TRUE(InFolder(path, target.GetTempFolder())) << c.path << " -> " << path;
      // Stored once: a second pass keeps the path.
      EXPECT_TRUE(pasterules::ReAddQuestionImage(target, 0));
      EXPECT_EQ(target.GetQuestion(0)->GetImagePath(), path);
    } else {
      EXPECT_EQ(path, "") << c.path;
    }
  }
}

TEST(PasteRules, DroppedImageFile) {
  const fs::path data = fs::path(MARNIK_TEST_DATA) / "images";
  CPellowenDoc doc;
  FillDocument(doc, 2, true);
  EXPECT_TRUE(pasterules::SetQuestionImageFromFile(doc, 0, (data / "small.gif").string()));
  const std::string stored = doc.GetQuestion(0)->GetImagePath();
  EXPECT_TRUE(InFolder(stored, doc.GetTempFolder())) << stored;
  const fs::path fake = TestScratchDir() / "fake.jpg";
  WriteFileBytes(fake, "<svg/>");
  // A wrong content, a device path, a wrong extension and a folder. A refused file must leave the
  // image that is already set, so the stored path is compared after each attempt.
  for (const std::string& bad : {fake.string(), std::string("/dev/null.jpg"), (data / "small.png").string() + ".txt",
                                 TestScratchDir().string()}) {
    EXPECT_FALSE(pasterules::SetQuestionImageFromFile(doc, 0, bad)) << bad;
    EXPECT_EQ(doc.GetQuestion(0)->GetImagePath(), stored);
  }
  EXPECT_FALSE(pasterules::SetQuestionImageFromFile(doc, 7, (data / "small.gif").string()));
}

TEST(ClipboardFormats, EightBitForms) {
  const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xCE\xB1 ok";  // café € α ok
  // é has an eight-bit form and stays. The euro sign and α are dropped without a substitute, which
  // leaves the three spaces that stood around them.
  EXPECT_EQ(clipboard::RemoveUnconvertibleChars(text), "caf\xC3\xA9   ok");
  EXPECT_EQ(clipboard::ToEightBit(text), "caf\xE9   ok");
  EXPECT_EQ(clipboard::EightBitToUTF8("caf\xE9"), "caf\xC3\xA9");
  // The literal is split because a hex escape takes as many hex digits as follow, and the b would
  // be read as part of it. The lone byte FF is not valid UTF-8 and is dropped.
  EXPECT_EQ(clipboard::RemoveUnconvertibleChars("a\xFF"
                                                "b"),
            "ab");
}

TEST(ClipboardFormats, DragText) {
  // The prefix marks plain drag text as a question. Empty XML is replaced by <UNDEF>, which
  // PasteQuestionXML refuses.
  EXPECT_EQ(clipboard::MakeQuestionDragText("<Question/>"), "Ver6.0<Question/>");
  EXPECT_EQ(clipboard::MakeQuestionDragText(""), "Ver6.0<UNDEF>");
  // The result is the length of the prefix, so it serves both as a yes or no and as the offset
  // where the XML starts.
  EXPECT_EQ(clipboard::IsQuestionDrag("Ver6.0<Q/>"), 6);
  EXPECT_EQ(clipboard::IsQuestionDrag("Ver6.0"), 6);
  EXPECT_EQ(clipboard::IsQuestionDrag("Ver6."), 0);
  EXPECT_EQ(clipboard::IsQuestionDrag("/tmp/vkt1/IMAGE__1.jpg"), 0);
  // The explicit length 11 keeps the closing zero byte in the string: 6 for the prefix, 4 for the
  // XML and 1 for the zero, which must not end up in the XML.
  EXPECT_EQ(clipboard::QuestionXMLFromDragText(std::string("Ver6.0<Q/>\0", 11)), "<Q/>");
  EXPECT_EQ(clipboard::QuestionXMLFromDragText("/tmp/a.jpg"), "");
}

TEST(ClipboardFormats, TaggedQuestionTest) {
  struct Case {
    std::string text;
    bool tagged;
  };
  // A question needs <Q> with a type tag after it; <MULTI> before <Q> does not count, and neither
  // do answers alone.
  const Case cases[] = {
      {"<Q> What is 2+2?\r\n<QANDA>\r\n<A> 4\r\n", true},
      {"intro <Q> Pick one <MULTI> <A> x <C> y", true},
      {"<Q> no type tag here <A> x", false},
      {"<MULTI> before <Q> only", false},
      {"nothing at all", false},
      {WrapInDefaultHeader("<Q> Put in order <ORDER> <A> one"), true},
      // Foreign RTF: escaped tag characters are found once the RTF is rewritten in the program's form.
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\pard \\'3cQ\\'3e Match \\u60?MATCH\\u62?\\par}", true},
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\pard <\\b Q\\b0 > split tag <MATCH>\\par}", false},
  };
  for (const Case& c : cases) {
    std::string normal;
    ASSERT_TRUE(clipboard::NormaliseForeignText(c.text, normal)) << c.text;
    EXPECT_EQ(clipboard::HasTaggedQuestion(normal), c.tagged) << c.text;
    // IsQuestionContent gets the raw text and must reach the same verdict as the two separate
    // steps above.
    clipboard::ClipboardContent content;
    content.text = c.text;
    EXPECT_EQ(clipboard::IsQuestionContent(content), c.tagged) << c.text;
  }
  std::string normal;
  // One byte over the limit is refused outright, not shortened.
  EXPECT_FALSE(clipboard::NormaliseForeignText(std::string(clipboard::kMaxPastedBytes + 1, 'a'), normal));
  clipboard::ClipboardContent content;
  // The program's own question form is enough by itself, without any text to search for tags.
  content.question = "<Question/>";
  EXPECT_TRUE(clipboard::IsQuestionContent(content));
}

TEST(ClipboardFormats, FormsOfAQuestionAndBack) {
  CPellowenDoc doc;
  CQuestionMultipleChoiceStatic q;
  q.SetText(WrapInDefaultHeader("Which is \xCE\xB1 a Greek letter, caf\xC3\xA9?"));
  q.SetAnswer1(WrapInDefaultHeader("Alpha"));
  q.SetAnswer2(WrapInDefaultHeader("Beta"));
  q.SetCorrectAnswer(1);
  doc.GetQuiz()->AddQuestion(&q);
  clipboard::QuestionForms forms;
  ASSERT_TRUE(clipboard::BuildQuestionForms(doc, 0, forms));
  EXPECT_NE(forms.csXML.find("Type=\"MultipleChoiceStatic\""), std::string::npos);
  EXPECT_NE(forms.csText.find("<MULTI>"), std::string::npos) << forms.csText;
  EXPECT_NE(forms.csText.find("caf\xC3\xA9"), std::string::npos) << forms.csText;
  EXPECT_EQ(forms.csText.find("\xCE\xB1"), std::string::npos) << forms.csText;  // α has no 8-bit form
  // rfind with position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(forms.csRTF.rfind("{\\rtf1", 0), 0u);
  EXPECT_FALSE(clipboard::BuildQuestionForms(doc, 3, forms));

  // Each form read back alone gives a Multiple Choice question.
  ASSERT_TRUE(clipboard::BuildQuestionForms(doc, 0, forms));
  for (int form = 0; form < 3; ++form) {
    // Only one form is filled per pass, so a form that cannot be read is not hidden by another.
    // The RTF gets a closing zero byte, which the reader has to tolerate.
    clipboard::ClipboardContent content;
    if (form == 0) content.question = forms.csXML;
    if (form == 1) content.rtf = forms.csRTF + std::string(1, '\0');
    if (form == 2) content.text = forms.csText;
    const std::string xml = clipboard::QuestionXMLFromContent(doc, content);
    // Only the start of the type name is compared, so another type whose name begins with
    // MultipleChoice passes too.
    EXPECT_EQ(CPellowenDoc::GetTypeNameFromXML(xml).rfind("MultipleChoice", 0), 0u) << form << ": " << xml;
  }
  clipboard::ClipboardContent none;
  none.text = "no question";
  EXPECT_EQ(clipboard::QuestionXMLFromContent(doc, none), "");
}

TEST(ClipboardFormats, FirstFileOfAUriList) {
  struct Case {
    std::string list;
    std::string path;
  };
  const std::string longName(600, 'x');
  // The first entry that is not a comment decides. A web address there gives an empty path even
  // though a file follows. An empty host or localhost counts as local, %20 is decoded, and an
  // encoded zero byte makes the entry unusable.
  const Case cases[] = {
      {"file:///home/t/Pictures/cat.png\r\nfile:///home/t/b.png\r\n", "/home/t/Pictures/cat.png"},
      {"# comment\r\nfile://localhost/tmp/a%20b.jpg\r\n", "/tmp/a b.jpg"},
      {"file:///tmp/" + longName + ".png", "/tmp/" + longName + ".png"},  // no length cut
      {"http://example.org/cat.png\r\nfile:///tmp/a.png", ""},
      {"file://otherhost/tmp/a.png", ""},
      {"file:///tmp/a%00.png", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(clipboard::FirstFileFromUriList(c.list), c.path) << c.list;
  // Case is ignored in the extension. The dot in /tmp.d belongs to the folder and is no extension,
  // and a relative path is refused even with a good one.
  EXPECT_TRUE(clipboard::LooksLikeImageFile("/tmp/a.JPG"));
  EXPECT_FALSE(clipboard::LooksLikeImageFile("/tmp/a.svg"));
  EXPECT_FALSE(clipboard::LooksLikeImageFile("/tmp.d/a"));
  EXPECT_FALSE(clipboard::LooksLikeImageFile("a.png"));
}
