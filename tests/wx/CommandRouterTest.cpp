// The command router: routing order, update rules, refusal of disabled commands, owners going away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wx/CommandRouter.h"

using wxr::CCmdUI;
using wxr::CCommandRouter;
using wxr::CommandTarget;

namespace {

// Both ids are plain keys here: the tests register them and send them back, with no menu or window
// behind them.
constexpr int kSave = 57603;
constexpr int kDelete = 32775;

TEST(CommandRouterTest, TheFirstTargetInRoutingOrderHandlesTheCommand) {
  CCommandRouter router;
  std::vector<std::string> calls;
  // Only the addresses of these ints matter: each stands for an owner, by which Unregister later
  // drops that owner's handlers.
  int app = 0, frame = 0, view = 0;
  // Registered out of order: the view still comes first, then the frame, then the application.
  router.Register(CommandTarget::App, &app, kSave, [&] { calls.push_back("app"); });
  router.Register(CommandTarget::View, &view, kSave, [&] { calls.push_back("view"); });
  router.Register(CommandTarget::Frame, &frame, kSave, [&] { calls.push_back("frame"); });
  // One Execute runs one handler. Three are registered for kSave, yet calls grows by a single
  // entry each time.
  EXPECT_TRUE(router.Execute(kSave));
  // Removing the current winner hands the same id to the next target, so the four Execute calls
  // give view, frame, app and finally false.
  router.Unregister(&view);
  EXPECT_TRUE(router.Execute(kSave));
  router.Unregister(&frame);
  EXPECT_TRUE(router.Execute(kSave));
  router.Unregister(&app);
  EXPECT_FALSE(router.Execute(kSave));
  EXPECT_EQ(calls, (std::vector<std::string>{"view", "frame", "app"}));
}

TEST(CommandRouterTest, ADisabledCommandIsRefusedWhoeverSendsIt) {
  CCommandRouter router;
  int view = 0, runs = 0;
  bool bCanDelete = false;
  router.Register(
      CommandTarget::View, &view, kDelete, [&] { ++runs; },
      [&](CCmdUI& ui) {
        // The rule reads bCanDelete by reference, so flipping the flag changes the next Query and
        // Execute without registering again.
        ui.Enable(bCanDelete);
        ui.SetCheck(bCanDelete ? 1 : 0);
      });
  EXPECT_FALSE(router.Query(kDelete).bEnabled);
  // Execute applies the rule itself; the final count of 1 shows that this refused call did not
  // reach the handler.
  EXPECT_FALSE(router.Execute(kDelete));
  bCanDelete = true;
  wxr::CommandState state = router.Query(kDelete);
  EXPECT_TRUE(state.bEnabled);
  EXPECT_EQ(state.iCheck, 1);
  EXPECT_TRUE(router.Execute(kDelete));
  EXPECT_EQ(runs, 1);
}

TEST(CommandRouterTest, StatesOfUnhandledRuleOnlyAndRulelessCommands) {
  CCommandRouter router;
  int owner = 0;
  EXPECT_FALSE(router.Query(1).bEnabled);  // nobody handles it
  router.Register(CommandTarget::Frame, &owner, 2, [] {});
  EXPECT_TRUE(router.Query(2).bEnabled);  // a handler without a rule is enabled
  // A rule without a handler still supplies the text, but the command stays unhandled and cannot
  // be executed.
  router.RegisterUpdate(CommandTarget::App, &owner, 3, [](CCmdUI& ui) { ui.SetText("Recent"); });
  wxr::CommandState state = router.Query(3);
  EXPECT_FALSE(state.bHandled);
  EXPECT_EQ(state.csText, "Recent");
  EXPECT_FALSE(router.Execute(3));
  // A rule registered at an earlier target than the handler decides the handler's state.
  router.Register(CommandTarget::App, &owner, 4, [] {});
  router.RegisterUpdate(CommandTarget::View, &owner, 4, [](CCmdUI& ui) { ui.Enable(false); });
  EXPECT_FALSE(router.Execute(4));
}

TEST(CommandRouterTest, AHandlerMayUnregisterItsOwnerWhileRunning) {
  CCommandRouter router;
  int view = 0, runs = 0;
  router.Register(CommandTarget::View, &view, kSave, [&] {
    ++runs;
    // The handler drops its own entry in the middle of its call, so the router must keep the
    // running function alive until it returns. This call still counts as handled.
    router.Unregister(&view);
  });
  EXPECT_TRUE(router.Execute(kSave));
  EXPECT_FALSE(router.Execute(kSave));
  EXPECT_EQ(runs, 1);
}

TEST(CommandRouterTest, RegisteringAgainReplacesTheOwnersHandler) {
  CCommandRouter router;
  int view = 0, which = 0;
  router.Register(CommandTarget::View, &view, kSave, [&] { which = 1; });
  router.Register(CommandTarget::View, &view, kSave, [&] { which = 2; });
  // An empty function is refused and leaves the earlier registration in place: kSave still sets
  // which to 2.
  EXPECT_FALSE(router.Register(CommandTarget::View, &view, kSave, {}));
  router.Execute(kSave);
  EXPECT_EQ(which, 2);
}

}  // namespace
