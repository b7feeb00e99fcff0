/*
 * Turns a press at a screen point into a mouse event queued for another window, which handles it
 * after the caller has returned.
 */
#include "editview/ForwardedPress.h"

#include <wx/window.h>

void PostForwardedPress(wxWindow* pTarget, wxWindow* pSource, wxEventType type, int iCode, const wxPoint& screenPoint) {
  if (pTarget == nullptr) return;
  auto* pEvent = new wxMouseEvent(type);
  pEvent->SetId(iCode);
  pEvent->SetEventObject(pSource);
  pEvent->SetPosition(pTarget->ScreenToClient(screenPoint));
  if (type == wxEVT_LEFT_DOWN)
    pEvent->SetLeftDown(true);
  else
    pEvent->SetRightDown(true);
  // The queue takes ownership of the event.
  wxQueueEvent(pTarget->GetEventHandler(), pEvent);
}
