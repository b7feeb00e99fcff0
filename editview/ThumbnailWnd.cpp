/*
 * Shows a scaled picture in a bordered box and, separately, a shaped marker window laid over a
 * view. SetThumbnail does the scaling and the bitmap conversion once and keeps the result with its
 * rectangle, so that OnPaint only has to copy it to the screen. Mouse presses go to the parent as
 * command events handled on the spot. For the marker, Draw picks a polygon from the y position and
 * stores it relative to the marker window; the paint handler and the window's GTK shape are both
 * made from those stored points.
 */
#include "editview/ThumbnailWnd.h"

#include <gtk/gtk.h>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/settings.h>

#include "platform/wx/Events.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "services/gdiplusimagehelper.h"

namespace {

constexpr unsigned int IDS_NO_IMAGE = 144;

// Sends one of the thumbnail's requests (both arguments 0) to the parent; true when it was handled
// and the handler's result (left in the event's first argument) is 0.
bool SendToParent(wxWindow* pFrom, wxEventType type) {
  wxWindow* pParent = pFrom->GetParent();
  if (!pParent) return false;
  wxCommandEvent e(type, pFrom->GetId());
  e.SetEventObject(pFrom);
  // ProcessEvent runs the handler before it returns, which is why the local event can carry the
  // answer back; a queued event could not.
  return pParent->GetEventHandler()->ProcessEvent(e) && e.GetInt() == 0;
}

// An image of the image layer as a wx bitmap with its alpha channel.
wxBitmap ToBitmap(const image::Image& img, int width, int height) {
  // The null bitmap returned here is what OnPaint later finds with IsOk() and reports.
  if (img.IsEmpty() || width <= 0 || height <= 0) return wxBitmap();
  const std::vector<std::uint8_t> rgba = img.ToRgba();
  const int w = static_cast<int>(img.Width());
  const int h = static_cast<int>(img.Height());
  wxImage out(w, h, false);
  // The alpha plane must be allocated first; without it GetAlpha() returns null and the loop would
  // write through it.
  out.InitAlpha();
  unsigned char* rgb = out.GetData();
  unsigned char* alpha = out.GetAlpha();
  // wxImage keeps colour and alpha in separate planes: pixel 2 is read from bytes 8 to 11 and
  // written to colour bytes 6 to 8 and alpha byte 2.
  for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
    rgb[3 * i] = rgba[4 * i];
    rgb[3 * i + 1] = rgba[4 * i + 1];
    rgb[3 * i + 2] = rgba[4 * i + 2];
    alpha[i] = rgba[4 * i + 3];
  }
  if (w != width || h != height) out.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(out);
}

}  // namespace

// The margin is halved and taken off both sides, so an odd difference makes the result one pixel
// larger than the scaled image. A 102 x 102 client area with a 100 x 75 image has a box of 100 x
// 100, dx = 0 and dy = 12, which gives (1, 13, 100, 76).
wxRect ThumbnailDrawRect(int clientW, int clientH, int scaledW, int scaledH) {
  const int boxW = clientW - 2;
  const int boxH = clientH - 2;
  // Rounded down, as the box's integer division does for negative values too.
  auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  const int dx = half(boxW - scaledW);
  const int dy = half(boxH - scaledH);
  return wxRect(1 + dx, 1 + dy, boxW - 2 * dx, boxH - 2 * dy);
}

CThumbnailWnd::CThumbnailWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE) {
  // The buffered DC in OnPaint requires this style, and it stops the background from being erased
  // separately before each paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CThumbnailWnd::OnPaint, this);
  Bind(wxEVT_LEFT_DCLICK, &CThumbnailWnd::OnLButtonDblClk, this);
  Bind(wxEVT_LEFT_DOWN, &CThumbnailWnd::OnLButtonDown, this);
}

CThumbnailWnd::~CThumbnailWnd() = default;

