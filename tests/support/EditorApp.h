// Window tests run inside the editor's application and main frame: the application class installed
// as the wx application (its start-up left to the test), and a help launcher that opens nothing.
#pragma once

#include <string>

#include <wx/app.h>

#include "platform/wx/GuiTestSupport.h"
#include "shell/PellowenApp.h"

class CTestApp : public CPellowenApp {
 public:
  bool OnInit() override { return true; }
};
inline const bool kTestApp = marnik::gui::SetGuiTestAppFactory([]() -> wxApp* { return new CTestApp; });
inline CPellowenApp& App() { return *static_cast<CPellowenApp*>(wxTheApp); }

struct NoHelp : CHelpLauncher {
  int LaunchHelp(const std::string&, const std::string&, unsigned long, int) override { return 1; }
};
