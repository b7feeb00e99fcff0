// The one command router: every command id goes to the first of the editing view, the document, the frame
// and the application that handles it. Each handler is registered with its update rule; menus, toolbars,
// accelerators and child dialogs all go through Execute, which refuses a command that its rule disables.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class wxWindow;

namespace wxr {

// Where a handler sits; commands are offered in this order.
enum class CommandTarget { View = 0, Document = 1, Frame = 2, App = 3 };

// What an update rule sets for one command: enabled, checked (0/1), radio-checked, a new item text.
class CCmdUI {
 public:
  explicit CCmdUI(int iId) : m_iId(iId) {}
  int GetID() const { return m_iId; }
  void Enable(bool bOn = true) { m_bEnabled = bOn; }
  void SetCheck(int iCheck = 1) { m_iCheck = iCheck; }
  void SetRadio(bool bOn = true) { m_iCheck = bOn ? 1 : 0; }
  void SetText(const std::string& csText) { m_csText = csText; }

  bool IsEnabled() const { return m_bEnabled; }
  int GetCheck() const { return m_iCheck; }
  const std::optional<std::string>& GetText() const { return m_csText; }

 private:
  int m_iId;
  bool m_bEnabled = true;
  int m_iCheck = 0;
  std::optional<std::string> m_csText;
};

using CommandHandler = std::function<void()>;
using UpdateRule = std::function<void(CCmdUI&)>;

// The state of one command as its update rule gives it. A command nobody handles is disabled; a handler
// without a rule is enabled.
struct CommandState {
  bool bHandled = false;
  bool bEnabled = false;
  int iCheck = 0;
  std::optional<std::string> csText;
};

class CCommandRouter {
 public:
  // Registers the handler of a command for an owner at a target (an owner is any object whose lifetime
  // bounds the registration: a view, the frame). A second registration of the same id, target and owner
  // replaces the first. Returns false for an empty handler.
  bool Register(CommandTarget target, const void* pOwner, int iId, CommandHandler handler, UpdateRule rule = {});
  // Registers only an update rule (a command whose handler sits elsewhere, e.g. a recent-file entry).
  void RegisterUpdate(CommandTarget target, const void* pOwner, int iId, UpdateRule rule);
  // Removes every registration of the owner; call it before the owner goes.
  void Unregister(const void* pOwner);

  // Runs the update rule of the command's first handler; no handler gives a disabled state.
  CommandState Query(int iId) const;
  // Runs the command when its state is enabled; false when it is disabled or nobody handles it.
  bool Execute(int iId) const;
  // True when some target handles the command.
  bool IsHandled(int iId) const;

  // Sends the window's menu, toolbar and accelerator commands (wxEVT_MENU, wxEVT_TOOL) through Execute
  // and answers its wxEVT_UPDATE_UI events from Query, for every id handled now or later. Event ids are
  // wx ids (CommandFromWxId gives the command).
  void AttachTo(wxWindow* pWindow);

 private:
  struct Entry {
    CommandTarget target;
    const void* pOwner;
    CommandHandler handler;
    UpdateRule rule;
  };
  const Entry* FindHandler(int iId) const;
  const Entry* FindRule(int iId) const;

  std::map<int, std::vector<Entry>> m_entries;  // per id, kept in target order
};

// wx takes window and menu ids only below 0x7FFF, while the command ids reach 57696: commands from
// 32000 on are given to wx as id - 26000 (wx ids 6000 to 32766), smaller ones as they are.
inline constexpr int kWxCommandOffset = 26000;
inline constexpr int WxIdFromCommand(int iCommand) {
  return iCommand >= 32000 && iCommand < 32767 + kWxCommandOffset ? iCommand - kWxCommandOffset : iCommand;
}
inline constexpr int CommandFromWxId(int iWxId) {
  return iWxId >= 32000 - kWxCommandOffset && iWxId < 32767 ? iWxId + kWxCommandOffset : iWxId;
}

// The process's router (the frame, views and dialogs all use this one).
CCommandRouter& GetCommandRouter();

}  // namespace wxr
