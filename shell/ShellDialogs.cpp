/*
 * Runs the quiz and import file choosers, the plain and custom message boxes and the language
 * choice. Texts come largely from the string table with English fallbacks, and the answers of the
 * choosers and plain boxes are turned into codes such as IDOK and IDCANCEL. Rules that need no
 * window come from ShellDialogLayout: file names, the custom box's geometry and the language ids
 * are computed there and applied here. The chooser's help id passes through a global, and the
 * language dialog keeps a list of ids parallel to its combo box, so a change to either has to keep
 * both sides in step.
 */
#include "shell/ShellDialogs.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include <fmt/printf.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/menuitem.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/uilocale.h>

#include "platform/wx/DialogBuilder.h"
#include "platform/wx/DialogUnits.h"
#include "platform/wx/Events.h"
#include "resources/ResourceRegistry.h"
#include "services/RegistryHelper.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/ShellDialogLayout.h"

namespace shell {

namespace {

constexpr unsigned int kIdsSaveChanges = 10034;  // "Save changes to %s?"

// Strings are held as UTF-8 in std::string and converted at the edge to wxWidgets; bytes that are
// not valid UTF-8 come out of FromUTF8 as an empty string.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

int Scaled(int px, double scale) { return static_cast<int>(std::lround(px * scale)); }

// A string's text, or the fallback with a trace when the table has none.
std::string LoadStringTraced(unsigned int id, const char* pszName, const char* pszFallback) {
  std::string text;
  // Loaded with an empty default so that a missing string can be told from a real one and traced;
  // pszName serves the trace alone.
  LoadStringWithDefault(text, id, "");
  if (text.empty()) {
    TRACE(TRACE_ERROR, "GetFileNameFromUser() --- Could not load the string %s \n", pszName);
    text = pszFallback;
  }
  return text;
}

// Formats a string-table text with one "%s"; the fallback form when the text cannot be formatted.
std::string FormatOne(const std::string& csFormat, const std::string& csArg, const std::string& csFallback) {
  try {
    // The format comes from the string table, so a bad placeholder in it can make sprintf throw.
    // An exception from the fallback would not be caught here, so that text has to be well formed.
    return fmt::sprintf(csFormat, csArg);
  } catch (const std::exception&) {
    return fmt::sprintf(csFallback, csArg);
  }
}

// Posts a help context id to the main window (it opens the help page).
void PostHelpContext(int iHelpId) {
  wxWindow* pMain = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!pMain) {
    TRACE(TRACE_WARNING, "PostHelpContext() - no main window for help context %d \n", iHelpId);
    return;
  }
  wxr::PostEditorEvent(pMain, wxr::EVT_SHOW_HELP_CONTEXT, iHelpId);
}

// The Help button under the file chooser.
class CFileDialogHelpPanel : public wxPanel {
 public:
  CFileDialogHelpPanel(wxWindow* pParent, int iHelpId) : wxPanel(pParent) {
    auto* pButton = new wxButton(this, wxID_HELP, wxGetStockLabel(wxID_HELP));
    auto* pSizer = new wxBoxSizer(wxHORIZONTAL);
    pSizer->Add(pButton, 0, wxALL, 2);
    SetSizerAndFit(pSizer);
    // The id is copied into the handler, so a later change of g_iFileDialogHelpId does not reach
    // this button.
    pButton->Bind(wxEVT_BUTTON, [iHelpId](wxCommandEvent&) { PostHelpContext(iHelpId); });
  }
};

// The help id of the file chooser being built (read by the extra-control creator).
int g_iFileDialogHelpId = 0;

// wxWidgets takes a plain function here, with no room for an id, which is why the id travels
// through the global.
wxWindow* CreateFileDialogHelp(wxWindow* pParent) { return new CFileDialogHelpPanel(pParent, g_iFileDialogHelpId); }

// The quiz file chooser: the title, the OK button's text and, with a help id, a Help button.
class CCustomFileDlg : public wxFileDialog {
 public:
  // The save style leaves out wxFD_OVERWRITE_PROMPT, because GetFileNameFromUser asks about the
  // final name itself.
  CCustomFileDlg(const std::string& csTitle, const std::string& csOKText, bool bOpen, const std::string& csFilter,
                 wxWindow* pParent, int nHelpID)
      : wxFileDialog(pParent, W(csTitle), wxString(), wxString(), W(csFilter),
                     bOpen ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : wxFD_SAVE),
        m_csOKText(csOKText),
        m_nHelpID(nHelpID) {
    if (m_nHelpID != 0) {
      g_iFileDialogHelpId = m_nHelpID;
      SetExtraControlCreator(&CreateFileDialogHelp);
    }
  }

