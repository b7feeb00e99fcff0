/*
 * Runs the main window: its menus, bars and status fields, the one current view, and the frame's
 * commands and help requests. The constructor stores what it is given, and OnCreate then builds
 * the controls and hooks up the events. Commands arrive through the shared router, whose handlers
 * work on m_pView and m_nCurrentViewID; OnViewChange replaces the two together. Idle events
 * refresh the style bar, a timer the lock indicators, and document notifications the title.
 * CloseFrame asks the view before closing, and m_bClosing marks that closing has begun.
 */
#include "shell/MainFrame.h"

#include <gtk/gtk.h>

#include <wx/accel.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <exception>

#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "resources/MainFrameTables.h"
#include "resources/ResourceRegistry.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/ColorMenu.h"
#include "shell/FrameLogic.h"
#include "shell/ShellDialogs.h"
#include "shell/StyleBar.h"

using namespace res;
using wxr::CCmdUI;
using wxr::CommandTarget;

// Set by the frame's constructor and cleared by its destructor if it still points to that frame.
CMainFrame* g_pMainFrame = nullptr;

namespace {

// The menu texts whose shortcut the accelerator table gives to another command (F1 is context help,
// Tab and Ctrl+Tab are the fields' keys): shown without the shortcut, so no menu accelerator takes it.
std::string MenuLabel(const res::MenuItem& item) {
  size_t tab = item.text.find('\t');
  if (tab == std::string::npos) return item.text;
  // "Contents\tF1" is cut to "Contents", while a text with another key keeps its shortcut part.
  std::string key = item.text.substr(tab + 1);
  if (key == "F1" || key == "Tab" || key == "Ctrl+Tab") return item.text.substr(0, tab);
  return item.text;
}

// Calls itself for each submenu. The caller receives the new menu and passes it on to a parent
// menu or the menu bar, which then owns it.
wxMenu* BuildMenu(const std::vector<res::MenuItem>& items) {
  auto* pMenu = new wxMenu;
  for (const res::MenuItem& item : items) {
    if (item.separator) {
      pMenu->AppendSeparator();
    } else if (item.isPopup) {
      pMenu->AppendSubMenu(BuildMenu(item.popup), wxString::FromUTF8(item.text));
    } else {
      const int id = static_cast<int>(item.id);
      // The two view commands need check items, because their update handler ticks the current
      // one.
      bool bCheck = id == ID_VIEW_EDIT || id == ID_VIEW_PREVIEW;
      pMenu->Append(wxr::WxIdFromCommand(static_cast<int>(item.id)), wxString::FromUTF8(MenuLabel(item)), wxString(),
                    bCheck ? wxITEM_CHECK : wxITEM_NORMAL);
    }
  }
  return pMenu;
}

int KeyCode(unsigned vk) {
  switch (vk) {
    case res::VK_INSERT: return WXK_INSERT;
    case res::VK_DELETE: return WXK_DELETE;
    case res::VK_PRIOR: return WXK_PAGEUP;
    case res::VK_NEXT: return WXK_PAGEDOWN;
    case res::VK_TAB: return WXK_TAB;
    case res::VK_F1: return WXK_F1;
    // Letters and digits have the same code in both key sets, so they pass through unchanged.
    default: return static_cast<int>(vk);
  }
}

// The registered table (language pack applied for menus), or the built-in one.
res::AccelTable MainAccelerators() {
  std::optional<res::AccelTable> table = res::LoadAcceleratorTable(IDR_MAINFRAME);
  return table ? *table : resframe::GetMainAccelerators();
}

// Prefers the registered toolbar table for the id and falls back to the built-in one.
res::ToolbarTable Toolbar(unsigned int id, const res::ToolbarTable& builtIn) {
  std::optional<res::ToolbarTable> table = res::LoadToolbarTable(id);
  return table ? *table : builtIn;
}

}  // namespace

CMainFrame::CMainFrame(CPellowenDoc& doc, FrameViewFactories factories, CHelpLauncher& help, std::uint16_t wLanguage,
                       const std::string& csAppName)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(csAppName), wxDefaultPosition, wxSize(900, 680)),
      m_doc(doc),
      m_factories(std::move(factories)),
      m_help(help),
      m_wLanguage(wLanguage),
      m_csAppName(csAppName),
      m_indicatorTimer(this),
      m_fnColorMenu(&PopupColorMenu) {
  g_pMainFrame = this;
}

