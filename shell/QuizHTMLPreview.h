// The preview pane that the main frame shows in place of the editing view: each update has the document
// write "Quiz_Preview.htm" into its temp folder and shows it. While the preview exists, New, Open, Save
// and Save As are disabled.
#pragma once

#include <string>

#include "shell/FrameView.h"
#include "shell/PellowenDoc.h"
#include "shell/QuizWebPane.h"

class CQuizHTMLPreview : public CQuizWebPane, public CDocumentObserver, public CFrameView {
 public:
  static constexpr int kDisabledCommands[] = {57600, 57601, 57603, 57604};  // New, Open, Save, Save As

  // Observes doc (borrowed; it must outlive the preview) and registers the disabled file commands.
  CQuizHTMLPreview(wxWindow* pParent, CPellowenDoc& doc);
  ~CQuizHTMLPreview() override;

  // The frame's view of the preview (view id 153).
  wxWindow* GetWindow() override { return this; }
  void DestroyView() override { Destroy(); }
  // The first fill, after the preview is shown: the same as an update.
  void OnInitialUpdate() override { OnUpdate(nullptr, CDocumentObserver::kHintQuizChanged); }
  bool QueryClose() override { return true; }
  bool IsEditingView() const override { return false; }
  // Writes the preview page and shows it; when the page cannot be written, an error is shown in
  // place of the old page.
  void OnUpdate(CDocumentObserver* pSender, long lHint) override;
  bool NavigateQuizPage(const std::string& csPath);
  int GetLoadCount() const { return m_iLoadCount; }

 protected:
  void OnPageLoaded(const std::string& csURL) override;

 private:
  void OnNavigateComplete2(const std::string& csURL);

  CPellowenDoc& m_doc;
  int m_iLoadCount = 0;
};
