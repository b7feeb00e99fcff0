/*
 * Checks the question context menu from registration to loading: the resources are registered
 * first, then the loaded items are compared by position with a fixed list of command ids.
 */
#include "resources/QuestionMenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "resources/ResourceRegistry.h"

using namespace res;

TEST(QuestionMenu, PopupZeroHoldsTheCommandsInMenuOrderWithThreeSeparators) {
  ASSERT_TRUE(RegisterQuestionMenuResources());
  // A repeated registration must succeed too, because the registry accepts an identical table
  // under an id already taken.
  EXPECT_TRUE(RegisterQuestionMenuResources());
  EXPECT_EQ(LoadMenuTable(IDR_QUESTION_MENU), GetQuestionMenu());
  const std::vector<MenuItem> items = LoadQuestionMenuItems();
  // 0 stands for a separator.
  const std::vector<unsigned> expected = {57635, 57634, 57637, 0,     32771, 32775, 0,
                                          32789, 32790, 0,     32785, 32783, 32776, 32777};
  // A size mismatch ends the test here, since the loop and the indexes 0 and 13 below read by
  // position.
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].separator, expected[i] == 0);
    EXPECT_FALSE(items[i].isPopup);
    EXPECT_EQ(items[i].id, expected[i]);
    if (expected[i] != 0) {
      EXPECT_FALSE(items[i].text.empty());
      EXPECT_EQ(items[i].text.find('\t'), std::string::npos) << "no shortcut text in a context menu";
    }
  }
  EXPECT_EQ(items[0].text, "Cu&t");
  EXPECT_EQ(items[13].text, "Move Question D&own");
}
