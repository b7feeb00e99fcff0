// Window tests of the font dialog: its modal run answered by the test, and a face to choose.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <wx/listbox.h>
#include <wx/testing.h>

#include "editview/XFontDialog.h"

// The font dialog run modally, answered by fn (its result is the dialog's).
class ExpectFont : public wxExpectModalBase<CXFontDialog, ExpectFont> {
 public:
  explicit ExpectFont(std::function<int(CXFontDialog*)> fn) : m_fn(std::move(fn)) {}

 protected:
  int OnInvoked(CXFontDialog* dlg) const override { return m_fn(dlg); }

 private:
  std::function<int(CXFontDialog*)> m_fn;
};

// A serif or monospaced face of the dialog's list when there is one, else its first; empty for none.
inline std::string SomeFace(CXFontDialog* dlg) {
  auto* list = dynamic_cast<wxListBox*>(dlg->FindWindow(xfont::IDC_FACE));
  if (list == nullptr || list->GetCount() == 0) return {};
  for (const char* f : {"DejaVu Serif", "Liberation Serif", "DejaVu Sans Mono"})
    if (list->FindString(f) != wxNOT_FOUND) return f;
  return std::string(list->GetString(0).utf8_str().data());
}
