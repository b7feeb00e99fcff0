// The image box of a question dialog (CThumbnailWnd) and the insertion marker that the editing view
// shows between question dialogs while something is dragged over it (CPlaceholder).
#pragma once

#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/image/Image.h"

// Where a scaled image of scaledW x scaledH is drawn in a client area of clientW x clientH: centred in
// the client area shrunk by one pixel on every side (x, y, width, height).
wxRect ThumbnailDrawRect(int clientW, int clientH, int scaledW, int scaledH);

class CThumbnailWnd : public wxWindow {
 public:
  CThumbnailWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
  ~CThumbnailWnd() override;

  // Scales the image into the box and shows it; the caller keeps its image.
  bool SetThumbnail(const image::Image& image);
  // Drops the scaled image.
  void Clear();

  bool HasThumbnail() const { return m_pThumbnail != nullptr; }
  const wxRect& GetDrawRect() const { return m_rcDraw; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLButtonDblClk(wxMouseEvent& event);
  void OnLButtonDown(wxMouseEvent& event);

  std::unique_ptr<image::Image> m_pThumbnail;  // the scaled copy
  wxBitmap m_bitmap;                           // m_pThumbnail at the size of m_rcDraw
  wxRect m_rcDraw;
};

// The marker between question dialogs. Drawing over the view's child windows does not work on GTK 3,
// so the marker is a shaped child window of the view of its own, laid over the dialogs.
class CPlaceholder {
 public:
  // One marker shape: its polygon and the bounding box of the marker, one pixel larger on every side.
  struct Shape {
    std::vector<wxPoint> points;
    wxRect last;  // left, top, right + 1 - left, bottom + 1 - top of the bounding box
  };
  // The marker for the gap at y with the end of the question list at endY and the top of the
  // first question dialog at topY (the top marker is drawn for any y at or above it).
  static Shape MarkerShape(int y, int endY, int topY = 150);

  CPlaceholder();
  ~CPlaceholder();
  CPlaceholder(const CPlaceholder&) = delete;
  CPlaceholder& operator=(const CPlaceholder&) = delete;

  void SetEndY(int y) { m_iEndY = y; }
  int GetEndY() const { return m_iEndY; }
  // y of the top of the first question dialog in the coordinates Draw is given (default 150).
  void SetTopY(int y) { m_iTopY = y; }
  // Shows the marker for the gap at the point's y over the view's client area; the x is not used.
  void Draw(wxWindow* pView, const wxPoint& point);
  // The bounding box of the last marker (view client coordinates).
  wxRect GetLastRect() const { return m_rcLast; }
  // False hides the marker window.
  void SetDrawn(bool bDrawn);
  bool IsDrawn() const { return m_bDrawn; }
  // The marker window while one is shown (for tests and the view's layout).
  wxWindow* GetMarkerWindow() const { return m_pMarker.get(); }

 private:
  int m_iEndY = 500;
  int m_iTopY = 150;
  wxColour m_crColor{0, 0, 255};
  wxRect m_rcLast;
  bool m_bDrawn = false;
  wxWeakRef<wxWindow> m_pMarker;
  std::vector<wxPoint> m_shapePoints;  // the polygon relative to the marker window
};
