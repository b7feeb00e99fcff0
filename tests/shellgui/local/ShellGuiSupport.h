// Window-test helpers of the shell dialog tests: bounded event pumping and screenshots to PNG.
#pragma once

#include <chrono>
#include <functional>
#include <string>

class wxWindow;

namespace shelltest {

// Dispatches pending GTK and wx events (queued events, idle) until condition() holds or the bound
// has passed; returns condition().
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds bound = std::chrono::milliseconds(5000));
void PumpPending();

// Saves the top-level window of w, drawn offscreen, as <artifacts>/<name>.png; the path, or empty.
std::string SaveScreenshot(wxWindow* w, const std::string& name);

}  // namespace shelltest
