// The window-free rules of the editing view: live windows, layout sums, command enable rules.
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "editview/CommandRules.h"
#include "editview/DlgAnswerBase.h"
#include "editview/LiveWindows.h"
#include "editview/ViewLayout.h"
#include "resources/ResourceRegistry.h"

namespace {

constexpr int kTitle = 151;

// The live dialogs of n dialogs for a first live index, as [from, to).
std::pair<int, int> LiveRange(int iFirst, int n) {
  int from = -1, to = -1;
  for (int i = 0; i < n; ++i) {
    if (!livewindows::OwnsWindow(i, n, {iFirst, -1, -1, false})) continue;
    if (from < 0) from = i;
    to = i + 1;
  }
  return {from, to};
}

TEST(LiveWindows, WindowForEachTopDialog) {
  struct Case {
    int n, top, from, to;
  };
  const std::vector<Case> cases = {
      {40, 0, 0, 20},   {40, 9, 0, 20},   {40, 10, 0, 20},  {40, 12, 2, 22},  {40, 20, 10, 30},
      {40, 21, 20, 40}, {40, 25, 20, 40}, {40, 39, 20, 40}, {40, 40, 20, 40}, {25, 0, 0, 20},
      {25, 9, 0, 20},   {25, 10, 5, 25},  {25, 24, 5, 25},  {25, 25, 5, 25},  {15, 0, 0, 15},
      {15, 9, 0, 15},   {15, 10, 0, 15},  {15, 14, 0, 15},  {15, 15, 0, 15},
  };
  for (const Case& c : cases) {
    const int first = livewindows::FirstLiveDialog(c.top, c.n);
    EXPECT_EQ(LiveRange(first, c.n), std::make_pair(c.from, c.to)) << c.n << " questions, top " << c.top;
  }
}

TEST(LiveWindows, ScrollPositionClassesGiveTheTopDialog) {
  // Title 151, then 40 dialogs of 101 pixels: dialog k spans [151 + 101k, 252 + 101k).
  const std::vector<int> heights(40, 101);
  struct Case {
    int pos, top;
  };
  const std::vector<Case> cases = {
      {0, 0},                     // the top of the form
      {150, 0},                   // inside the title
      {151, 0},                   // the first dialog's top edge
      {251, 0},                   // its last row
      {252, 1},                   // the next dialog's top edge
      {151 + 101 * 12 + 50, 12},  // inside a dialog
      {151 + 101 * 39, 39},       // the last dialog
      {151 + 101 * 40, 40},       // the bottom of the form: past every dialog
      {100000, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(viewlayout::TopDialogIndex(kTitle, heights, c.pos), c.top) << c.pos;
  EXPECT_EQ(viewlayout::TopDialogIndex(kTitle, {}, 500), 0);
}

TEST(LiveWindows, RebuildsOnlyWhenTheFirstIndexMoves) {
  livewindows::CLiveWindows live;
  EXPECT_FALSE(live.OnScrollPosition(0, 0, 40));     // the position of the last rebuild
  EXPECT_FALSE(live.OnScrollPosition(300, 2, 40));   // first stays 0
  EXPECT_EQ(live.GetLastScrollPos(), 0);             // remembered only at a rebuild
  EXPECT_TRUE(live.OnScrollPosition(1400, 12, 40));  // first 2
  EXPECT_EQ(live.GetFirst(), 2);
  EXPECT_EQ(live.GetLastScrollPos(), 1400);
  EXPECT_FALSE(live.OnScrollPosition(1400, 12, 40));
  EXPECT_TRUE(live.OnScrollPosition(3000, 30, 40));
  EXPECT_EQ(live.GetFirst(), 20);
  EXPECT_TRUE(live.OnScrollPosition(0, 0, 40));
  EXPECT_EQ(live.GetFirst(), 0);
  live.Reset();
  EXPECT_EQ(live.GetFirst(), 0);
  EXPECT_EQ(live.GetLastScrollPos(), 0);
}

TEST(LiveWindows, DraggedAndCurrentDialogsKeepTheirWindows) {
  const int n = 40;
  // Live window [20, 40); dialog 3 is dragged, dialog 5 current.
  const livewindows::Exceptions scroll{20, 3, 5, true};
  const livewindows::Exceptions sync{20, 3, 5, false};
  EXPECT_TRUE(livewindows::OwnsWindow(3, n, scroll));
  EXPECT_TRUE(livewindows::OwnsWindow(3, n, sync));
  EXPECT_TRUE(livewindows::OwnsWindow(5, n, scroll));  // a scroll-driven rebuild spares it
  EXPECT_FALSE(livewindows::OwnsWindow(5, n, sync));   // a synchronisation does not
  EXPECT_FALSE(livewindows::OwnsWindow(4, n, scroll));
  EXPECT_TRUE(livewindows::OwnsWindow(20, n, sync));
  EXPECT_TRUE(livewindows::OwnsWindow(39, n, sync));
  EXPECT_FALSE(livewindows::OwnsWindow(40, n, scroll));             // no such dialog
  EXPECT_FALSE(livewindows::OwnsWindow(-1, n, {0, -1, -1, true}));  // the title block is no dialog
  int owners = 0;
  for (int i = 0; i < n; ++i) owners += livewindows::OwnsWindow(i, n, scroll) ? 1 : 0;
  EXPECT_EQ(owners, 22);
}

TEST(ViewLayout, DefaultsAreTheTemplateSizes) {
  EXPECT_EQ(viewlayout::DefaultQuestionAreaHeight(), 101);
  EXPECT_EQ(viewlayout::DefaultDialogWidth(), 647);
  const int expected[] = {221, 169, 171, 252, 245, 24};
  for (int type = 0; type < 6; ++type) EXPECT_EQ(viewlayout::DefaultAnswerAreaHeight(type), expected[type]) << type;
  EXPECT_EQ(viewlayout::DefaultAnswerAreaHeight(6), 0);
  EXPECT_EQ(viewlayout::DefaultAnswerAreaHeight(-1), 0);
  EXPECT_EQ(viewlayout::DefaultDialogHeight(5), 125);
  EXPECT_EQ(viewlayout::DefaultDialogHeight(6), 101);
  // At a larger display scale the defaults grow with the templates.
  EXPECT_EQ(viewlayout::DefaultQuestionAreaHeight(2.0), 202);
  EXPECT_EQ(viewlayout::DefaultAnswerAreaHeight(3, 2.0), 504);
}

TEST(ViewLayout, AnswerHeightsFollowTheRegisteredTemplates) {
  ASSERT_TRUE(RegisterAnswerEditorResources());
  for (int type = 0; type < 6; ++type) {
    std::optional<res::DialogTemplate> t = res::LoadDialogTemplate(viewlayout::kAnswerTemplateIds[type]);
    ASSERT_TRUE(t.has_value()) << type;
    EXPECT_EQ(t->h, viewlayout::kAnswerTemplateHeights[type]) << type;
  }
  EXPECT_EQ(viewlayout::kAnswerTemplateIds[0], IDD_MULTIPLE_CHOICE_RANDOM);
  EXPECT_EQ(viewlayout::kAnswerTemplateIds[5], IDD_ESSAY);
}

TEST(ViewLayout, StackedWithoutGapsFromTheTitleHeight) {
  const std::vector<int> heights = {101, 322, 125, 353};
  const viewlayout::StackedLayout layout = viewlayout::StackDialogs(kTitle, heights);
  EXPECT_EQ(layout.tops, (std::vector<int>{151, 252, 574, 699}));
  EXPECT_EQ(layout.iTotalHeight, 151 + 101 + 322 + 125 + 353);
  EXPECT_EQ(viewlayout::StackDialogs(kTitle, {}).iTotalHeight, kTitle);
  const viewlayout::ScrollSizes s = viewlayout::ScrollSizesFor(666, layout.iTotalHeight);
  EXPECT_EQ(s.total, (viewlayout::Size{666, 1052}));
  EXPECT_EQ(s.page, (viewlayout::Size{666, 346}));
  EXPECT_EQ(s.line, (viewlayout::Size{666, 60}));
}

// The dialogs of a document: dialog i stands for question i; windowed dialogs report what they measured.
std::vector<int> Heights(const std::vector<int>& types, const std::vector<std::optional<int>>& measured) {
  std::vector<int> out;
  for (std::size_t i = 0; i < types.size(); ++i) {
    viewlayout::DialogMetrics m;
    m.iQuestionType = types[i];
    if (i < measured.size() && measured[i]) {
      m.bHasWindow = true;
      m.iMeasuredHeight = *measured[i];
    }
    out.push_back(viewlayout::DialogHeight(m));
  }
  return out;
}

TEST(ViewLayout, WindowlessDialogsTakeTheHeightOfTheQuestionTheyNowStandFor) {
  using viewlayout::DefaultDialogHeight;
  // Essay, Ordering, Matching, blank; none has a window.
  std::vector<int> types = {5, 3, 4, 6};
  auto total = [&](const std::vector<int>& t) { return viewlayout::StackDialogs(kTitle, Heights(t, {})).iTotalHeight; };
  auto sum = [&](const std::vector<int>& t) {
    int s = kTitle;
    for (int type : t) s += DefaultDialogHeight(type);
    return s;
  };
  EXPECT_EQ(total(types), sum(types));
  // Insert a blank question at 1: dialog 1 now stands for a blank, dialog 2 for the Ordering one...
  std::vector<int> inserted = {5, 6, 3, 4, 6};
  EXPECT_EQ(Heights(inserted, {})[1], DefaultDialogHeight(6));
  EXPECT_EQ(total(inserted), sum(inserted));
  // Move question 0 down (swap 0 and 1).
  std::vector<int> moved = {6, 5, 3, 4, 6};
  EXPECT_EQ(Heights(moved, {})[0], 101);
  EXPECT_EQ(Heights(moved, {})[1], 125);
  // Delete question 2: the dialogs from 2 on stand for the next questions.
  std::vector<int> deleted = {6, 5, 4, 6};
  EXPECT_EQ(Heights(deleted, {})[2], DefaultDialogHeight(4));
  EXPECT_EQ(total(deleted), sum(deleted));
  // A window's measured height counts while it exists; it equals the default, so nothing jumps when
  // the window goes.
  const std::vector<int> withWindow = Heights(deleted, {std::nullopt, DefaultDialogHeight(5)});
  EXPECT_EQ(viewlayout::StackDialogs(kTitle, withWindow).iTotalHeight, sum(deleted));
  EXPECT_EQ(Heights(deleted, {std::nullopt, 400})[1], 400);
}

// Command enable rules.
struct RuleCase {
  int n, i;
  bool deselected, image;
  // New, Delete, Up, Down, Add image, Remove image, Previous, Next
  std::string expected;
};

std::string Rules(const cmdrules::ViewCommandState& s) {
  const int ids[] = {res::ID_QUESTION_NEW,       res::ID_QUESTION_DELETE, res::ID_QUESTION_MOVE_UP,
                     res::ID_QUESTION_MOVE_DOWN, res::ID_IMAGE_ADD,       res::ID_IMAGE_REMOVE,
                     res::ID_PREVIOUS_ITEM,      res::ID_NEXT_ITEM};
  std::string out;
  for (int id : ids) out += cmdrules::IsCommandEnabled(id, s) ? '1' : '0';
  return out;
}

TEST(CommandRules, EnableRulesOfTheQuestionCommands) {
  const std::vector<RuleCase> cases = {
      // n   i   D      image  NDUDARPN
      {99, 98, false, false, "11001010"},  // 99, the blank last current: New enabled, Next not
      {99, 0, false, true, "11011111"},    // the first of 99
      {99, 50, false, false, "11111011"},  {100, 50, false, false, "01111011"},  // 100: no New
      {100, 99, false, false, "01001010"},                                       // the last of 100
      {100, 0, false, false, "01011011"},                                        // the first of 100
      {2, 0, false, false, "11001011"},  // one real and the blank: delete both, no move
      {2, 1, false, false, "11001010"},    {3, 0, false, false, "11011011"},   // first moves down only
      {3, 1, false, false, "11101011"},                                        // second moves up only
      {3, 2, false, false, "11001010"},                                        // the blank third neither way
      {1, 0, false, false, "10001010"},                                        // the blank alone: no delete
      {40, -1, false, false, "00000001"},                                      // the title block: only Next Item
      {40, 40, false, false, "00000000"},                                      // a stale index (left by a delete)
      {40, 41, false, false, "00000000"},  {40, 5, true, true, "00000000"},    // deselected: none
      {40, -1, true, false, "00000000"},   {0, -1, false, false, "00000000"},  // no dialogs yet
  };
  for (const RuleCase& c : cases)
    EXPECT_EQ(Rules({c.n, c.i, c.deselected, c.image}), c.expected) << c.n << " " << c.i << " " << c.deselected;
}

TEST(CommandRules, FieldLanguageAndFileCommandsAreAlwaysEnabled) {
  const std::vector<cmdrules::ViewCommandState> states = {
      {0, -1, true, false}, {100, 99, false, false}, {5, 2, true, true}};
  const int ids[] = {cmdrules::ID_NEXT_FIELD, cmdrules::ID_PREVIOUS_FIELD, cmdrules::ID_CHANGE_LANGUAGE,
                     res::ID_FILE_NEW,        res::ID_FILE_OPEN,           res::ID_FILE_SAVE,
                     res::ID_FILE_SAVE_AS};
  for (const auto& s : states)
    for (int id : ids) EXPECT_TRUE(cmdrules::IsCommandEnabled(id, s)) << id;
  EXPECT_FALSE(cmdrules::IsViewCommand(res::ID_FORMAT_BOLD));
  EXPECT_FALSE(cmdrules::IsCommandEnabled(res::ID_FORMAT_BOLD, states[1]));
}

TEST(CommandRules, ItemAndMoveTargets) {
  EXPECT_EQ(cmdrules::NextItemTarget({5, -1, false, false}), 0);      // title -> question 0
  EXPECT_EQ(cmdrules::PreviousItemTarget({5, 0, false, false}), -1);  // question 0 -> title
  EXPECT_EQ(cmdrules::PreviousItemTarget({5, -1, false, false}), -2);
  EXPECT_EQ(cmdrules::NextItemTarget({5, 4, false, false}), -2);
  EXPECT_EQ(cmdrules::MoveUpTarget({5, 2, false, false}), 1);
  EXPECT_EQ(cmdrules::MoveUpTarget({5, 4, false, false}), -1);
  EXPECT_EQ(cmdrules::MoveDownTarget({5, 2, false, false}), 3);
  EXPECT_EQ(cmdrules::MoveDownTarget({5, 3, false, false}), -1);
}

// A quiz as a list of blank flags, with the view's New Question applied.
void ApplyNew(std::vector<bool>& blanks, int iCurrent) {
  const cmdrules::ViewCommandState s{static_cast<int>(blanks.size()), iCurrent, false, false};
  const cmdrules::NewQuestionPlan plan = cmdrules::PlanNewQuestion(s, blanks.back());
  ASSERT_GE(plan.iFocus, 0);
  if (plan.bInsert) blanks.insert(blanks.begin() + plan.iInsertAt, true);
}

int TrailingBlanks(const std::vector<bool>& blanks) {
  int n = 0;
  for (auto it = blanks.rbegin(); it != blanks.rend() && *it; ++it) ++n;
  return n;
}

TEST(CommandRules, NewOnTheBlankLastQuestionLeavesOneTrailingBlank) {
  std::vector<bool> quiz = {false, false, true};
  ApplyNew(quiz, 2);
  EXPECT_EQ(quiz.size(), 3u);
  EXPECT_EQ(TrailingBlanks(quiz), 1);
  const cmdrules::NewQuestionPlan onLast = cmdrules::PlanNewQuestion({3, 2, false, false}, true);
  EXPECT_FALSE(onLast.bInsert);
  EXPECT_EQ(onLast.iFocus, 2);
  // Elsewhere a blank is inserted after the current question and focused.
  ApplyNew(quiz, 0);
  EXPECT_EQ(quiz, (std::vector<bool>{false, true, false, true}));
  const cmdrules::NewQuestionPlan middle = cmdrules::PlanNewQuestion({4, 1, false, false}, true);
  EXPECT_TRUE(middle.bInsert);
  EXPECT_EQ(middle.iInsertAt, 2);
  EXPECT_EQ(middle.iFocus, 2);
  // A last question with content (the blank could not be appended) gets one after it.
  const cmdrules::NewQuestionPlan realLast = cmdrules::PlanNewQuestion({4, 3, false, false}, false);
  EXPECT_TRUE(realLast.bInsert);
  EXPECT_EQ(realLast.iInsertAt, 4);
  EXPECT_FALSE(cmdrules::PlanNewQuestion({100, 3, false, false}, false).bInsert);
}

TEST(CommandRules, BlankQuestionAtTheEnd) {
  using A = cmdrules::EmptyQuestionAction;
  struct Case {
    int c, n;
    A expected;
  };
  const std::vector<Case> cases = {
      {0, 0, A::Append},
      {0, 3, A::Append},
      {100, 100, A::None},
      {120, 5, A::None},
      {5, 5, A::StoreLastThenAppend},
      {1, 1, A::StoreLastThenAppend},
      {5, 0, A::None},
      {5, 1, A::AppendUnlessBlank},
      {5, 3, A::None},
      {5, 7, A::None},
  };
  for (const Case& c : cases) EXPECT_EQ(cmdrules::PlanEmptyQuestion(c.c, c.n), c.expected) << c.c << " " << c.n;
}

TEST(CommandRules, SaveGoesToSaveAs) {
  struct Case {
    bool readOnly;
    std::string path;
    bool imported, expected;
  };
  const std::vector<Case> cases = {
      {false, "/q/quiz.vkt", false, false},   {true, "/q/quiz.vkt", false, true}, {false, "", false, true},
      {false, "/q/#1/quiz.vkt", false, true}, {false, "/q/quiz.vkt", true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cmdrules::SaveNeedsSaveAs(c.readOnly, c.path, c.imported), c.expected) << c.path;
}

}  // namespace
