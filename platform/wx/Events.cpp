/*
 * Defines the editor's event types and the two ways of delivering them, which build their events
 * alike but differ in timing and ownership. It also ties a dialog's F1 key and help command to one
 * callback.
 */
#include "platform/wx/Events.h"

#include <memory>

namespace wxr {

wxDEFINE_EVENT(EVT_QUESTION_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_TITLE_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_QUESTION_FOCUS, wxCommandEvent);
wxDEFINE_EVENT(EVT_QUESTION_ADD_IMAGE, wxCommandEvent);
wxDEFINE_EVENT(EVT_QUESTION_BEGIN_DRAG, wxCommandEvent);
wxDEFINE_EVENT(EVT_IMAGE_BEGIN_DRAG, wxCommandEvent);
wxDEFINE_EVENT(EVT_MATH_SYMBOL, wxCommandEvent);
wxDEFINE_EVENT(EVT_MATH_SYMBOL_CANCEL, wxCommandEvent);
wxDEFINE_EVENT(EVT_QUIZ_SUBMISSION, wxCommandEvent);
wxDEFINE_EVENT(EVT_PRINT_NAVIGATE_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(EVT_SHOW_HELP_CONTEXT, wxCommandEvent);

namespace {
wxCommandEvent* MakeEvent(wxEventType type, int iArg, long lArg, const wxString& text) {
  auto* pEvent = new wxCommandEvent(type);
  pEvent->SetInt(iArg);
  pEvent->SetExtraLong(lArg);
  pEvent->SetString(text);
  return pEvent;
}
}  // namespace

// Each handler keeps its own copy of the callback, so whatever it captures must stay valid as long
// as the dialog can receive events.
void BindDialogHelp(wxWindow* pDialog, std::function<void()> fnShowHelp) {
  if (!pDialog) return;
  pDialog->Bind(
      wxEVT_MENU, [fnShowHelp](wxCommandEvent&) { fnShowHelp(); }, ID_DIALOG_HELP);
  pDialog->Bind(wxEVT_CHAR_HOOK, [fnShowHelp](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_F1 && e.GetModifiers() == wxMOD_NONE)
      fnShowHelp();
    else
      e.Skip();
  });
}

void PostEditorEvent(wxEvtHandler* pTarget, wxEventType type, int iArg, long lArg, const wxString& text) {
  // wxQueueEvent takes ownership of the event and deletes it after delivery.
  if (pTarget) wxQueueEvent(pTarget, MakeEvent(type, iArg, lArg, text));
}

bool SendEditorEvent(wxEvtHandler* pTarget, wxEventType type, int iArg, long lArg, const wxString& text) {
  if (!pTarget) return false;
  // ProcessEvent leaves ownership with the caller, so the event is freed here.
  std::unique_ptr<wxCommandEvent> pEvent(MakeEvent(type, iArg, lArg, text));
  return pTarget->ProcessEvent(*pEvent);
}

}  // namespace wxr
