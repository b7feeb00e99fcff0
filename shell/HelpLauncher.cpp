/*
 * Writes each help request to the trace and opens nothing; the result 1 tells the caller it
 * succeeded.
 */
#include "shell/HelpLauncher.h"

#include "services/Trace.h"

int CTraceHelpLauncher::LaunchHelp(const std::string& csName, const std::string& csArgument, unsigned long dwData,
                                   int nCmd) {
  TRACE(TRACE_INFO, "LaunchHelp() - '%s' '%s' dwData: %ld nCmd: %d\n", csName, csArgument, static_cast<long>(dwData),
        nCmd);
  return 1;
}
