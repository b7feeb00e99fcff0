// The trace writer: every notable step and failure of the program goes through TraceMessage.
#pragma once

#include <fmt/printf.h>

#include <cstdint>
#include <string>
#include <string_view>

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
void TraceFormatted(const char* file, int line, int level, bool bEventLog, std::string_view trimmedFormat,
                    fmt::printf_args args);
void ReportFormatted(std::uint32_t eventId, std::string_view format, fmt::printf_args args);
std::string_view TrimLineEnds(std::string_view format);
}  // namespace trace_detail

// Traces a printf-style message ("%s" takes UTF-8 strings) with the caller's file, line and level.
// Trailing CR/LF of the format are removed. Safe from any thread; never fails.
template <typename... Args>
void TraceMessage(const char* file, int line, int level, bool bEventLog, std::string_view format,
                  const Args&... args) {
  trace_detail::TraceFormatted(file, line, level, bEventLog, trace_detail::TrimLineEnds(format),
                               fmt::make_printf_args(args...));
}

// Writes one formatted message to the system log under one of the three event ids; other ids write nothing.
template <typename... Args>
void ReportTraceEvent(std::uint32_t eventId, std::string_view format, const Args&... args) {
  trace_detail::ReportFormatted(eventId, format, fmt::make_printf_args(args...));
}

// Usual call: TRACE(TRACE_INFO, "CQuiz::LoadQuiz() --- Loading %s \n", path);
#define TRACE(level, ...) ::TraceMessage(__FILE__, __LINE__, (level), false, __VA_ARGS__)
