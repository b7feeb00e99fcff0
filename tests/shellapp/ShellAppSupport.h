// Minimal window-test support for the shell: the test program's wx application is the editor's own
// CPellowenApp (started without its OnInit), events are pumped with a bound, windows are saved as PNG.
#pragma once

#include <chrono>
#include <functional>
#include <string>

class wxWindow;

namespace shellgui {
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(5));
void PumpPending();
// Saves what the screen shows of the window (or the whole screen for null) as <artifacts>/<name>.png.
std::string SaveScreenshot(wxWindow* pWindow, const std::string& csName);
}  // namespace shellgui