CMainFrame::~CMainFrame() {
  // The router's handlers and the document's observer list hold this pointer, so both are released
  // before the frame goes.
  wxr::GetCommandRouter().Unregister(this);
  m_doc.RemoveObserver(this);
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

// Builds the window in dependent steps and returns false at the first part that can't be made.
// Commands, events, the timer and the observer are hooked up only after the bars and the view
// exist, since their handlers use them.
bool CMainFrame::OnCreate() {
  BuildMenuBar();
  BuildAccelerators();

  m_pSizer = new wxBoxSizer(wxVERTICAL);
  m_wndToolBar = new CHoverToolBar(this, wxID_ANY);
  m_wndToolBar->LoadTable(Toolbar(IDR_MAINTOOLBAR, resframe::GetMainToolbar()));
  if (!m_wndToolBar->Realize()) return false;
  m_wndStyleBar = new CStyleBar(this);
  if (!m_wndStyleBar->CreateBar()) return false;
  m_pSizer->Add(m_wndToolBar, 0, wxEXPAND);
  m_pSizer->Add(m_wndStyleBar, 0, wxEXPAND);

  wxStatusBar* pStatus = CreateStatusBar(4);
  if (!pStatus) return false;
  // Field 0 takes the remaining width; fields 1 to 3 hold the lock indicators.
  const int widths[4] = {-1, 48, 48, 48};
  pStatus->SetStatusWidths(4, widths);
  const int styles[4] = {wxSB_NORMAL, wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN};
  pStatus->SetStatusStyles(4, styles);

  m_pView = m_factories.edit ? m_factories.edit(this, m_doc) : nullptr;
  if (!m_pView) {
    TRACE(TRACE_ERROR, "CMainFrame::OnCreate() - the editing view could not be made\n");
    return false;
  }
  m_nCurrentViewID = ID_VIEW_EDIT;
  m_pSizer->Add(m_pView->GetWindow(), 1, wxEXPAND);
  SetSizer(m_pSizer);

  RegisterCommands();
  wxr::GetCommandRouter().AttachTo(this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
  Bind(wxEVT_MENU_HIGHLIGHT,
       [this](wxMenuEvent& e) { m_iMenuHighlight = e.GetMenuId() > 0 ? wxr::CommandFromWxId(e.GetMenuId()) : 0; });
  Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& e) {
    m_iMenuHighlight = 0;
    e.Skip();
  });
  Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
    // Only the first menu holds the recent files, so opening another one rebuilds nothing.
    if (e.GetMenu() && e.GetMenu() == GetMenuBar()->GetMenu(0)) RefreshRecentFiles();
    e.Skip();
  });
  Bind(wxr::EVT_SHOW_HELP_CONTEXT, [this](wxCommandEvent& e) { OnShowHelpContext(e.GetInt()); });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateIndicators(); });
  // The lock keys are polled four times a second.
  m_indicatorTimer.Start(250);
  m_doc.AddObserver(this);

  RefreshRecentFiles();
  Layout();
  // The first fill follows Layout, when the view already has its place in the frame.
  m_pView->OnInitialUpdate();
  m_pView->FocusView();  // not the style bar's name box, which would then never follow the view
  UpdateTitle();
  UpdateIndicators();
  return true;
}

void CMainFrame::BuildMenuBar() {
  auto* pBar = new wxMenuBar;
  for (const res::MenuItem& top : resframe::LoadMainMenu().items)
    pBar->Append(BuildMenu(top.popup), wxString::FromUTF8(top.text));
  SetMenuBar(pBar);
}

