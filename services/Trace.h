// The trace writer: every notable step and failure of the program goes through TraceMessage.
#pragma once

#include <fmt/printf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

constexpr int TRACE_INFO = 2;
constexpr int TRACE_NOTICE = 4;
constexpr int TRACE_WARNING = 0x10;
constexpr int TRACE_ERROR = 0x20;
constexpr int TRACE_CRITICAL = 0x40;

constexpr std::uint32_t TRACE_EVENT_INFORMATION = 0x40020001;
constexpr std::uint32_t TRACE_EVENT_WARNING = 0x80020002;
constexpr std::uint32_t TRACE_EVENT_ERROR = 0xC0020003;

namespace trace_detail {
// Formats a printf-style text; a bad format or argument never throws, the raw format is used instead.
std::string FormatPrintf(std::string_view format, fmt::printf_args args);
// The untemplated bodies of TraceMessage and ReportTraceEvent below.
void TraceFormatted(const char* file, int line, int level, bool bEventLog, std::string_view trimmedFormat,
                    fmt::printf_args args);
void ReportFormatted(std::uint32_t eventId, std::string_view format, fmt::printf_args args);
// The format without its trailing CRs and LFs.
std::string_view TrimLineEnds(std::string_view format);

// The text with its control characters written out: CR, LF and tab as \r, \n and \t, the other
// C0 characters and DEL as \xNN, C1 characters (UTF-8) as \u00NN. Everything else is kept.
std::string EscapeControls(std::string_view text);

// A string argument with its control characters escaped (a null pointer as "(null)"); any other
// argument as it is.
template <typename T>
decltype(auto) EscapedArg(const T& arg) {
  if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const char*>) {
    return arg ? EscapeControls(arg) : std::string("(null)");
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return EscapeControls(std::string_view(arg));
  } else {
    return (arg);
  }
}
}  // namespace trace_detail

// Traces a printf-style message ("%s" takes UTF-8 strings) with the caller's file, line and level.
// Trailing CR/LF of the format are removed; control characters of string arguments are escaped, so
// an argument never starts a line of its own in the log. Safe from any thread; never fails.
template <typename... Args>
void TraceMessage(const char* file, int line, int level, bool bEventLog, std::string_view format, const Args&... args) {
  trace_detail::TraceFormatted(file, line, level, bEventLog, trace_detail::TrimLineEnds(format),
                               fmt::make_printf_args(trace_detail::EscapedArg(args)...));
}

// Writes one formatted message to the system log under one of the three event ids; other ids write
// nothing. String arguments are escaped as by TraceMessage.
template <typename... Args>
void ReportTraceEvent(std::uint32_t eventId, std::string_view format, const Args&... args) {
  trace_detail::ReportFormatted(eventId, format, fmt::make_printf_args(trace_detail::EscapedArg(args)...));
}

// Usual call: TRACE(TRACE_INFO, "CQuiz::LoadQuiz() --- Loading %s \n", path);
#define TRACE(level, ...) ::TraceMessage(__FILE__, __LINE__, (level), false, __VA_ARGS__)
