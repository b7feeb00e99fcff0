/*
 * Checks how a string id is resolved: the installed lookup is asked first, then the built-in
 * table, and the caller's default comes last.
 */
#include "services/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, PackTextThenBuiltinThenFallback) {
  SetStringTableLookup([](unsigned int id) -> std::optional<std::string> {
    if (id == IDS_TEACHER_DISPLAY) return std::string("Lehrer:");
    if (id == IDS_APP_TITLE) return std::string();  // present but empty in the pack
    return std::nullopt;
  });
  const std::string teacher = LoadStringWithDefault(IDS_TEACHER_DISPLAY, "x");
  // An empty text from the lookup ends the search, so the caller's default comes back here and not
  // the built-in "Lumivane(TM) Marnik".
  const std::string title = LoadStringWithDefault(IDS_APP_TITLE, "Lumivane Marnik");
  const std::string klass = LoadStringWithDefault(IDS_CLASS_DISPLAY, "x");
  const std::string unknown = LoadStringWithDefault(0xFFF0, "fallback");
  SetStringTableLookup(nullptr);
  EXPECT_EQ(teacher, "Lehrer:");
  EXPECT_EQ(title, "Lumivane Marnik");
  EXPECT_EQ(klass, "Class:");
  EXPECT_EQ(unknown, "fallback");
  EXPECT_EQ(LoadStringWithDefault(IDS_APP_TITLE, "Lumivane Marnik"), "Lumivane(TM) Marnik");
}
