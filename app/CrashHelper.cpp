// The crash helper: started by the crash handler with the program's path and the crash file's path, it
// tells the user that the program stopped and where its crash file is.
#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string StopText(const std::string& csProgram, const std::string& csCrashFile) {
  std::string csText = "Lumivane Marnik (" + csProgram + ") stopped unexpectedly.";
  csText += csCrashFile.empty() ? "\n\nNo crash file could be written."
                                : "\n\nA crash report was written to:\n" + csCrashFile;
  return csText;
}

class CCrashHelperApp : public wxApp {
 public:
  CCrashHelperApp(std::string csText) : m_csText(std::move(csText)) {}
  bool OnInit() override {
    wxMessageDialog dlg(nullptr, wxString::FromUTF8(m_csText), wxString::FromUTF8("Lumivane Marnik"),
                        wxOK | wxICON_ERROR | wxCENTRE);
    dlg.ShowModal();
    return false;
  }

 private:
  std::string m_csText;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <program path> <crash file path>\n", argv[0]);
    return 2;
  }
  std::string csText = StopText(argv[1], argv[2]);
  std::fprintf(stderr, "%s\n", csText.c_str());
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return 0;
  wxApp::SetInstance(new CCrashHelperApp(csText));
  return wxEntry(argc, argv);
}
