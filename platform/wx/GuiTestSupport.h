// Support for window tests (GoogleTest programs registered with marnik_gui_test in
// cmake/Marnik.cmake, label `gui`, each run under its own Xvfb server in the C.UTF-8 locale).
//
// How a window test works:
// - The test program's main (tests/support/test_main.cpp, built with MARNIK_GUI_TEST) calls
//   StartGuiTestApp before the tests and StopGuiTestApp after them: a real wxApp is running, with
//   an active event loop object but no main loop of its own. Tests create windows directly.
// - Events are handled only while a test pumps them: PumpUntil(condition, bound) dispatches
//   pending X/GTK events, wx's queued events (wxQueueEvent, CallAfter) and idle processing (so
//   wxUpdateUIEvent handlers run) until the condition holds or the bound has passed, and returns
//   the condition's last value. Never sleep for a fixed time; always pump for a condition:
//       ASSERT_TRUE(marnik::gui::PumpUntil([&] { return frame->IsShownOnScreen(); }));
//   PumpPending() dispatches what is pending now and returns.
// - Keys and mouse go through wxUIActionSimulator into the focused control; first make the
//   window the X input focus with FocusForInput(window) (there is no window manager under Xvfb).
// - Every test of a window saves a screenshot: SaveScreenshot(window, "Suite_Name") writes
//   ${build}/artifacts/Suite_Name.png (MARNIK_ARTIFACT_DIR) and returns its path, empty on
//   failure. It reads what the X server shows for the window and, when that is blank (not yet
//   drawn, obscured), renders the widget offscreen instead. Look at the PNG: a test that passes
//   while the window is blank has not tested the window. IsBlankImage helps assert it is not.
// - Text crosses into wx only as wxString::FromUTF8 and leaves as utf8_str().
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/window.h>

namespace marnik::gui {

using namespace std::chrono_literals;

// The default bound of PumpUntil: long enough for a slow, busy machine.
inline constexpr std::chrono::milliseconds kDefaultPumpBound = 5000ms;

// The application object of the tests: a plain wxApp unless the test program installs its own class
// with a factory before main runs, e.g. from a static initializer:
//     const bool kApp = marnik::gui::SetGuiTestAppFactory([]() -> wxApp* { return new CMyTestApp; });
// The factory's object is owned by wx; its OnInit runs once, in StartGuiTestApp. Returns true.
using GuiTestAppFactory = wxApp* (*)();
bool SetGuiTestAppFactory(GuiTestAppFactory factory);

// Starts the wx application for the tests (false when the display cannot be opened).
bool StartGuiTestApp(int& argc, char** argv);
// Destroys the remaining top-level windows and cleans up wx.
void StopGuiTestApp();

// Dispatches pending events until condition() is true or bound has passed; returns condition().
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kDefaultPumpBound);
// Dispatches what is pending now (X events, queued wx events, one idle pass).
void PumpPending();

// Shows the top-level window of w, waits until it is drawn, raises it and gives it the X input
// focus, and moves the pointer over w; true when w is shown on screen.
bool FocusForInput(wxWindow* w);

// The window's current picture (its top-level window when whole is true, else w's own area).
wxImage CaptureWindow(wxWindow* w, bool whole = true);
// True when the image is invalid or of one colour.
bool IsBlankImage(const wxImage& image);
// Saves CaptureWindow(w) as <artifacts>/<name>.png; the path, or empty on failure.
std::string SaveScreenshot(wxWindow* w, const std::string& name);
// The folder of the screenshots (created on demand); the test main sets it from MARNIK_ARTIFACT_DIR.
void SetArtifactDir(const std::string& dir);
std::string ArtifactDir();

}  // namespace marnik::gui
