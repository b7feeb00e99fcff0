// The frame's view of one pane: the editing view or the preview. The frame holds one at a time and
// reaches it only through this interface; app/ hands the frame a factory for each view id.
#pragma once

#include <functional>
#include <string>

class wxWindow;
class CPellowenDoc;

class CFrameView {
 public:
  virtual ~CFrameView() = default;
  // The view's window, a child of the frame (owned by it until DestroyView).
  virtual wxWindow* GetWindow() = 0;
  // Destroys the window (and with it this object when the window is the view).
  virtual void DestroyView() = 0;
  // The first fill from the document, after the view is shown.
  virtual void OnInitialUpdate() = 0;
  // True when the program may close (the editing view offers to save).
  virtual bool QueryClose() = 0;
  virtual bool IsEditingView() const = 0;

  // The formatting side, answered by the editing view only.
  virtual bool FormattingEnabled() const { return false; }
  // The face name and size (twips) of the focused field; false ("Invalid") when there is none.
  virtual bool GetFontInfo(std::string& csName, int& iTwips) {
    csName = "Invalid";
    iTwips = -1;
    return false;
  }
  virtual void ChangeFont(const std::string& /*csName*/) {}
  virtual void ChangeFontSize(int /*iTwips*/) {}
  // Puts the keyboard focus back into the view.
  virtual void FocusView() {}
};

// Makes the view of one id for the document as a child of the frame; null when it cannot be made.
using FrameViewFactory = std::function<CFrameView*(wxWindow* pParent, CPellowenDoc& doc)>;

struct FrameViewFactories {
  FrameViewFactory edit;     // 154
  FrameViewFactory preview;  // 153
};
