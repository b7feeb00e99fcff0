/*
 * Shows the document's questions as message boxes over a weakly held parent window, whose pointer
 * reads as null once the window is destroyed.
 */
#include "shell/ShellPrompts.h"

#include "services/StringTable.h"
#include "shell/ShellDialogs.h"

namespace shell {

void CShellPrompts::ShowErrorMessage(const std::string& csText) {
  ShowMessageBox(m_pParent.get(), csText, MB_OK | MB_ICONERROR);
}

int CShellPrompts::ShowCustomMessageBox(const std::string& csCaption, const std::string& csText,
                                        const std::string& csFirstButton, const std::string& csSecondButton,
                                        int iIconId) {
  // The shell:: qualifier reaches the free function; the bare name would find this method instead.
  return shell::ShowCustomMessageBox(m_pParent.get(), csCaption, csText, csFirstButton, csSecondButton, iIconId);
}

int CShellPrompts::AskSaveChanges(const std::string& csPrompt) {
  return ShowMessageBox(m_pParent.get(), csPrompt, MB_YESNOCANCEL | MB_ICONQUESTION);
}

int PromptSaveChanges(const CPellowenDoc* pDoc, long nFlags, wxWindow* pParent) {
  if (!pDoc || !pDoc->IsModified()) return -1;
  const std::string title =
      pDoc->GetTitle().empty() ? LoadStringWithDefault(IDS_UNTITLED, "Untitled") : pDoc->GetTitle();
  // Four arguments select another overload, so this call does not recurse.
  return PromptSaveChanges(true, title, nFlags, pParent);
}

}  // namespace shell