  int ShowModal() override {
    OnInitDone();
    return wxFileDialog::ShowModal();
  }

  // The chosen path: the chooser's own once it was on screen; a chooser answered without being
  // shown (by a test's modal hook) gives the path set on it.
  bool Show(bool bShow = true) override {
    // Stays true after the chooser is hidden again, so GetChosenPath can still be asked once
    // ShowModal has returned.
    if (bShow) m_bShown = true;
    return wxFileDialog::Show(bShow);
  }
  void SetPath(const wxString& path) override {
    m_setPath = path;
    wxFileDialog::SetPath(path);
  }
  wxString GetChosenPath() const { return m_bShown ? GetPath() : m_setPath; }

 private:
  // The OK button shows the caller's text.
  void OnInitDone() {
    GtkWidget* pWidget = GetHandle();
    if (!pWidget || !GTK_IS_DIALOG(pWidget)) return;
    GtkWidget* pOK = gtk_dialog_get_widget_for_response(GTK_DIALOG(pWidget), GTK_RESPONSE_ACCEPT);
    if (pOK && GTK_IS_BUTTON(pOK)) {
      // With underlines off, a "_" in the caller's text is shown as it stands rather than taken as
      // a mnemonic mark.
      gtk_button_set_use_underline(GTK_BUTTON(pOK), FALSE);
      gtk_button_set_label(GTK_BUTTON(pOK), m_csOKText.c_str());
    }
  }

