// Layout arithmetic of the question dialog, the thumbnail and the drag placeholder, without windows.
#include <gtest/gtest.h>

#include <memory>

#include "editview/DlgQuestion.h"
#include "editview/ThumbnailWnd.h"
#include "questions/Question.h"

namespace {

TEST(QuestionDialogLayout, AnswerAreaHeightByTypeBeforeAWindowExists) {
  RegisterBuiltinQuestionClasses();
  const struct {
    int type;
    int height;
  } cases[] = {{0, 221}, {1, 169}, {2, 171}, {3, 252}, {4, 245}, {5, 24}};
  for (const auto& c : cases) {
    CDlgQuestion dlg(3, nullptr);
    EXPECT_EQ(dlg.GetAnswerAreaHeight(), 0);
    std::unique_ptr<CQuestionBase> q = CreateQuestionByType(c.type);
    ASSERT_TRUE(q) << c.type;
    dlg.InitAnswerAreaHeight(q.get());
    EXPECT_EQ(dlg.GetAnswerAreaHeight(), c.height) << "type " << c.type;
    // A height once set is kept.
    std::unique_ptr<CQuestionBase> other = CreateQuestionByType((c.type + 1) % 6);
    // Type 5 wraps round to 0. The six heights all differ, so a second call that replaced the
    // first height would show.
    dlg.InitAnswerAreaHeight(other.get());
    EXPECT_EQ(dlg.GetAnswerAreaHeight(), c.height);
  }
  // A question without a type adds no answer area.
  CDlgQuestion undefined(0, nullptr);
  CQuestionUndefined q;
  undefined.InitAnswerAreaHeight(&q);
  EXPECT_EQ(undefined.GetAnswerAreaHeight(), 0);
}

TEST(QuestionDialogLayout, WindowlessDialogReportsTheDefaults) {
  CDlgQuestion dlg(7, nullptr);
  EXPECT_EQ(dlg.GetQuestionAreaHeight(), 101);
  EXPECT_EQ(dlg.GetDialogWidth(), 647);
  // Types 0 to 5 are the real ones; 6 is what a dialog reports before it has a type, in line with
  // the Undefined of its question data.
  EXPECT_EQ(dlg.GetQuestionType(), 6);
  EXPECT_EQ(dlg.GetCommittedType(), 6);
  EXPECT_FALSE(dlg.IsSelected());
  EXPECT_FALSE(dlg.HasImage());
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dlg.GetCurrentRichEditCtrl(), nullptr);
  EXPECT_EQ(dlg.GetQuestionData()->GetType(), Undefined);
}

