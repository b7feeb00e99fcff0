// Interim view for both view ids until the editing view and the preview are built: a panel that
// shows the quiz's title and its question count. As the editing view it also takes the view's
// Change Language command (157).
#pragma once

#include <wx/panel.h>

#include "shell/FrameView.h"
#include "shell/PellowenDoc.h"

class wxStaticText;

class CInterimQuizView : public wxPanel, public CFrameView, public CDocumentObserver {
 public:
  CInterimQuizView(wxWindow* pParent, CPellowenDoc& doc, int iViewID);
  ~CInterimQuizView() override;

  wxWindow* GetWindow() override { return this; }
  void DestroyView() override { Destroy(); }
  void OnInitialUpdate() override;
  bool QueryClose() override;
  bool IsEditingView() const override { return m_iViewID == 154; }
  void FocusView() override { SetFocus(); }
  void OnUpdate(CDocumentObserver* pSender, long lHint) override;

  int GetViewID() const { return m_iViewID; }
  std::string GetTitleText() const;
  std::string GetCountText() const;
  // What the panel shows now.
  std::string GetShownTitle() const;

  // The factory of app/ for one view id.
  static FrameViewFactory Factory(int iViewID);

 private:
  CPellowenDoc& m_doc;
  int m_iViewID;
  wxStaticText* m_pTitle = nullptr;
  wxStaticText* m_pCount = nullptr;
};
