// Text put into a test's hand-written XML: "<", ">" and "&" escaped.
#pragma once

#include <string>

namespace testsupport {

inline std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

}  // namespace testsupport
