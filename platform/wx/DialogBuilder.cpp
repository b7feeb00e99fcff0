#include "platform/wx/DialogBuilder.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/RichField.h"
#include "services/Trace.h"

namespace marnik::dlu {

namespace {

wxWindow* Create(wxWindow* parent, const DialogControl& c) {
  const wxWindowID id = c.id < 0 ? wxID_ANY : c.id;
  const wxString text = wxString::FromUTF8(c.text);
  switch (c.kind) {
    case ControlKind::Static: return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::Edit: return new wxTextCtrl(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::RichEdit: return new RichField(parent, id, wxDefaultPosition, wxDefaultSize, c.fieldStyle, c.style);
    case ControlKind::Button: return new wxButton(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::DefaultButton: {
      auto* b = new wxButton(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
      b->SetDefault();
      return b;
    }
    case ControlKind::CheckBox: return new wxCheckBox(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::RadioButton:
      return new wxRadioButton(parent, id, text, wxDefaultPosition, wxDefaultSize,
                               c.style | (c.groupStart ? wxRB_GROUP : 0));
    case ControlKind::GroupBox: return new wxStaticBox(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::ComboBox: return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, c.style);
  }
  return nullptr;
}

}  // namespace

std::vector<wxWindow*> BuildDialogControls(wxWindow* parent, const std::vector<DialogControl>& controls,
                                           double scale) {
  std::vector<wxWindow*> out;
  if (!parent) {
    TRACE(TRACE_ERROR, "BuildDialogControls() - no parent window\n");
    return out;
  }
  out.reserve(controls.size());
  const wxFont font = DialogFont(scale);
  for (const DialogControl& c : controls) {
    wxWindow* w = Create(parent, c);
    if (!w) continue;
    // A control's best size may not shrink it below the template's rectangle.
    w->SetMinSize(wxDefaultSize);
    if (c.kind != ControlKind::RichEdit) w->SetFont(font);  // a rich edit's text carries its own fonts
    Place(w, c.rect, scale);
    if (!c.enabled) w->Disable();
    if (!c.visible) w->Hide();
    out.push_back(w);
  }
  return out;
}

}  // namespace marnik::dlu