  std::string m_csOKText;
  int m_nHelpID;
  wxString m_setPath;
  bool m_bShown = false;
};

wxArtID IconArt(int iIconId) {
  switch (iIconId) {
    case IDI_HAND: return wxART_ERROR;
    case IDI_QUESTION: return wxART_QUESTION;
    case IDI_EXCLAMATION: return wxART_WARNING;
    default: return wxART_INFORMATION;
  }
}

int FromWxResult(int iWx) {
  switch (iWx) {
    case wxID_OK: return IDOK;
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    // Closing the box or an unknown code counts as a cancel, which ShowMessageBox maps further for
    // boxes without a Cancel button.
    default: return IDCANCEL;
  }
}

// Language ids and the locale names the platform knows them by.
struct LanguageTag {
  std::uint16_t id;
  const char* tag;
};
constexpr LanguageTag kLanguageTags[] = {
    {0x0401, "ar_SA"}, {0x0402, "bg_BG"}, {0x0403, "ca_ES"}, {0x0404, "zh_TW"}, {0x0405, "cs_CZ"}, {0x0406, "da_DK"},
    {0x0407, "de_DE"}, {0x0408, "el_GR"}, {0x0409, "en_US"}, {0x040A, "es_ES"}, {0x040B, "fi_FI"}, {0x040C, "fr_FR"},
    {0x040D, "he_IL"}, {0x040E, "hu_HU"}, {0x040F, "is_IS"}, {0x0410, "it_IT"}, {0x0411, "ja_JP"}, {0x0412, "ko_KR"},
    {0x0413, "nl_NL"}, {0x0414, "nb_NO"}, {0x0415, "pl_PL"}, {0x0416, "pt_BR"}, {0x0418, "ro_RO"}, {0x0419, "ru_RU"},
    {0x041A, "hr_HR"}, {0x041B, "sk_SK"}, {0x041D, "sv_SE"}, {0x041E, "th_TH"}, {0x041F, "tr_TR"}, {0x0421, "id_ID"},
    {0x0422, "uk_UA"}, {0x0424, "sl_SI"}, {0x0425, "et_EE"}, {0x0426, "lv_LV"}, {0x0427, "lt_LT"}, {0x042A, "vi_VN"},
    {0x0804, "zh_CN"}, {0x0807, "de_CH"}, {0x0809, "en_GB"}, {0x080A, "es_MX"}, {0x080C, "fr_BE"}, {0x0813, "nl_BE"},
    {0x0816, "pt_PT"}, {0x0C07, "de_AT"}, {0x0C09, "en_AU"}, {0x0C0A, "es_ES"}, {0x0C0C, "fr_CA"}, {0x1009, "en_CA"},
    {0x100C, "fr_CH"}, {0x1409, "en_NZ"},
};

// The language dialog's template (dialog units).
res::DialogTemplate LanguageTemplate() {
  using namespace res;
  DialogTemplate t;
  t.id = IDD_LANGUAGE;
  t.caption = "Lumivane(TM) Language";
  t.x = 0;
  t.y = 0;
  t.w = 214;
  t.h = 86;
  t.controls = {
      {IDC_STATIC, "STATIC",
       "Lumivane(TM) software is available in several languages.  Select a language from the list.", 7, 7, 200, 20,
       WS_CHILD | WS_VISIBLE | SS_LEFT},
      {IDC_STATIC, "STATIC", "Language:", 7, 37, 40, 8, WS_CHILD | WS_VISIBLE | SS_LEFT},
      {IDC_LANGUAGE_COMBO, "COMBOBOX", "", 49, 34, 158, 80,
       WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT},
      {IDOK, "BUTTON", "OK", 103, 64, 50, 15, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
      {IDCANCEL, "BUTTON", "Cancel", 157, 64, 50, 15, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
  };
  return t;
}

}  // namespace

// The language dialog calls this itself when its template lookup fails, so an earlier call is not
// required.
bool RegisterShellDialogResources() { return res::RegisterDialog(LanguageTemplate()); }

// --- file chooser ---

bool GetQuizFileFilter(std::string& csFilter, std::string& csPattern) {
  const std::string name = LoadStringTraced(IDS_QUIZ_FILES, "IDS_QUIZ_FILES", "Lumivane Quiz Files (*.vkt)");
  csPattern = LoadStringTraced(IDS_IMPORT_FILE_DLG_EXT, "IDS_IMPORT_FILE_DLG_EXT", "*.vkt");
  // The wxWidgets wildcard form, description and pattern with a bar between: "Lumivane Quiz Files
  // (*.vkt)|*.vkt" with the fallbacks.
  csFilter = name + "|" + csPattern;
  return true;
}

// Runs a fresh chooser until a name passes or the user cancels. csPath and csFileName are written
// just before the loop is left with an accepted name, so after a cancel they still hold the
// caller's values.
int GetFileNameFromUser(std::string& csPath, std::string& csFileName, bool bOpen, wxWindow* pParent) {
  TRACE(TRACE_INFO, "GetFileNameFromUser() - %s \n", bOpen ? "open" : "save as");
  std::string filter, pattern;
  GetQuizFileFilter(filter, pattern);
  const std::string title =
      bOpen ? LoadStringWithDefault(IDS_OPEN, "Open") : LoadStringWithDefault(IDS_SAVE_AS, "Save As");
  const std::string okText = bOpen ? LoadStringWithDefault(IDS_OPEN, "Open") : LoadStringWithDefault(IDS_SAVE, "Save");
  const int helpId = bOpen ? HELP_ID_OPEN : HELP_ID_SAVE_AS;
  // Drops the star: "*.vkt" gives ".vkt". A pattern of one character or none falls back to that
  // same extension.
  const std::string extension = pattern.size() > 1 ? pattern.substr(1) : std::string(".vkt");

  int result = IDCANCEL;
  for (;;) {
    CCustomFileDlg dlg(title, okText, bOpen, filter, pParent, helpId);
    result = dlg.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
    if (result != IDOK) break;
    const QuizFileChoice choice = ApplyQuizFileRules(U(dlg.GetChosenPath()), extension);
    if (choice.bRefused) {
      ShowMessageBox(pParent,
                     LoadStringWithDefault(IDS_QUIZ_FILENAME_HASH,
                                           "Quiz filename cannot contain the \"#\" character. Remove the "
                                           "character from the file name and try again."),
                     MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    // Save As over an existing file asks first (the extension may have been added after the chooser).
    std::error_code ec;
    // With an error code, exists reports a failed lookup as false, so no exception leaves the loop
    // and the question is skipped.
    if (!bOpen && std::filesystem::exists(std::filesystem::u8path(choice.csPath), ec)) {
      const std::string prompt =
          FormatOne(LoadStringWithDefault(IDS_FILE_REPLACE_PROMPT, "%s already exists.\nDo you want to replace it?"),
                    choice.csFileName, "%s already exists.\nDo you want to replace it?");
      // An answer other than Yes opens a new chooser, which starts without the name just typed.
      if (ShowMessageBox(pParent, prompt, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) continue;
    }
    csPath = choice.csPath;
    csFileName = choice.csFileName;
    break;
  }
  return result;
}

int GetImportFileFromUser(std::string& csPath, const std::string& csTitle, const std::string& csOKText,
                          const std::string& csFilter, wxWindow* pParent) {
  // One pass and no further rules: the path comes back as chosen, with no extension added and no
  // test for "#". csPath is left alone on a cancel.
  TRACE(TRACE_INFO, "GetImportFileFromUser() - %s \n", csTitle);
  CCustomFileDlg dlg(csTitle, csOKText, true, csFilter, pParent, HELP_ID_IMPORT);
  if (dlg.ShowModal() != wxID_OK) return IDCANCEL;
  csPath = U(dlg.GetChosenPath());
  return IDOK;
}

// --- message boxes ---

int ShowMessageBox(wxWindow* pParent, const std::string& csText, long nFlags) {
  long style = 0;
  // The low four bits of nFlags hold the button set and the next four the icon. An unknown button
  // set gives a plain OK box, and an unknown icon adds no icon style.
  switch (nFlags & 0xF) {
    case MB_OKCANCEL: style = wxOK | wxCANCEL; break;
    case MB_YESNOCANCEL: style = wxYES_NO | wxCANCEL; break;
    case MB_YESNO: style = wxYES_NO; break;
    default: style = wxOK; break;
  }
  switch (nFlags & 0xF0) {
    case MB_ICONERROR: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: style |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
  }
  wxMessageDialog dlg(pParent, W(csText), W(LoadStringWithDefault(IDS_APP_TITLE, "Lumivane(TM) Marnik")), style);
  const int result = FromWxResult(dlg.ShowModal());
  // Esc on a box without Cancel: No for Yes/No, OK for OK.
  if (result == IDCANCEL && (nFlags & 0xF) == MB_YESNO) return IDNO;
  if (result == IDCANCEL && (nFlags & 0xF) == MB_OK) return IDOK;
  return result;
}

int PromptSaveChanges(bool bModified, const std::string& csDocumentTitle, long nFlags, wxWindow* pParent) {
  // Here -1 means that no question was needed; it matches none of the codes a box returns.
  if (!bModified) return -1;
  const std::string prompt =
      FormatOne(LoadStringWithDefault(kIdsSaveChanges, "Save changes to %s?"), csDocumentTitle, "Save changes to %s?");
  return ShowMessageBox(pParent, prompt, nFlags);
}

int ShowCustomMessageBox(wxWindow* pParent, const std::string& csCaption, const std::string& csText,
                         const std::string& csFirstButton, const std::string& csSecondButton, int iIconId) {
  // The empty third label means that no third button is created.
  return ShowCustomMessageBoxEx(pParent, csCaption, csText, csFirstButton, csSecondButton, std::string(), iIconId);
}

int ShowCustomMessageBoxEx(wxWindow* pParent, const std::string& csCaption, const std::string& csText,
                           const std::string& csFirstButton, const std::string& csSecondButton,
                           const std::string& csThirdButton, int iIconId) {
  CCustomMessageBox box(pParent, csCaption, csText, csFirstButton, csSecondButton, csThirdButton, iIconId);
  // The result is ID_FIRST, ID_SECOND or ID_THIRD for a button and IDCANCEL for Esc or the close
  // box.
  const int result = box.ShowModal();
  TRACE(TRACE_INFO, "ShowCustomMessageBoxEx() - '%s' ended with %d \n", csCaption, result);
  return result;
}

CCustomMessageBox::CCustomMessageBox(wxWindow* pParent, const std::string& csCaption, const std::string& csText,
                                     const std::string& csFirstButton, const std::string& csSecondButton,
                                     const std::string& csThirdButton, int iIconId) {
  // A box without a visible parent has no window to stay above, so it is kept on top of the others
  // instead.
  const bool bTopmost = pParent == nullptr || !pParent->IsShown();
  Create(pParent, wxID_ANY, W(csCaption), wxPoint(0, 0), wxDefaultSize,
         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | (bTopmost ? wxSTAY_ON_TOP : 0));
  const double scale = marnik::dlu::DisplayScale();
  const wxFont font = marnik::dlu::DialogFont(scale);
  SetFont(font);

  // Measures in unscaled pixels, so the layout's constants hold at any scale.
  auto measure = [&](const std::string& s) {
    int w = 0, h = 0;
    GetTextExtent(W(s), &w, &h, nullptr, nullptr, &font);
    // For example, 150 device pixels at scale 1.5 count as 100 layout pixels.
    return static_cast<int>(std::lround(w / scale));
  };
  int lineWidth = 0, lineHeight = 0;
  GetTextExtent("Ag", &lineWidth, &lineHeight, nullptr, nullptr, &font);
  const std::vector<std::string> lines = WrapText(csText, kBoxTextWrapWidth, measure);
  std::string wrapped;
  for (std::size_t i = 0; i < lines.size(); ++i) wrapped += (i ? "\n" : "") + lines[i];
  // Multiplied before rounding, so the error does not grow with the number of lines: 3 lines of 31
  // pixels at scale 1.5 give 62, where rounding line by line would give 63.
  const int textHeight = static_cast<int>(std::lround(static_cast<double>(lines.size()) * lineHeight / scale));

  const std::array<std::string, 3> labels = {csFirstButton, csSecondButton, csThirdButton};
  std::array<int, 3> widths{};
  std::array<bool, 3> hasLabel{};
  for (int b = 0; b < 3; ++b) {
    hasLabel[b] = !labels[b].empty();
    // The ampersand that marks a mnemonic is not drawn, so it must not count towards the width.
    widths[b] = hasLabel[b] ? measure(U(wxStripMenuCodes(W(labels[b]), wxStrip_Mnemonics))) : 0;
  }
  const MessageBoxLayout layout = ComputeMessageBoxLayout(textHeight, widths, hasLabel);
  auto rect = [&](const BoxRect& r) {
    // Both edges are scaled and the size is their difference, so rounding cannot push the far edge
    // off its place. At scale 1.5, x 97 and width 85 give edges 146 and 273 and a width of 127;
    // rounding the width alone would give 128 and end one pixel late.
    return wxRect(Scaled(r.x, scale), Scaled(r.y, scale), Scaled(r.x + r.width, scale) - Scaled(r.x, scale),
                  Scaled(r.y + r.height, scale) - Scaled(r.y, scale));
  };

  const wxBitmap icon = wxArtProvider::GetBitmap(IconArt(iIconId), wxART_MESSAGE_BOX, wxSize(32, 32) * scale);
  const wxRect iconRect = rect(layout.icon);
  new wxStaticBitmap(this, ID_ICON, icon, iconRect.GetPosition(), iconRect.GetSize());
  const wxRect textRect = rect(layout.text);
  // The text was already wrapped above, so autoresize is off and the control keeps the rectangle
  // the layout gave it.
  new wxStaticText(this, ID_TEXT, W(wrapped), textRect.GetPosition(), textRect.GetSize(),
                   wxALIGN_LEFT | wxST_NO_AUTORESIZE);

  static constexpr int kIds[3] = {ID_FIRST, ID_SECOND, ID_THIRD};
  wxButton* pFirst = nullptr;
  for (int b = 0; b < 3; ++b) {
    if (!layout.bCreated[b]) continue;
    // Two-line buttons: the label is wrapped into the button's width.
    std::string label = labels[b];
    // A height above 24 means that the buttons fill their room. A width of 167 leaves 152 for the
    // label; the floor of 1 keeps the wrap width positive for a very narrow button.
    if (layout.iButtonHeight > 24) {
      const std::vector<std::string> parts =
          WrapText(label, std::max(layout.buttons[b].width - kBoxButtonPadding, 1), measure);
      label.clear();
      for (std::size_t i = 0; i < parts.size(); ++i) label += (i ? "\n" : "") + parts[i];
    }
    const wxRect r = rect(layout.buttons[b]);
    auto* pButton = new wxButton(this, kIds[b], W(label), r.GetPosition(), r.GetSize());
    pButton->SetMinSize(r.GetSize());
    // Two-line labels are centred, as on a multi-line push button.
    if (GtkWidget* pChild = gtk_bin_get_child(GTK_BIN(pButton->GetHandle())); pChild && GTK_IS_LABEL(pChild))
      gtk_label_set_justify(GTK_LABEL(pChild), GTK_JUSTIFY_CENTER);
    // The first button that was really created becomes the default, which is the second one when
    // the first label is empty.
    if (!pFirst) pFirst = pButton;
  }
  if (pFirst) {
    pFirst->SetDefault();
    pFirst->SetFocus();
  }

  SetClientSize(Scaled(kBoxWidth, scale), Scaled(layout.iClientHeight, scale));
  if (pParent)
    CentreOnParent();
  else
    CentreOnScreen();

  Bind(wxEVT_BUTTON, &CCustomMessageBox::OnButton, this);
  Bind(wxEVT_CHAR_HOOK, &CCustomMessageBox::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, &CCustomMessageBox::OnClose, this);
}

int CCustomMessageBox::ShowModal() {
  Raise();
  return wxDialog::ShowModal();
}

void CCustomMessageBox::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id == ID_FIRST || id == ID_SECOND || id == ID_THIRD)
    EndBox(id);
  else
    event.Skip();
}

void CCustomMessageBox::OnCharHook(wxKeyEvent& event) {
  // The hook sees the key before the focused button does, so Esc ends the box although none of its
  // buttons has a cancel id.
  if (event.GetKeyCode() == WXK_ESCAPE && !event.HasModifiers()) {
    EndBox(IDCANCEL);
    return;
  }
  event.Skip();
}

void CCustomMessageBox::OnClose(wxCloseEvent&) { EndBox(IDCANCEL); }

void CCustomMessageBox::EndBox(int iResult) {
  // EndModal is meant for a running modal loop. A box shown with Show instead stores the result
  // and is hidden, not destroyed, so its owner can still read the code.
  if (IsModal()) {
    EndModal(iResult);
  } else {
    SetReturnCode(iResult);
    Hide();
  }
}

// --- language dialog ---

void GetLanguageName(std::uint16_t wLanguage, std::string& csName) {
  // Cleared first, so that an empty name after the search means that neither the table nor the
  // platform knew the id.
  csName.clear();
  for (const LanguageTag& t : kLanguageTags) {
    if (t.id != wLanguage) continue;
    if (const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(t.tag)) {
      // These two ids take the platform's general description instead of the native name. For
      // 0x0C0A this keeps the entry apart from 0x040A, which has the same tag es_ES.
      const bool bSystemLanguage = wLanguage == 0x080A || wLanguage == 0x0C0A;
      const wxString name =
          bSystemLanguage || info->DescriptionNative.empty() ? info->Description : info->DescriptionNative;
      csName = U(name.Left(256));
    }
    break;
  }
  if (!csName.empty()) return;
  switch (wLanguage) {
    case 0x0404: csName = "Chinese (Taiwan)"; break;
    case 0x0411: csName = "Japanese"; break;
    case 0x0412: csName = "Korean"; break;
    case 0x0804: csName = "Chinese (PRC)"; break;
    // Four digits with leading zeros: 0x0436, which is not in the table, becomes "0436".
    default: csName = fmt::sprintf("%.4X", wLanguage); break;
  }
}

CLanguageDlg::CLanguageDlg(wxWindow* pParent, std::uint16_t wCurrentLanguage, const std::string& csProgramFolder)
    : m_wCurrentLanguage(wCurrentLanguage), m_csProgramFolder(csProgramFolder) {
  std::optional<res::DialogTemplate> t = res::LoadDialogTemplate(IDD_LANGUAGE);
  // Registers the template when the registry does not have it yet. If the second lookup finds none
  // either, the template is used directly, so t holds a value from here on.
  if (!t) {
    RegisterShellDialogResources();
    t = res::LoadDialogTemplate(IDD_LANGUAGE);
  }
  if (!t) t = LanguageTemplate();
  Create(pParent, wxID_ANY, W(t->caption), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
  const double scale = marnik::dlu::DisplayScale();
  SetFont(marnik::dlu::DialogFont(scale));
  marnik::dlu::BuildDialogControls(this, *t, scale);
  SetAffirmativeId(res::IDOK);
  SetEscapeId(res::IDCANCEL);
  // Null when the loaded template has no such list; the methods below test for that.
  m_cbLanguage = wxDynamicCast(FindWindow(IDC_LANGUAGE_COMBO), wxChoice);
  if (m_cbLanguage) {
    // The template's height is the dropped list's; the closed box keeps its own height.
    const wxRect r = m_cbLanguage->GetRect();
    m_cbLanguage->SetSize(r.x, r.y, r.width, m_cbLanguage->GetBestSize().GetHeight());
  }
  const marnik::dlu::PixelRect client = marnik::dlu::ToPixels({0, 0, t->w, t->h}, scale);
  SetClientSize(client.width, client.height);
  if (pParent)
    CentreOnParent();
  else
    CentreOnScreen();

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, res::IDOK);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { ShowHelp(); }, wxr::ID_DIALOG_HELP);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F1 && !event.HasModifiers())
      ShowHelp();
    else
      event.Skip();
  });
  // Called last, because it fills the list that was looked up above. Entries and selection are
  // thus in place before the dialog is shown.
  OnInitDialog();
}

