/*
 * Keeps the registrations of each command id in a list sorted by target and answers from the first
 * suitable entry. Register and RegisterUpdate fill the lists, Unregister clears them by owner, and
 * Query and Execute search them anew on each call, so a changed registration counts at once.
 * AttachTo feeds a window's wx events into these two after turning wx ids into command ids.
 */
#include "platform/wx/CommandRouter.h"

#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>

namespace wxr {

// A repeat registration replaces the rule along with the handler, so leaving the rule out drops
// one set earlier, even by RegisterUpdate.
bool CCommandRouter::Register(CommandTarget target, const void* pOwner, int iId, CommandHandler handler,
                              UpdateRule rule) {
  if (!handler) return false;
  std::vector<Entry>& list = m_entries[iId];
  auto same =
      std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.target == target && e.pOwner == pOwner; });
  if (same != list.end()) {
    same->handler = std::move(handler);
    same->rule = std::move(rule);
    return true;
  }
  // upper_bound inserts behind entries of the same target, so the earlier of two owners wins: a
  // second View added to View, Frame gives View, View, Frame.
  auto pos =
      std::upper_bound(list.begin(), list.end(), target, [](CommandTarget t, const Entry& e) { return t < e.target; });
  list.insert(pos, Entry{target, pOwner, std::move(handler), std::move(rule)});
  return true;
}

void CCommandRouter::RegisterUpdate(CommandTarget target, const void* pOwner, int iId, UpdateRule rule) {
  std::vector<Entry>& list = m_entries[iId];
  auto same =
      std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.target == target && e.pOwner == pOwner; });
  if (same != list.end()) {
    same->rule = std::move(rule);
    return;
  }
  auto pos =
      std::upper_bound(list.begin(), list.end(), target, [](CommandTarget t, const Entry& e) { return t < e.target; });
  // With an empty handler, FindHandler passes over this entry while FindRule can still pick it.
  list.insert(pos, Entry{target, pOwner, {}, std::move(rule)});
}

void CCommandRouter::Unregister(const void* pOwner) {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    std::erase_if(it->second, [&](const Entry& e) { return e.pOwner == pOwner; });
    // An id left without entries must go too: the update-UI handler in AttachTo takes an id's
    // presence in the map as its cue to answer.
    it = it->second.empty() ? m_entries.erase(it) : std::next(it);
  }
}

const CCommandRouter::Entry* CCommandRouter::FindHandler(int iId) const {
  auto it = m_entries.find(iId);
  if (it == m_entries.end()) return nullptr;
  for (const Entry& e : it->second)
    if (e.handler) return &e;
  return nullptr;
}

// The first registration with a rule or a handler decides the state, as the routing order does.
const CCommandRouter::Entry* CCommandRouter::FindRule(int iId) const {
  auto it = m_entries.find(iId);
  if (it == m_entries.end()) return nullptr;
  for (const Entry& e : it->second)
    if (e.rule || e.handler) return &e;
  return nullptr;
}

// Rule and handler may come from different entries: a View rule without a handler governs a
// command that the Frame handles.
CommandState CCommandRouter::Query(int iId) const {
  CommandState state;
  const Entry* pRule = FindRule(iId);
  if (!pRule) return state;
  state.bHandled = FindHandler(iId) != nullptr;
  if (!pRule->rule) {
    state.bEnabled = state.bHandled;
    return state;
  }
  CCmdUI cmdUI(iId);
  pRule->rule(cmdUI);
  state.bEnabled = cmdUI.IsEnabled();
  state.iCheck = cmdUI.GetCheck();
  state.csText = cmdUI.GetText();
  return state;
}

// pHandler points into the list while Query runs the update rule, so a rule must not register or
// unregister commands.
bool CCommandRouter::Execute(int iId) const {
  const Entry* pHandler = FindHandler(iId);
  if (!pHandler || !Query(iId).bEnabled) return false;
  // The handler may unregister its owner (a view switch): run a copy.
  CommandHandler handler = pHandler->handler;
  handler();
  return true;
}

bool CCommandRouter::IsHandled(int iId) const { return FindHandler(iId) != nullptr; }

void CCommandRouter::AttachTo(wxWindow* pWindow) {
  auto onCommand = [this](wxCommandEvent& event) {
    if (!Execute(CommandFromWxId(event.GetId()))) event.Skip();
  };
  pWindow->Bind(wxEVT_MENU, onCommand);
  pWindow->Bind(wxEVT_TOOL, onCommand);
  pWindow->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    const int iId = CommandFromWxId(event.GetId());
    // Testing the map instead of IsHandled also covers ids that have only an update rule.
    if (m_entries.find(iId) == m_entries.end()) {
      event.Skip();
      return;
    }
    CommandState state = Query(iId);
    event.Enable(state.bEnabled);
    if (event.IsCheckable()) event.Check(state.iCheck != 0);
    if (state.csText) event.SetText(wxString::FromUTF8(*state.csText));
  });
}

CCommandRouter& GetCommandRouter() {
  static CCommandRouter router;
  return router;
}

}  // namespace wxr
