// The single top-level window: menus, main toolbar, style bar, four-pane status bar and one view
// at a time (the editing view 154 or the preview 153). Every command goes through the router.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

#include "shell/FrameView.h"
#include "shell/HelpLauncher.h"
#include "shell/PellowenDoc.h"

class CHoverToolBar;
class CStyleBar;
class wxBoxSizer;

class CMainFrame : public wxFrame, public CDocumentObserver {
 public:
  CMainFrame(CPellowenDoc& doc, FrameViewFactories factories, CHelpLauncher& help, std::uint16_t wLanguage,
             const std::string& csAppName);
  ~CMainFrame() override;

  // Bars, status bar and the editing view; false when one of them cannot be made.
  bool OnCreate();

  // The view switch: the new view is made first; when that fails nothing changes.
  void OnViewChange(int nID);
  // Back to the editing view, then asks it; true when the frame is going.
  bool CloseFrame();

  // Every help request ends here: the launcher gets the help name, argument, data and command.
  int HtmlHelp(unsigned long dwData, int nCmd);
  // F1: a dialog gets ID_DIALOG_HELP; otherwise the menu item, toolbar button or style-bar item.
  void OnHelp();
  void OnHelpIndex();
  // EVT_SHOW_HELP_CONTEXT: 0 is ignored (0), otherwise context help (1).
  int OnShowHelpContext(int iContext);

  CFrameView* GetActiveView() const { return m_pView; }
  int GetCurrentViewID() const { return m_nCurrentViewID; }
  CHoverToolBar* GetMainToolBar() const { return m_wndToolBar; }
  CStyleBar* GetStyleBar() const { return m_wndStyleBar; }
  int GetHighlightedMenuCommand() const { return m_iMenuHighlight; }

  // Shown or hidden with the views (the math palette, owned by the application).
  void SetPaletteShow(std::function<void(bool)> fn) { m_fnShowPalette = std::move(fn); }
  // The recent files to list when the File menu opens (pruned by the application).
  void SetRecentFileSource(std::function<std::vector<std::string>()> fn) { m_fnRecentFiles = std::move(fn); }
  // The colour menu at a screen point; the chosen command (32893..32909) or 0.
  void SetColorMenu(std::function<int(wxWindow*, const wxPoint&)> fn) { m_fnColorMenu = std::move(fn); }
  void RefreshRecentFiles();
  void UpdateTitle();
  // After the document was replaced (New, Open, a recent file): the view's first fill and the title.
  void InitialUpdateView();
  void OnUpdate(CDocumentObserver* pSender, long lHint) override;
  // The status-bar indicators from the keyboard's lock states.
  void UpdateIndicators();

 private:
  void BuildMenuBar();
  void BuildAccelerators();
  void RegisterCommands();
  void OnFontColor();
  void OnIdle(wxIdleEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  CPellowenDoc& m_doc;
  FrameViewFactories m_factories;
  CHelpLauncher& m_help;
  std::uint16_t m_wLanguage;
  std::string m_csAppName;

  CHoverToolBar* m_wndToolBar = nullptr;
  CStyleBar* m_wndStyleBar = nullptr;
  wxBoxSizer* m_pSizer = nullptr;
  CFrameView* m_pView = nullptr;
  int m_nCurrentViewID = 154;
  int m_iMenuHighlight = 0;
  bool m_bClosing = false;
  wxTimer m_indicatorTimer;
  std::function<void(bool)> m_fnShowPalette;
  std::function<std::vector<std::string>()> m_fnRecentFiles;
  std::function<int(wxWindow*, const wxPoint&)> m_fnColorMenu;
};

// The process's main frame (set by its constructor); dialogs reach HtmlHelp through it.
extern CMainFrame* g_pMainFrame;
