// The document's questions to the user (CDocumentPrompts) answered by the shell's dialogs: the error
// box, the custom message box and the Yes/No/Cancel save prompt, owned by the given window.
#pragma once

#include <string>

#include <wx/weakref.h>
#include <wx/window.h>

#include "shell/PellowenDoc.h"

namespace shell {

class CShellPrompts : public CDocumentPrompts {
 public:
  // pParent owns the boxes (the main window); it may go before this object.
  explicit CShellPrompts(wxWindow* pParent = nullptr) : m_pParent(pParent) {}
  void SetParent(wxWindow* pParent) { m_pParent = pParent; }

  void ShowErrorMessage(const std::string& csText) override;
  // kYes for the first button, kNo for the second, kCancel for Esc or the close box.
  int ShowCustomMessageBox(const std::string& csCaption, const std::string& csText, const std::string& csFirstButton,
                           const std::string& csSecondButton, int iIconId) override;
  int AskSaveChanges(const std::string& csPrompt) override;

 private:
  wxWeakRef<wxWindow> m_pParent;
};

// The save prompt for the document: -1 without a document or when it is not modified; otherwise
// PromptSaveChanges with its title ("Untitled" when it has none).
int PromptSaveChanges(const CPellowenDoc* pDoc, long nFlags, wxWindow* pParent = nullptr);

}  // namespace shell