void CMainFrame::BuildAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  for (const res::AccelEntry& a : MainAccelerators().entries) {
    int flags = wxACCEL_NORMAL;
    if (a.flags & res::FCONTROL) flags |= wxACCEL_CTRL;
    if (a.flags & res::FSHIFT) flags |= wxACCEL_SHIFT;
    if (a.flags & res::FALT) flags |= wxACCEL_ALT;
    // The key gets the same wx id as the menu item of that command, so both reach the same
    // handler.
    entries.emplace_back(flags, KeyCode(a.key), wxr::WxIdFromCommand(static_cast<int>(a.command)));
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void CMainFrame::RegisterCommands() {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  for (int id : {ID_VIEW_PREVIEW, ID_VIEW_EDIT})
    router.Register(
        CommandTarget::Frame, this, id, [this, id] { OnViewChange(id); },
        [this, id](CCmdUI& ui) {
          ui.Enable(true);
          ui.SetCheck(m_nCurrentViewID == id ? 1 : 0);
        });
  // The view is looked up at each update rather than captured, since OnViewChange replaces it. The
  // same rule covers a missing view and the preview.
  auto formatting = [this](CCmdUI& ui) {
    ui.Enable(m_pView && m_pView->IsEditingView() && m_pView->FormattingEnabled());
  };
  router.Register(
      CommandTarget::Frame, this, ID_FONT_COLOR, [this] { OnFontColor(); }, formatting);
  router.Register(
      CommandTarget::Frame, this, ID_HELP_INDEX, [this] { OnHelpIndex(); }, [](CCmdUI& ui) { ui.Enable(true); });
  router.Register(CommandTarget::Frame, this, ID_HELP, [this] { OnHelp(); });
  router.Register(CommandTarget::Frame, this, ID_APP_EXIT, [this] { Close(); });

  // A command that no one handles is disabled, as the framework does; checked at update time, so
  // a handler registered later (a view's) enables it.
  auto byHandler = [](int id) { return [id](CCmdUI& ui) { ui.Enable(wxr::GetCommandRouter().IsHandled(id)); }; };
  std::vector<int> ids;
  // A lambda can't name itself, so the recursion into submenus goes through a std::function held
  // by reference.
  std::function<void(const std::vector<res::MenuItem>&)> collect = [&](const auto& items) {
    for (const res::MenuItem& item : items) {
      if (item.isPopup)
        collect(item.popup);
      else if (!item.separator)
        ids.push_back(static_cast<int>(item.id));
    }
  };
  collect(resframe::GetMainMenu().items);
  for (unsigned int id : resframe::GetMainToolbar().buttons) ids.push_back(static_cast<int>(id));
  for (unsigned int id : resframe::GetStyleBar().buttons) ids.push_back(static_cast<int>(id));
  // The recent-file ids are added by hand, as the menu may show fewer than four of them.
  for (int i = 0; i < 4; ++i) ids.push_back(ID_FILE_MRU_FILE1 + i);
  for (int id : ids)
    if (id != 0 && !router.IsHandled(id)) router.RegisterUpdate(CommandTarget::App, this, id, byHandler(id));
}

// Swaps the view in a fixed order: the new one is made first, then put in the old one's place and
// filled, and the old one is destroyed last. If the new view can't be made, nothing has changed
// yet and the old one stays in use. Asking for the current view does nothing.
void CMainFrame::OnViewChange(int nID) {
  if (nID == m_nCurrentViewID) return;
  FrameViewFactory* pFactory = nullptr;
  if (nID == ID_VIEW_PREVIEW) {
    TRACE(TRACE_INFO, "CQuizHTMLPreview::CQuizHTMLPreview() \n");
    pFactory = &m_factories.preview;
  } else if (nID == ID_VIEW_EDIT) {
    TRACE(TRACE_INFO, "CPellowenFormView::OnViewDesignquiz() \n");
    pFactory = &m_factories.edit;
  } else {
    return;
  }
  CFrameView* pNew = nullptr;
  try {
    // An empty factory, a null result and a standard exception all end in the same refusal below.
    pNew = *pFactory ? (*pFactory)(this, m_doc) : nullptr;
  } catch (const std::exception& e) {
    TRACE(TRACE_ERROR, "CMainFrame::OnViewChange() - %s\n", e.what());
    pNew = nullptr;
  }
  if (!pNew) {
    TRACE(TRACE_ERROR, "CMainFrame::OnViewChange() - view %d could not be made; the old view stays\n", nID);
    return;
  }
  m_wndStyleBar->ResetFormatButtons();
  if (m_fnShowPalette) m_fnShowPalette(nID == ID_VIEW_EDIT);

  CFrameView* pOld = m_pView;
  wxWindow* pOldWindow = pOld ? pOld->GetWindow() : nullptr;
  if (pOldWindow) {
    // Replace needs the old window to be in the sizer still, so this comes before its destruction.
    m_pSizer->Replace(pOldWindow, pNew->GetWindow());
    pOldWindow->Hide();
  } else {
    m_pSizer->Add(pNew->GetWindow(), 1, wxEXPAND);
  }
  pNew->GetWindow()->Show();
  // The member moves to the new view before the old one is destroyed, so handlers that read
  // m_pView don't reach a dead view.
  m_pView = pNew;
  m_nCurrentViewID = nID;
  Layout();
  pNew->OnInitialUpdate();
  if (pOld) pOld->DestroyView();
}

// Returns false, with the frame still open, when the view refuses to close.
bool CMainFrame::CloseFrame() {
  // The editing view is the one that offers to save, so it is brought up before the question is
  // asked. If it can't be made, the current view is asked instead.
  OnViewChange(ID_VIEW_EDIT);
  if (m_pView && !m_pView->QueryClose()) return false;
  // Destroy deletes a top-level window later, not at once; until then the flag keeps OnIdle and
  // OnCloseWindow from acting on it.
  m_bClosing = true;
  m_indicatorTimer.Stop();
  Destroy();
  return true;
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event) {
  if (m_bClosing) return;
  if (!CloseFrame()) {
    // When the system doesn't allow a veto, the frame is destroyed even though the view refused.
    if (event.CanVeto()) {
      event.Veto();
      return;
    }
    m_bClosing = true;
    Destroy();
  }
}

// Passes on the launcher's result; on 0 it also traces the request and tells the user.
int CMainFrame::HtmlHelp(unsigned long dwData, int nCmd) {
  std::string csName = framelogic::HelpNameForLanguage(m_wLanguage);
  int iResult = m_help.LaunchHelp(csName, framelogic::kHelpArgument, dwData, nCmd);
  if (iResult == 0) {
    TRACE(TRACE_ERROR, "CMainWindow::HtmlHelp: Failed to launch Help! FilePath = '%s\\%s' dwData: %ld nCmd: %d.\n",
          csName, framelogic::kHelpArgument, static_cast<long>(dwData), nCmd);
    shell::ShowMessageBox(this, LoadStringWithDefault(AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help."),
                          shell::MB_OK);
  }
  return iResult;
}

int CMainFrame::OnShowHelpContext(int iContext) {
  // Context 0 stands for no topic, so no help is launched and the caller gets 0.
  if (iContext == 0) return 0;
  HtmlHelp(static_cast<unsigned long>(iContext), CHelpLauncher::HH_HELP_CONTEXT);
  return 1;
}

void CMainFrame::OnHelpIndex() { HtmlHelp(0, CHelpLauncher::HH_DISPLAY_TOC); }

void CMainFrame::OnHelp() {
  for (wxWindow* pTop : wxTopLevelWindows) {
    auto* pDialog = dynamic_cast<wxDialog*>(pTop);
    // A shown dialog that is modal or active gets the help request before the frame does.
    if (pTop != this && pDialog && pDialog->IsShown() && (pDialog->IsModal() || pDialog->IsActive())) {
      wxCommandEvent* pEvent = new wxCommandEvent(wxEVT_MENU, wxr::ID_DIALOG_HELP);
      // The queue takes ownership of the event, so it must not be deleted here. The dialog handles
      // it after this method has returned.
      wxQueueEvent(pDialog, pEvent);
      return;
    }
  }
  // The ids are tried in order: with menu command 0, hot tool 0 and style bar item 7, the result
  // is 7.
  int iId = framelogic::FrameHelpId(m_iMenuHighlight, m_wndToolBar->GetHotItemID(), m_wndStyleBar->GetHelpItemID());
  HtmlHelp(static_cast<unsigned long>(iId), CHelpLauncher::HH_HELP_CONTEXT);
}

void CMainFrame::OnFontColor() {
  // The menu is reached through a replaceable function, PopupColorMenu by default; with none set,
  // the command does nothing.
  if (!m_fnColorMenu) {
    TRACE(TRACE_INFO, "CMainFrame::OnFontColor() - no colour menu\n");
    return;
  }
  // Below the button: the pointer's x (the button was just pressed), the bar's bottom edge.
  wxPoint pt(wxGetMousePosition().x, m_wndStyleBar->GetScreenPosition().y + m_wndStyleBar->GetSize().y);
  int iChosen = m_fnColorMenu(this, pt);
  // Results outside the colour range, such as no choice, are dropped; the others run as ordinary
  // commands through the router.
  if (iChosen >= ID_COLOR_FIRST && iChosen <= ID_COLOR_LAST) wxr::GetCommandRouter().Execute(iChosen);
}

// Rebuilds the recent-file items in place: it notes where the first one stands, removes them all
// and inserts the new ones from there. With the first at position 7 and two files, the new items
// land at 7 and 8.
void CMainFrame::RefreshRecentFiles() {
  wxMenuBar* pBar = GetMenuBar();
  if (!pBar) return;
  wxMenu* pFile = pBar->GetMenu(0);
  size_t pos = 0;
  bool bFound = false;
  for (size_t i = 0; i < pFile->GetMenuItemCount(); ++i) {
    int id = wxr::CommandFromWxId(pFile->FindItemByPosition(i)->GetId());
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 4) {
      if (!bFound) pos = i;
      bFound = true;
    }
  }
  // Without an item to mark the place there is nowhere to insert, so the menu stays as it is.
  if (!bFound) return;
  for (int i = 0; i < 4; ++i)
    if (pFile->FindItem(wxr::WxIdFromCommand(ID_FILE_MRU_FILE1 + i)))
      pFile->Destroy(wxr::WxIdFromCommand(ID_FILE_MRU_FILE1 + i));
  std::vector<std::string> entries = m_fnRecentFiles ? m_fnRecentFiles() : std::vector<std::string>();
  if (entries.empty()) {
    // The placeholder carries the first recent-file id, which lets the next refresh find the
    // position again.
    pFile->Insert(pos, wxr::WxIdFromCommand(ID_FILE_MRU_FILE1), wxString::FromUTF8(resframe::kRecentFilePlaceholder));
    return;
  }
  // Entries beyond the fourth are ignored, as four command ids are set aside for them.
  for (size_t i = 0; i < entries.size() && i < 4; ++i)
    pFile->Insert(pos + i, wxr::WxIdFromCommand(ID_FILE_MRU_FILE1 + static_cast<int>(i)),
                  wxString::FromUTF8(framelogic::RecentFileMenuText(static_cast<int>(i), entries[i])));
}

void CMainFrame::UpdateTitle() { SetTitle(wxString::FromUTF8(m_doc.GetTitle() + " - " + m_csAppName)); }

// Refills the current view from the document and brings the window title in line with it.
void CMainFrame::InitialUpdateView() {
  if (m_pView) m_pView->OnInitialUpdate();
  UpdateTitle();
}

void CMainFrame::OnUpdate(CDocumentObserver*, long) { UpdateTitle(); }

void CMainFrame::UpdateIndicators() {
  wxStatusBar* pStatus = GetStatusBar();
  if (!pStatus) return;
  GdkKeymap* pKeymap = gdk_keymap_get_for_display(gdk_display_get_default());
  bool bCaps = pKeymap && gdk_keymap_get_caps_lock_state(pKeymap);
  bool bNum = pKeymap && gdk_keymap_get_num_lock_state(pKeymap);
  bool bScroll = pKeymap && gdk_keymap_get_scroll_lock_state(pKeymap);
  // A lock that is off gives an empty text, which blanks its field.
  const char* texts[3] = {bCaps ? "CAP" : "", bNum ? "NUM" : "", bScroll ? "SCRL" : ""};
  // Text i belongs to status field i + 1. A field is written only when its text changes, so the
  // timer doesn't repaint it on every tick.
  for (int i = 0; i < 3; ++i)
    if (pStatus->GetStatusText(i + 1) != texts[i]) pStatus->SetStatusText(texts[i], i + 1);
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
  // Idle events can still arrive between Destroy and the actual deletion, hence the check of
  // m_bClosing.
  if (m_wndStyleBar && !m_bClosing) m_wndStyleBar->UpdateFromView(m_pView);
  // Skip lets wx go on with its own idle work.
  event.Skip();
}
