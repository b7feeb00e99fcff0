/*
 * Registers accelerator, toolbar, dialog and menu tables and reads them back by id, covering equal
 * round trips, refused clashes and unknown ids. Nothing here unregisters a table, so the tests
 * keep to separate ids: 200, 300 and 4242.
 */
#include "resources/ResourceRegistry.h"

#include <gtest/gtest.h>

#include "services/Trace.h"
#include "support/TraceCapture.h"

using namespace res;

TEST(ResourceRegistry, TablesComeBackByIdInTheirOwnIdSpaces) {
  // All four tables use id 200 on purpose: a single id space for all kinds would refuse the later
  // registrations.
  const AccelTable accel{200, {{FVIRTKEY | FCONTROL, 'N', 57600}, {FVIRTKEY, VK_F1, 57670}}};
  const ToolbarTable toolbar{200, 16, 15, "toolbar.png", {57600, 57601, 0, 57603}};
  DialogTemplate dlg;
  dlg.id = 200;
  dlg.caption = "Language";
  dlg.controls = {{1000, "COMBOBOX", "", 7, 7, 120, 60, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 0}};
  const MenuTable menu{200, {MenuItem::Popup("&Help", {MenuItem::Command(57664, "&About...")})}};
  ASSERT_TRUE(RegisterAccelerators(accel));
  ASSERT_TRUE(RegisterToolbar(toolbar));
  ASSERT_TRUE(RegisterDialog(dlg));
  ASSERT_TRUE(RegisterMenu(menu));

  EXPECT_EQ(LoadAcceleratorTable(200), accel);
  EXPECT_EQ(LoadToolbarTable(200), toolbar);
  EXPECT_EQ(LoadDialogTemplate(200), dlg);
  EXPECT_EQ(LoadMenuTable(200), menu);
  // The test never sets a font, so "Tahoma" and 8 are the defaults of DialogTemplate surviving the
  // round trip.
  EXPECT_EQ(LoadDialogTemplate(200)->fontName, "Tahoma");
  EXPECT_EQ(LoadDialogTemplate(200)->fontSize, 8);

  // A copy: changing it leaves the registered table alone.
  auto copy = LoadMenuTable(200);
  copy->items.clear();
  EXPECT_EQ(LoadMenuTable(200), menu);
}

TEST(ResourceRegistry, ClashingIdsAreRefused) {
  const MenuTable menu{300, {MenuItem::Command(1, "One")}};
  ASSERT_TRUE(RegisterMenu(menu));
  EXPECT_TRUE(RegisterMenu(menu));  // the same table again
  // The capture has to exist before the refused call, whose error trace it is asked for.
  TraceCapture traces;
  EXPECT_FALSE(RegisterMenu({300, {MenuItem::Command(1, "Other")}}));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "A different menu table has id 300"));
  // The refused table must not have replaced the first one.
  EXPECT_EQ(LoadMenuTable(300), menu);
}

TEST(ResourceRegistry, UnknownIdsGiveNothing) {
  TraceCapture traces;
  EXPECT_FALSE(LoadMenuTable(4242));
  EXPECT_FALSE(LoadDialogTemplate(4242));
  EXPECT_FALSE(LoadAcceleratorTable(4242));
  EXPECT_FALSE(LoadToolbarTable(4242));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "No dialog table with id 4242"));
}
