// Where the frame's help requests go. Interim: the launcher only traces the request.
#pragma once

#include <string>

class CHelpLauncher {
 public:
  static constexpr int HH_DISPLAY_TOC = 1;
  static constexpr int HH_HELP_CONTEXT = 15;
  virtual ~CHelpLauncher() = default;
  // 0 means failure to the caller.
  virtual int LaunchHelp(const std::string& csName, const std::string& csArgument, unsigned long dwData,
                         int nCmd) = 0;
};

// Traces the request and reports success.
class CTraceHelpLauncher : public CHelpLauncher {
 public:
  int LaunchHelp(const std::string& csName, const std::string& csArgument, unsigned long dwData, int nCmd) override;
};
