// Captures trace messages for the life of the object (tests only; not thread-safe).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log/LogKit.h"

class TraceCapture {
 public:
  TraceCapture() {
    logkit::SetDeliverHook([this](std::string_view, int, int level, std::string_view message) {
      m_Messages.emplace_back(level, std::string(message));
    });
  }
  ~TraceCapture() { logkit::SetDeliverHook(nullptr); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // True when a message of this level contains text.
  bool Contains(int level, const std::string& text) const {
    return std::any_of(m_Messages.begin(), m_Messages.end(),
                       [&](const auto& m) { return m.first == level && m.second.find(text) != std::string::npos; });
  }
  bool Empty() const { return m_Messages.empty(); }
  const std::vector<std::pair<int, std::string>>& Messages() const { return m_Messages; }

 private:
  std::vector<std::pair<int, std::string>> m_Messages;
};
