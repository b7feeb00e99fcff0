/*
 * Sends trace messages to a rotating spdlog file and events to syslog, unless a hook is set to
 * take them instead. Both paths read one shared State, whose logger is opened lazily by the first
 * Deliver or Flush that needs it.
 */
#include "platform/log/LogKit.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>
#include <syslog.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace logkit {
namespace {

struct State {
  std::shared_ptr<spdlog::logger> logger;
  bool tried = false;
  DeliverFn deliverHook;
  EventFn eventHook;
};

// Constructed on first use and never destroyed, so tracing works from any
// global constructor or destructor.
State& GetState() {
  static State* s = new State;
  return *s;
}

// Takes the first variable that is set and not empty; an empty path means there is nowhere to log.
std::filesystem::path LogFolder() {
  if (const char* d = std::getenv("MARNIK_LOG_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) return std::filesystem::path(x) / "marnik";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/state/marnik";
  return {};
}

spdlog::level::level_enum SpdLevel(int level) {
  if (level >= 0x40) return spdlog::level::critical;
  if (level >= 0x20) return spdlog::level::err;
  if (level >= 0x10) return spdlog::level::warn;
  return spdlog::level::info;
}

spdlog::logger* Logger() {
  State& s = GetState();
  if (!s.tried) {
    // Set before the attempt, so a failure is remembered: later calls get null at once instead of
    // trying the folder again.
    s.tried = true;
    try {
      std::filesystem::path dir = LogFolder();
      if (dir.empty()) return nullptr;
      std::filesystem::create_directories(dir);
      auto sink =
          std::make_shared<spdlog::sinks::rotating_file_sink_mt>((dir / "marnik.log").string(), 4 * 1024 * 1024, 3);
      s.logger = std::make_shared<spdlog::logger>("marnik", sink);
      s.logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %L %s:%# %v");
      s.logger->set_level(spdlog::level::trace);
      // Errors reach the disk at once; lower levels may stay buffered until Flush.
      s.logger->flush_on(spdlog::level::err);
    } catch (...) {
      s.logger.reset();
    }
  }
  return s.logger.get();
}

}  // namespace

void Deliver(std::string_view file, int line, int level, std::string_view message) {
  State& s = GetState();
  if (s.deliverHook) {
    s.deliverHook(file, line, level, message);
    return;
  }
  try {
    if (spdlog::logger* lg = Logger()) {
      // source_loc keeps a plain C string, and a string_view need not end in a null. The "{}"
      // keeps braces in the message from being read as a format.
      std::string f(file);
      lg->log(spdlog::source_loc{f.c_str(), line, ""}, SpdLevel(level), "{}", message);
    }
  } catch (...) {
  }
}

void ReportEvent(int eventType, unsigned eventId, std::string_view message) {
  State& s = GetState();
  if (s.eventHook) {
    s.eventHook(eventType, eventId, message);
    return;
  }
  // Type 4 and unlisted types become LOG_INFO.
  int priority = eventType == 1 ? LOG_ERR : eventType == 2 ? LOG_WARNING : LOG_INFO;
  std::string text(message);
  syslog(LOG_USER | priority, "marnik[%08x]: %s", eventId, text.c_str());
}

void Flush() {
  if (spdlog::logger* lg = Logger()) lg->flush();
}

void SetDeliverHook(DeliverFn fn) { GetState().deliverHook = std::move(fn); }
void SetEventHook(EventFn fn) { GetState().eventHook = std::move(fn); }

}  // namespace logkit
