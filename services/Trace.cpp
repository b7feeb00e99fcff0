/*
 * Turns printf-style messages into text and passes them to LogKit, either as trace lines or as
 * system log events. The templates in the header escape the string arguments with EscapeControls
 * before the untemplated functions here format them. Exceptions raised while formatting or
 * delivering end here, so tracing cannot disturb the code that calls it.
 */
#include "services/Trace.h"

#include <mutex>

#include "platform/log/LogKit.h"

namespace trace_detail {
namespace {

// The trace lock: made on first use (so global constructors may trace) and never destroyed.
std::recursive_mutex& TraceLock() {
  // Recursive, so that a trace made on the same thread while a message is being delivered does not
  // deadlock.
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

int EventTypeOf(std::uint32_t eventId) {
  switch (eventId) {
    case TRACE_EVENT_INFORMATION: return 4;
    case TRACE_EVENT_WARNING: return 2;
    case TRACE_EVENT_ERROR: return 1;
    // 0 stands for an unknown id and makes ReportText write nothing.
    default: return 0;
  }
}

std::uint32_t EventIdOfLevel(int level) {
  if (level == TRACE_CRITICAL || level == TRACE_ERROR) return TRACE_EVENT_ERROR;
  if (level == TRACE_WARNING) return TRACE_EVENT_WARNING;
  // Levels not named above, TRACE_INFO and TRACE_NOTICE among them, count as information.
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

std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      const auto c1 = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHex[c1 >> 4];
      out += kHex[c1 & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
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
    // Formatted once, so the trace line and the event carry the same text.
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
