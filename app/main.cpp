// The editor's entry: the application with its views. With MARNIK_QUIT_WHEN_SHOWN=1 in the
// environment the program prints "first-window-ns <CLOCK_REALTIME ns>" once its main window is on the
// screen and quits (the start-up benchmark uses it).
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <wx/app.h>

#include "editview/PellowenFormView.h"
#include "resources/MainFrameIds.h"
#include "shell/PellowenApp.h"
#include "shell/QuizHTMLPreview.h"

namespace {

bool QuitWhenShown() {
  const char* p = std::getenv("MARNIK_QUIT_WHEN_SHOWN");
  return p && std::strcmp(p, "1") == 0;
}

class CMarnikApp : public CPellowenApp {
 public:
  bool OnInit() override {
    m_pSession = std::make_unique<CEditSession>();
    SetViewFactories({m_pSession->Factory(), [](wxWindow* pParent, CPellowenDoc& doc) -> CFrameView* {
                        return new CQuizHTMLPreview(pParent, doc);
                      }});
    if (!CPellowenApp::OnInit()) return false;
    // The math palette goes and comes back with the editing view.
    if (CMainFrame* pFrame = GetMainFrame())
      pFrame->SetPaletteShow([this](bool bShow) { m_pSession->ShowMathDialogWithView(bShow); });
    if (QuitWhenShown()) Bind(wxEVT_IDLE, &CMarnikApp::OnIdleQuit, this);
    return true;
  }

 private:
  void OnIdleQuit(wxIdleEvent& event) {
    event.Skip();
    CMainFrame* pFrame = GetMainFrame();
    if (m_bDone || !pFrame) return;
    if (!pFrame->IsShownOnScreen()) {
      event.RequestMore();
      return;
    }
    m_bDone = true;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("first-window-ns %lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    std::fflush(stdout);
    pFrame->Close(true);
  }
  bool m_bDone = false;
  // The lock of the open file and the imported flag, kept across view switches.
  std::unique_ptr<CEditSession> m_pSession;
};

}  // namespace

wxIMPLEMENT_APP(CMarnikApp);
