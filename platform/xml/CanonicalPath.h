// The canonical form of a path, shared by the stylesheet folder checks of the XSLT layer and the
// quiz document's image and page folders. It lives here because platform/xml uses no other layer.
#pragma once

#include <string>

namespace xml {

// The absolute path of an existing file or folder with every link, "." and ".." resolved
// (realpath); "" when the path is empty or does not resolve.
std::string CanonicalPath(const std::string& path);

}  // namespace xml