bool CThumbnailWnd::SetThumbnail(const image::Image& image) {
  // Clearing first means that a failure below leaves the box empty instead of showing the previous
  // picture.
  Clear();
  const wxSize client = GetClientSize();
  const int boxW = client.GetWidth() - 2;
  const int boxH = client.GetHeight() - 2;
  std::unique_ptr<image::Image> pScaled;
  // The size check comes before the casts, since a negative box side would turn into a huge
  // unsigned value.
  const int status = boxW > 0 && boxH > 0
                         ? ScaleImage(image, static_cast<unsigned>(boxW), static_cast<unsigned>(boxH), &pScaled)
                         : image::InvalidParameter;
  if (status != image::Ok || !pScaled) {
    TRACE(TRACE_ERROR, "CThumbnailWnd::SetThumbnail() - the call to scale the image returned %d\n", status);
    return false;
  }
  m_rcDraw = ThumbnailDrawRect(client.GetWidth(), client.GetHeight(), static_cast<int>(pScaled->Width()),
                               static_cast<int>(pScaled->Height()));
  // The bitmap has to be made before the scaled image is moved into the member, as pScaled is null
  // afterwards. Its size is that of the rectangle, which can be a pixel larger than the scaled
  // image.
  m_bitmap = ToBitmap(*pScaled, m_rcDraw.GetWidth(), m_rcDraw.GetHeight());
  m_pThumbnail = std::move(pScaled);
  Refresh(true);
  return true;
}

void CThumbnailWnd::Clear() {
  m_pThumbnail.reset();
  m_bitmap = wxBitmap();
  m_rcDraw = wxRect(0, 0, 0, 0);
  Refresh(true);
}

void CThumbnailWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  const int w = client.GetWidth();
  const int h = client.GetHeight();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.DrawRectangle(0, 0, w, h);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, w, h);
  if (m_pThumbnail) {
    if (!m_bitmap.IsOk()) {
      TRACE(TRACE_ERROR, "CThumbnailWnd::OnPaint() - couldn't draw the thumb - status code %d\n",
            static_cast<int>(image::GenericError));
      return;
    }
    dc.DrawBitmap(m_bitmap, m_rcDraw.GetX(), m_rcDraw.GetY(), true);
    return;
  }
  const std::string text = LoadStringWithDefault(IDS_NO_IMAGE, "No Image");
  wxFont font(wxFontInfo(8).FaceName("Tahoma"));
  if (!font.IsOk()) font = wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS));
  dc.SetFont(font);
  dc.SetTextForeground(wxColour(128, 128, 128));
  dc.SetBackgroundMode(wxTRANSPARENT);
  dc.DrawLabel(wxString::FromUTF8(text), wxRect(5, 5, w - 10, h - 10), wxALIGN_CENTER);
}

void CThumbnailWnd::OnLButtonDblClk(wxMouseEvent& event) {
  TRACE(TRACE_INFO, "CThumbnailWnd::OnLButtonDblClk() \n");
  if (!SendToParent(this, wxr::EVT_QUESTION_ADD_IMAGE)) TRACE(TRACE_INFO, "Unable to deliver Add Image to parent \n");
  event.Skip();
}

void CThumbnailWnd::OnLButtonDown(wxMouseEvent& event) {
  if (!m_pThumbnail) {
    // With no picture there is nothing to drag, so the press continues to the default handling.
    event.Skip();
    return;
  }
  // The press starts an image drag and is not passed on.
  SendToParent(this, wxr::EVT_IMAGE_BEGIN_DRAG);
}

// ---------------------------------------------------------------------------------------------------

