/*
 * Turns a path into its canonical form as an owned string, releasing the buffer that realpath
 * allocates.
 */
#include "platform/xml/CanonicalPath.h"

#include <cstdlib>

namespace xml {

std::string CanonicalPath(const std::string& path) {
  if (path.empty()) return {};
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  std::free(real);
  return out;
}

}  // namespace xml
