// The formatting commands as data: the requests of the nine format commands, the colours of the
// seventeen colour commands, and the records handed to the dialogs.
#include "editview/FormatCommands.h"

#include <gtest/gtest.h>

#include <set>

using namespace fmtcmd;

TEST(FormatCommands, EachCommandMakesItsRequest) {
  struct Case {
    int id;
    unsigned long value;
    int type;
  };
  const Case cases[] = {
      {32868, 1, 1}, {32867, 4, 1}, {32866, 2, 1}, {32919, 0x10000, 1}, {32918, 0x20000, 1},
      {32878, 1, 2}, {32879, 3, 2}, {32880, 2, 2}, {32884, 1, 4},
  };
  // The equal count means a command added to the table without a case here fails the test.
  ASSERT_EQ(FormatCommands().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::optional<FormatCommand> found = FindFormatCommand(c.id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value, c.value);
    EXPECT_EQ(found->type, c.type);
  }
  EXPECT_FALSE(FindFormatCommand(32883));  // Font Color opens the menu; it formats nothing itself
  // 32868 is a format command, so the colour lookup must not find it; the two tables stay
  // separate.
  EXPECT_FALSE(FindColorCommand(32868));
}

TEST(FormatCommands, ColourTableGivesEachCommandItsColour) {
  struct Case {
    int id;
    const char* name;
    unsigned long color;
  };
  // Colours hold red in the lowest byte and blue in the third, so Red is 0x0000FF and Blue
  // 0xFF0000. These are 16 of the 17 commands; the automatic one is checked separately below.
  const Case cases[] = {
      {32893, "Black", 0x000000}, {32894, "Maroon", 0x000080},  {32895, "Green", 0x008000},
      {32896, "Olive", 0x008080}, {32897, "Navy", 0x800000},    {32898, "Purple", 0x800080},
      {32899, "Teal", 0x808000},  {32900, "Gray", 0x808080},    {32901, "Silver", 0xC0C0C0},
      {32902, "Red", 0x0000FF},   {32903, "Lime", 0x00FF00},    {32904, "Yellow", 0x00FFFF},
      {32905, "Blue", 0xFF0000},  {32906, "Fuchsia", 0xFF00FF}, {32907, "Aqua", 0xE1E100},
      {32908, "White", 0xFFFFFF},
  };
  ASSERT_EQ(ColorCommands().size(), 17u);
  std::set<int> ids;
  for (const ColorCommand& c : ColorCommands()) ids.insert(c.id);
  // 17 different ids between 32893 and 32909 fill that range exactly, since 32909 - 32893 + 1 =
  // 17, so there is neither a gap nor a duplicate.
  EXPECT_EQ(ids.size(), 17u);
  EXPECT_EQ(*ids.begin(), 32893);
  EXPECT_EQ(*ids.rbegin(), 32909);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ColorCommand> found = FindColorCommand(c.id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->color, c.color);
    EXPECT_FALSE(found->bAutomatic);
  }
  ASSERT_TRUE(FindColorCommand(32909));
  EXPECT_TRUE(FindColorCommand(32909)->bAutomatic);
  // The ids just outside either end of the range find nothing.
  EXPECT_FALSE(FindColorCommand(32892));
  EXPECT_FALSE(FindColorCommand(32910));
}

TEST(FormatCommands, ColourRecordSetsOrClearsTheAutomaticEffect) {
  RichCharFormat read;
  // The record starts with the automatic effect set, because a fixed colour left beside that
  // effect would not show.
  read.mask = CFM_BOLD | CFM_SIZE | CFM_COLOR;
  read.effects = CFE_BOLD | CFE_AUTOCOLOR;
  read.height = 240;
  read.color = 0x123456;

  // The last argument is the colour used for the automatic command; a fixed colour ignores it.
  RichCharFormat aqua = ColorRecord(read, *FindColorCommand(32907), 0x202020);
  EXPECT_EQ(aqua.color, 0xE1E100u);
  EXPECT_EQ(aqua.effects, CFE_BOLD) << "a fixed colour removes the automatic effect, keeps the rest";
  EXPECT_EQ(aqua.mask, read.mask);
  EXPECT_EQ(aqua.height, 240);

  // The colour bit is missing from this mask, so ColorRecord has to add it, or the new colour
  // would not be applied.
  read.mask = CFM_BOLD;
  read.effects = 0;
  RichCharFormat automatic = ColorRecord(read, *FindColorCommand(32909), 0x202020);
  EXPECT_EQ(automatic.color, 0x202020u);
  EXPECT_EQ(automatic.effects, CFE_AUTOCOLOR);
  EXPECT_EQ(automatic.mask, CFM_BOLD | CFM_COLOR);
}

TEST(FormatCommands, ColourRecordOfANoFieldReadCarriesOnlyTheColour) {
  RichCharFormat read;
  // This mask is a marker for "no field was read", not a set of valid members. It must be dropped,
  // leaving the colour bit alone.
  read.mask = CFM_NO_FOCUSED_FIELD;
  RichCharFormat rec = ColorRecord(read, *FindColorCommand(32902), 0);
  EXPECT_EQ(rec.mask, CFM_COLOR);
  EXPECT_EQ(rec.effects, 0u);
  EXPECT_EQ(rec.color, 0x0000FFu);
}

// With a single mask bit, applying the record changes only the face or only the size and leaves
// mixed formatting in the selection otherwise intact.
TEST(FormatCommands, FontRecordsCarryOneFieldEach) {
  RichCharFormat face = FaceRecord("Courier New");
  EXPECT_EQ(face.mask, CFM_FACE);
  EXPECT_EQ(face.face, "Courier New");
  RichCharFormat size = SizeRecord(360);
  EXPECT_EQ(size.mask, CFM_SIZE);
  EXPECT_EQ(size.height, 360);
}

TEST(FormatCommands, FontInfoOfARecord) {
  struct Case {
    unsigned long mask;
    bool bResult;
    const char* face;
    int twips;
  };
  // The mask decides, not the stored values: the record holds Tahoma and 170 in each case. An
  // unset face gives an empty name and an unset size gives -1, yet the result is still true; only
  // the missing field gives false.
  const Case cases[] = {
      {CFM_NO_FOCUSED_FIELD, false, "Invalid", -1},
      {CFM_ALL_FIELDS, true, "Tahoma", 170},
      {CFM_ALL_FIELDS & ~CFM_SIZE, true, "Tahoma", -1},  // mixed sizes: the face, no size
      {CFM_ALL_FIELDS & ~CFM_FACE, true, "", 170},       // mixed faces
      {0, true, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RichCharFormat rec;
    rec.mask = c.mask;
    rec.face = "Tahoma";
    rec.height = 170;
    // Start values that no case expects, so an output the function forgets to write is noticed.
    std::string face = "x";
    int twips = 0;
    EXPECT_EQ(FontInfoFromRecord(rec, face, twips), c.bResult);
    EXPECT_EQ(face, c.face);
    EXPECT_EQ(twips, c.twips);
  }
}