void CLanguageDlg::OnInitDialog() {
  if (!m_cbLanguage) {
    TRACE(TRACE_ERROR, "CLanguageDlg::OnInitDialog() - the template has no language list \n");
    return;
  }
  // A current language of 0 stands for the default English, whose name is looked up under 0x0409.
  const std::uint16_t current = m_wCurrentLanguage == 0 ? 0x0409 : m_wCurrentLanguage;
  std::vector<Entry> entries;
  std::string name;
  GetLanguageName(0x0409, name);
  // This entry needs no folder and carries id 0, which is the value OnOK stores when it is newly
  // chosen.
  entries.push_back({name, 0});
  for (std::uint16_t id : FindLanguageFolders(m_csProgramFolder)) {
    GetLanguageName(id, name);
    entries.push_back({name, id});
  }
  // The list is sorted by name (without regard to case).
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return W(a.csName).CmpNoCase(W(b.csName)) < 0; });
  // Filled alongside the control, since OnOK and GetEntries use the control's index to find the id
  // here. That is why the entries are sorted before this loop and not afterwards.
  m_itemLanguages.clear();
  for (const Entry& e : entries) {
    m_cbLanguage->Append(W(e.csName));
    m_itemLanguages.push_back(e.wLanguage);
  }
  // The current language's name, found by prefix.
  GetLanguageName(current, name);
  const wxString wanted = W(name).Lower();
  for (unsigned i = 0; i < m_cbLanguage->GetCount(); ++i) {
    // The first match in list order wins. If no item starts with the name, as can happen when the
    // language's folder is gone, no selection is made here.
    if (m_cbLanguage->GetString(i).Lower().StartsWith(wanted)) {
      m_cbLanguage->SetSelection(static_cast<int>(i));
      break;
    }
  }
}

