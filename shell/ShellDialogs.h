// The shell's small modal dialogs: the quiz file chooser for Open and Save As, the save prompt, the
// message box built at run time with caller-given buttons, the framework-style message box, and
// the interface-language dialog. Every text comes from the string table (so from the language pack
// in use), with the fixed English text named here where the table has none.
//
// Results are the message box codes below. ShowCustomMessageBox gives 6 (IDYES) for its first
// button, 7 (IDNO) for the second and 2 (IDCANCEL) for the third button, Esc or the close box. A
// result of 2 means the user declined: a caller whose first button destroys or discards data
// ("Delete", "Continue Save, Discard Invalid Questions", "Continue Submit") must treat 2 like its
// second button (Cancel) and act only on 6. Other callers may treat 2 like the first button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxChoice;
class wxWindow;

namespace shell {

// Message box results (Windows codes).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// System icon ids of ShowCustomMessageBox.
inline constexpr int IDI_HAND = 32513;  // error
inline constexpr int IDI_QUESTION = 32514;
inline constexpr int IDI_EXCLAMATION = 32515;  // warning
inline constexpr int IDI_ASTERISK = 32516;     // information

// Message box flags of ShowMessageBox and PromptSaveChanges (Windows values).
inline constexpr long MB_OK = 0x0;
inline constexpr long MB_OKCANCEL = 0x1;
inline constexpr long MB_YESNOCANCEL = 0x3;
inline constexpr long MB_YESNO = 0x4;
inline constexpr long MB_ICONERROR = 0x10;
inline constexpr long MB_ICONQUESTION = 0x20;
inline constexpr long MB_ICONEXCLAMATION = 0x30;
inline constexpr long MB_ICONINFORMATION = 0x40;

// Help context ids of the dialogs.
inline constexpr int HELP_ID_IMPORT = 2;
inline constexpr int HELP_ID_OPEN = 3;
inline constexpr int HELP_ID_SAVE_AS = 4;
inline constexpr int HELP_ID_LANGUAGE = 158;

// Dialog template id of the language dialog (registered by RegisterShellDialogResources).
inline constexpr unsigned int IDD_LANGUAGE = 158;
inline constexpr int IDC_LANGUAGE_COMBO = 1020;

// Registers the dialog templates of this file in resources/ (the language dialog). Call once at
// start-up, before the first dialog; registering again is harmless. False when a template is refused.
bool RegisterShellDialogResources();

// The quiz file filter for a file chooser, "<name>|<pattern>" in the form wxFileDialog takes (name:
// string 151, pattern: string 148 "*.vkt"; a missing string is traced and the English text used),
// and the pattern alone. True.
bool GetQuizFileFilter(std::string& csFilter, std::string& csPattern);

// The quiz file chooser: Open (bOpen) or Save As. Loops until the user cancels or chooses a usable
// name: a path with "#" is refused with a message and the chooser runs again; ".vkt" is added when
// the file name does not end in it (any case). Save As asks before replacing an existing file (No
// runs the chooser again). On OK csPath is the full path and csFileName its file name; on Cancel
// both are left as they were. Returns IDOK or IDCANCEL.
int GetFileNameFromUser(std::string& csPath, std::string& csFileName, bool bOpen, wxWindow* pParent);

// The import file chooser (open mode, the file must exist, help id 2): the title, the OK button's
// text and the filter in the form wxFileDialog takes. On OK csPath is the chosen full path.
// Returns IDOK or IDCANCEL.
int GetImportFileFromUser(std::string& csPath, const std::string& csTitle, const std::string& csOKText,
                          const std::string& csFilter, wxWindow* pParent);

// The framework's message box: the text under the program's title, with the buttons and icon of the
// flags; returns IDOK, IDCANCEL, IDYES or IDNO (Esc and the close box give IDCANCEL, or IDNO for a
// Yes/No box, or IDOK for an OK box).
int ShowMessageBox(wxWindow* pParent, const std::string& csText, long nFlags);

// The save prompt: -1 when nothing is to be saved (bModified false); otherwise string 10034
// ("Save changes to %s?") with the document's title, shown with the flags (callers pass
// MB_YESNOCANCEL | MB_ICONQUESTION); returns the box's result.
int PromptSaveChanges(bool bModified, const std::string& csDocumentTitle, long nFlags, wxWindow* pParent = nullptr);

// The message box built at run time (see the top of this file for its results); the third button
// appears only when csThirdButton is not empty. Topmost when the parent is missing or hidden.
int ShowCustomMessageBox(wxWindow* pParent, const std::string& csCaption, const std::string& csText,
                         const std::string& csFirstButton, const std::string& csSecondButton, int iIconId);
int ShowCustomMessageBoxEx(wxWindow* pParent, const std::string& csCaption, const std::string& csText,
                           const std::string& csFirstButton, const std::string& csSecondButton,
                           const std::string& csThirdButton, int iIconId);

// The box itself, for tests: built and laid out on construction, not yet shown.
class CCustomMessageBox : public wxDialog {
 public:
  // Control ids: the buttons end the box with their id.
  static constexpr int ID_FIRST = IDYES;
  static constexpr int ID_SECOND = IDNO;
  static constexpr int ID_THIRD = IDCANCEL;
  static constexpr int ID_TEXT = 100;
  static constexpr int ID_ICON = 101;

  CCustomMessageBox(wxWindow* pParent, const std::string& csCaption, const std::string& csText,
                    const std::string& csFirstButton, const std::string& csSecondButton,
                    const std::string& csThirdButton, int iIconId);
  int ShowModal() override;

 private:
  void OnButton(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);
  void EndBox(int iResult);
};

// The platform's name of a language id: its native name ("Deutsch (Deutschland)"); for 0x080A and
// 0x0C0A its English name; without one, the names of 0x0404, 0x0411, 0x0412 and 0x0804, else the
// id as four upper-case hexadecimal digits.
void GetLanguageName(std::uint16_t wLanguage, std::string& csName);

// The interface-language dialog (template 158). The list holds English (item 1033, data 0: the
// built-in texts) and every language whose folder is in csProgramFolder; the current language
// (wCurrentLanguage, 0 for the built-in texts) is selected. OK with another language stores it as
// LanguageID for the next start and says so; a store that fails shows an error instead. The running
// program keeps its language.
class CLanguageDlg : public wxDialog {
 public:
  CLanguageDlg(wxWindow* pParent, std::uint16_t wCurrentLanguage, const std::string& csProgramFolder);

  // The settings key and value of the interface language.
  static constexpr const char* kLanguageKey = "SOFTWARE\\Corvell Technologies Inc.\\Lumivane Marnik 7.0";
  static constexpr const char* kLanguageValue = "LanguageID";

  // For tests: the list's names in their order, each with its language (item data).
  struct Entry {
    std::string csName;
    std::uint16_t wLanguage = 0;
  };
  std::vector<Entry> GetEntries() const;
  int GetSelection() const;
  void SetSelection(int iIndex);
  wxChoice* GetCombo() const { return m_cbLanguage; }

  // The OK step (also what the OK button runs).
  void OnOK();
  // Help context 158 for the main window (F1, ID_DIALOG_HELP or the dialog's help).
  void ShowHelp();

 private:
  void OnInitDialog();

  std::uint16_t m_wCurrentLanguage;
  std::string m_csProgramFolder;
  wxChoice* m_cbLanguage = nullptr;
  std::vector<std::uint16_t> m_itemLanguages;  // item data, by item index
};

}  // namespace shell
