// The logging kit: a file sink for trace messages and the system log for events.
#pragma once

#include <functional>
#include <string_view>

namespace logkit {

// Writes one message with its source file, line and level to the log file
// ($MARNIK_LOG_DIR, else $XDG_STATE_HOME/marnik, else ~/.local/state/marnik).
// Never fails; a message that cannot be written is dropped. Not locked: the caller serialises.
void Deliver(std::string_view file, int line, int level, std::string_view message);

// Event types as the event log knows them: 1 error, 2 warning, 4 information.
void ReportEvent(int eventType, unsigned eventId, std::string_view message);

// Flushes the log file (tests and shut-down).
void Flush();

// Test seams: when set, messages and events go to these instead of the file and syslog.
using DeliverFn = std::function<void(std::string_view file, int line, int level, std::string_view message)>;
using EventFn = std::function<void(int eventType, unsigned eventId, std::string_view message)>;
// An empty function restores the file and syslog.
void SetDeliverHook(DeliverFn fn);
void SetEventHook(EventFn fn);

}  // namespace logkit