CPlaceholder::Shape CPlaceholder::MarkerShape(int y, int endY, int topY) {
  Shape s;
  if (y <= topY && y != -32000) {
    const int t = topY;
    s.points = {{20, t}, {20, t + 10}, {25, t + 5}, {657, t + 5}, {662, t + 10}, {662, t}};
    s.last = wxRect(wxPoint(19, t - 1), wxPoint(663, t + 11));
  } else if (y < endY) {
    s.points = {{20, y}, {20, y + 20}, {25, y + 15}, {657, y + 15}, {662, y + 20}, {662, y}, {657, y + 5}, {25, y + 5}};
    s.last = wxRect(wxPoint(19, y - 1), wxPoint(663, y + 21));
  } else {
    const int e = endY;
    s.points = {{20, e}, {20, e + 10}, {662, e + 10}, {662, e}, {657, e + 5}, {25, e + 5}};
    s.last = wxRect(wxPoint(19, e - 1), wxPoint(663, e + 11));
  }
  return s;
}

CPlaceholder::CPlaceholder() = default;

CPlaceholder::~CPlaceholder() {
  // The weak reference is already null if the view has destroyed its child windows, so the marker
  // is not destroyed twice.
  if (m_pMarker) m_pMarker->Destroy();
}

void CPlaceholder::Draw(wxWindow* pView, const wxPoint& point) {
  const Shape shape = MarkerShape(point.y, m_iEndY, m_iTopY);
  m_rcLast = shape.last;
  m_bDrawn = true;
  if (!pView) return;
  // The marker window is reused as long as the view stays the same. Its paint handler captures
  // this object, so the window must not outlive it; the destructor sees to that.
  if (!m_pMarker || m_pMarker->GetParent() != pView) {
    if (m_pMarker) m_pMarker->Destroy();
    wxWindow* pMarker = new wxWindow(pView, wxID_ANY, m_rcLast.GetPosition(), m_rcLast.GetSize(), wxBORDER_NONE);
    pMarker->SetBackgroundStyle(wxBG_STYLE_PAINT);
    pMarker->Bind(wxEVT_PAINT, [this, pMarker](wxPaintEvent&) {
      wxPaintDC dc(pMarker);
      dc.SetBrush(wxBrush(m_crColor));
      dc.SetPen(*wxBLACK_PEN);
      if (!m_shapePoints.empty())
        dc.DrawPolygon(static_cast<int>(m_shapePoints.size()), m_shapePoints.data(), 0, 0, wxODDEVEN_RULE);
    });
    m_pMarker = pMarker;
  }
  // The points become relative to the marker window: for a gap at y = 300 the box starts at (19,
  // 299) and the corner (20, 300) is stored as (1, 1).
  m_shapePoints.clear();
  for (const wxPoint& p : shape.points) m_shapePoints.push_back(p - m_rcLast.GetPosition());
  m_pMarker->SetSize(m_rcLast);
  m_pMarker->Show();
  m_pMarker->Raise();

  // The window's shape: the pixels the polygon and its outline cover.
  wxBitmap mask(m_rcLast.GetWidth(), m_rcLast.GetHeight(), 24);
  {
    // The inner block ends the memory DC, which releases the bitmap before the region is built
    // from it.
    wxMemoryDC mdc(mask);
    mdc.SetBackground(*wxBLACK_BRUSH);
    mdc.Clear();
    mdc.SetBrush(*wxWHITE_BRUSH);
    mdc.SetPen(*wxWHITE_PEN);
    mdc.DrawPolygon(static_cast<int>(m_shapePoints.size()), m_shapePoints.data(), 0, 0, wxODDEVEN_RULE);
  }
  wxRegion region(mask, *wxBLACK);
  GtkWidget* widget = static_cast<GtkWidget*>(m_pMarker->GetHandle());
  if (widget && !region.IsEmpty()) {
    // The shape is applied to the widget's GDK window, which exists only once the widget is
    // realized.
    if (!gtk_widget_get_realized(widget)) gtk_widget_realize(widget);
    gtk_widget_shape_combine_region(widget, region.GetRegion());
  }
  m_pMarker->Refresh();
}

void CPlaceholder::SetDrawn(bool bDrawn) {
  m_bDrawn = bDrawn;
  // Hiding keeps the window for the next Draw. Passing true only sets the flag and shows nothing.
  if (!bDrawn && m_pMarker) m_pMarker->Hide();
}
