// Where the frame's help requests go (the web help of WebHelp.h; tests fake it).
#pragma once

#include <string>

class CHelpLauncher {
 public:
  static constexpr int HH_DISPLAY_TOC = 1;
  static constexpr int HH_HELP_CONTEXT = 15;
  virtual ~CHelpLauncher() = default;
  // 0 means failure to the caller.
  virtual int LaunchHelp(const std::string& csName, const std::string& csArgument, unsigned long dwData, int nCmd) = 0;
};
