// Mouse presses that a child of the editing view passes on to its parent window.
#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxWindow;

// Queues a wxMouseEvent of the type (wxEVT_LEFT_DOWN or wxEVT_RIGHT_DOWN) to the target: id iCode
// (MK_FORWARDED_LBUTTON / MK_FORWARDED_RBUTTON, or 0 for a plain press), event object pSource, the
// screen point turned into the target's client coordinates, the button down.
void PostForwardedPress(wxWindow* pTarget, wxWindow* pSource, wxEventType type, int iCode, const wxPoint& screenPoint);