// CopyState gives 133 for a selection in a field, 134 for the whole question and 0 for nothing to
// copy. A focused field decides alone: a caret at 2-2 gives 0 even though the question is worth
// copying.
TEST(QuestionDialogLayout, CopyStateTable) {
  const struct {
    bool nullFocus, focused;
    long start, end;
    int type;
    bool worth;
    int expected;
  } cases[] = {
      {true, true, 0, 5, 1, true, 0},      // null focus wins
      {false, true, 0, 5, 1, false, 133},  // a selection in the focused field
      {false, true, 2, 2, 1, true, 0},     // a caret is not a selection
      {false, true, 5, 2, 1, true, 0},     // start after end
      {false, true, -1, 3, 1, true, 0},    // no selection
      {false, false, 0, 0, 1, true, 134},  // the whole question
      {false, false, 0, 0, 1, false, 0},   // a blank question
      {false, false, 0, 0, 6, true, 0},    // no type: nothing to copy
      {true, false, 0, 0, 1, true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CopyState(c.nullFocus, c.focused, c.start, c.end, c.type, c.worth), c.expected)
        << c.nullFocus << c.focused << " " << c.start << "-" << c.end << " type " << c.type;
}

// The image lies inside a border of one pixel. In a box of 78 the inner side is 76, so a height of
// 40 starts at 1 + (76 - 40) / 2 = 19. The size drawn is the inner side less twice the offset,
// which is where the extra pixel of an odd difference goes.
TEST(QuestionDialogLayout, ThumbnailImageIsCentredInTheBox) {
  const struct {
    int cw, ch, sw, sh;
    wxRect expected;
  } cases[] = {
      {78, 78, 76, 76, wxRect(1, 1, 76, 76)},  // exactly the box: no offset
      {78, 78, 76, 40, wxRect(1, 19, 76, 40)}, {78, 78, 40, 76, wxRect(19, 1, 40, 76)},
      {79, 78, 76, 76, wxRect(1, 1, 77, 76)},  // odd difference: one pixel wider than the image
      {78, 79, 20, 76, wxRect(29, 1, 20, 77)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ThumbnailDrawRect(c.cw, c.ch, c.sw, c.sh), c.expected)
        << c.cw << "x" << c.ch << " " << c.sw << "x" << c.sh;
}

TEST(QuestionDialogLayout, PlaceholderMarkerPolygons) {
  // The arguments are the marker's y and the y of the end of the form. Up to 150 the top shape is
  // drawn at 150, from the end onwards the end shape at the end, and between them the gap shape,
  // which is twice as high. The rectangle in last reaches one pixel beyond the points on each
  // side.
  const CPlaceholder::Shape top = CPlaceholder::MarkerShape(150, 500);
  EXPECT_EQ(top.points, (std::vector<wxPoint>{{20, 150}, {20, 160}, {25, 155}, {657, 155}, {662, 160}, {662, 150}}));
  EXPECT_EQ(top.last, wxRect(wxPoint(19, 149), wxPoint(663, 161)));
  EXPECT_EQ(CPlaceholder::MarkerShape(-5, 500).points, top.points);

  const CPlaceholder::Shape gap = CPlaceholder::MarkerShape(151, 500);
  EXPECT_EQ(gap.points,
            (std::vector<wxPoint>{
                {20, 151}, {20, 171}, {25, 166}, {657, 166}, {662, 171}, {662, 151}, {657, 156}, {25, 156}}));
  EXPECT_EQ(gap.last, wxRect(wxPoint(19, 150), wxPoint(663, 172)));

  const CPlaceholder::Shape end = CPlaceholder::MarkerShape(500, 500);
  EXPECT_EQ(end.points, (std::vector<wxPoint>{{20, 500}, {20, 510}, {662, 510}, {662, 500}, {657, 505}, {25, 505}}));
  EXPECT_EQ(end.last, wxRect(wxPoint(19, 499), wxPoint(663, 511)));
  // A position past the end is pulled back to it: 900 becomes 640, so the rectangle starts at 639.
  EXPECT_EQ(CPlaceholder::MarkerShape(900, 640).last, wxRect(wxPoint(19, 639), wxPoint(663, 651)));

  // No gap: the gap marker far outside the view.
  const CPlaceholder::Shape none = CPlaceholder::MarkerShape(-32000, 500);
  // Unlike -5, this value is not moved to the top of the form; it keeps its own y and the eight
  // points of the gap shape.
  EXPECT_EQ(none.points.size(), 8u);
  EXPECT_EQ(none.points[0], wxPoint(20, -32000));
}

TEST(QuestionDialogLayout, PlaceholderStateWithoutAView) {
  CPlaceholder p;
  EXPECT_EQ(p.GetEndY(), 500);
  EXPECT_FALSE(p.IsDrawn());
  p.SetEndY(320);
  // Without a view the state is still updated. The y of 400 is limited to the end at 320, which
  // gives a rectangle from 319 to 331; the x of 7 has no effect.
  p.Draw(nullptr, wxPoint(7, 400));
  EXPECT_TRUE(p.IsDrawn());
  EXPECT_EQ(p.GetLastRect(), wxRect(wxPoint(19, 319), wxPoint(663, 331)));
  p.SetDrawn(false);
  EXPECT_FALSE(p.IsDrawn());
}

TEST(QuestionDialogLayout, GripperDotsFormATriangle) {
  const std::vector<wxPoint> plain = GripperDots(false);
  // The dots come row by row, 4 pixels apart, with the right angle at the upper left: the first
  // row runs from x = 37 to 65 and the last row is a single dot at y = 30.
  ASSERT_EQ(plain.size(), 36u);  // 8 + 7 + ... + 1
  EXPECT_EQ(plain.front(), wxPoint(37, 2));
  EXPECT_EQ(plain[7], wxPoint(65, 2));
  EXPECT_EQ(plain.back(), wxPoint(37, 30));
  const std::vector<wxPoint> selected = GripperDots(true);
  // These are the plain dots without the first row and the first column, so x starts at 41 and y
  // at 6.
  ASSERT_EQ(selected.size(), 21u);  // 6 + 5 + ... + 1: the frame column is left free
  EXPECT_EQ(selected.front(), wxPoint(41, 6));
  EXPECT_EQ(selected.back(), wxPoint(41, 26));
  for (const wxPoint& p : selected) EXPECT_GE(p.x, 40);
}

TEST(QuestionDialogLayout, SelectionFrameAndPackedPoints) {
  // One closed outline draws a frame 5 pixels thick: round the outside to (40, 0), in to (40, 5),
  // round the inside and back to (40, 0).
  EXPECT_EQ(SelectionFramePolygon(647, 300),
            (std::vector<wxPoint>{
                {35, 0}, {35, 300}, {647, 300}, {647, 0}, {40, 0}, {40, 5}, {642, 5}, {642, 295}, {40, 295}, {40, 0}}));
  // y goes into the upper 16 bits and x into the lower 16.
  EXPECT_EQ(PackPoint(wxPoint(40, 12)), (12L << 16) | 40L);
  // A negative x must not spill into the half that holds y, and its sign has to come back when the
  // point is unpacked.
  EXPECT_EQ(UnpackPoint(PackPoint(wxPoint(-3, 70))), wxPoint(-3, 70));
}

}  // namespace
