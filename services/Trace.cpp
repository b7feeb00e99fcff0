#include "services/Trace.h"

#include <mutex>

#include "platform/log/LogKit.h"

namespace trace_detail {
namespace {

// The trace lock: made on first use (so global constructors may trace) and never destroyed.
std::recursive_mutex& TraceLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

int EventTypeOf(std::uint32_t eventId) {
  switch (eventId) {
    case TRACE_EVENT_INFORMATION: return 4;
    case TRACE_EVENT_WARNING: return 2;
    case TRACE_EVENT_ERROR: return 1;
    default: return 0;
  }
}

std::uint32_t EventIdOfLevel(int level) {
  if (level == TRACE_CRITICAL || level == TRACE_ERROR) return TRACE_EVENT_ERROR;
  if (level == TRACE_WARNING) return TRACE_EVENT_WARNING;
  return TRACE_EVENT_INFORMATION;
}

void ReportText(std::uint32_t eventId, std::string_view text) {
  int type = EventTypeOf(eventId);
  if (type != 0) logkit::ReportEvent(type, eventId, text);
}

}  // namespace

std::string_view TrimLineEnds(std::string_view format) {
  while (!format.empty() && (format.back() == '\r' || format.back() == '\n')) format.remove_suffix(1);
  return format;
}

std::string FormatPrintf(std::string_view format, fmt::printf_args args) {
  try {
    return fmt::vsprintf(format, args);
  } catch (...) {
    return std::string(format);
  }
}

void TraceFormatted(const char* file, int line, int level, bool bEventLog, std::string_view trimmedFormat,
                    fmt::printf_args args) {
  try {
    std::lock_guard<std::recursive_mutex> guard(TraceLock());
    std::string message = FormatPrintf(trimmedFormat, args);
    logkit::Deliver(file ? file : "", line, level, message);
    if (bEventLog) ReportText(EventIdOfLevel(level), message);
  } catch (...) {
    // Tracing never fails its caller.
  }
}

void ReportFormatted(std::uint32_t eventId, std::string_view format, fmt::printf_args args) {
  try {
    ReportText(eventId, FormatPrintf(format, args));
  } catch (...) {
  }
}

}  // namespace trace_detail
