// Shared by the bench_gui_* programs: the editing view in a shown frame.
#pragma once

#include <wx/frame.h>
#include <wx/sizer.h>

#include "editview/PellowenFormView.h"
#include "platform/wx/GuiTestSupport.h"

namespace bench {

// A shown 760x720 frame holding one editing view over doc and session, after its first update.
inline CPellowenFormView* ShowFormViewFrame(CPellowenDoc& doc, CEditSession& session, wxFrame*& frame) {
  frame = new wxFrame(nullptr, wxID_ANY, "Edit", wxPoint(0, 0), wxSize(760, 720));
  auto* view = new CPellowenFormView(frame, doc, session);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view, 1, wxEXPAND);
  frame->SetSizer(sizer);
  frame->Show();
  frame->Layout();
  view->OnInitialUpdate();
  marnik::gui::PumpUntil([&] { return frame->IsShownOnScreen(); });
  return view;
}

}  // namespace bench