std::vector<CLanguageDlg::Entry> CLanguageDlg::GetEntries() const {
  std::vector<Entry> out;
  if (!m_cbLanguage) return out;
  for (unsigned i = 0; i < m_cbLanguage->GetCount(); ++i)
    out.push_back({U(m_cbLanguage->GetString(i)), m_itemLanguages[i]});
  return out;
}

// wxNOT_FOUND covers both a missing list and a list with nothing selected.
int CLanguageDlg::GetSelection() const { return m_cbLanguage ? m_cbLanguage->GetSelection() : wxNOT_FOUND; }

void CLanguageDlg::SetSelection(int iIndex) {
  if (m_cbLanguage) m_cbLanguage->SetSelection(iIndex);
}

void CLanguageDlg::OnOK() {
  const int sel = GetSelection();
  int result = wxID_OK;
  // No selection or an unchanged language closes the dialog with OK and writes nothing. The size
  // test guards the lookup in the parallel list.
  if (sel != wxNOT_FOUND && static_cast<std::size_t>(sel) < m_itemLanguages.size() &&
      m_itemLanguages[sel] != m_wCurrentLanguage) {
    const std::uint16_t wLanguage = m_itemLanguages[sel];
    // The running program keeps its language; the value is stored for a later start, so
    // m_wCurrentLanguage is not updated.
    if (SetRegistryDWORD(HKEY_LOCAL_MACHINE, kLanguageKey, kLanguageValue, wLanguage)) {
      TRACE(TRACE_INFO, "CLanguageDlg::OnOK() - language 0x%04x stored for the next start \n", wLanguage);
      ShowMessageBox(this,
                     LoadStringWithDefault(IDS_LANGUAGE_CHANGED,
                                           "You have changed the language of this program.  You will have to "
                                           "restart the program for the new setting to take effect."),
                     MB_OK | MB_ICONERROR);
    } else {
      TRACE(TRACE_ERROR, "CLanguageDlg::OnOK() - language 0x%04x could not be stored \n", wLanguage);
      ShowMessageBox(this,
                     LoadStringWithDefault(IDS_LANGUAGE_NOT_SAVED,
                                           "The language setting could not be saved. The "
                                           "program will keep its current language."),
                     MB_OK | MB_ICONERROR);
      // A failed write ends the dialog as a cancel, so the caller can tell it from a stored
      // choice.
      result = wxID_CANCEL;
    }
  }
  // Outside a modal loop just the return code is set, and the dialog stays open.
  if (IsModal())
    EndModal(result);
  else
    SetReturnCode(result);
}

void CLanguageDlg::ShowHelp() { PostHelpContext(HELP_ID_LANGUAGE); }

}  // namespace shell
