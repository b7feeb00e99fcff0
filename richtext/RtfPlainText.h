// Plain-text sink of the document model.
#pragma once

#include <string>

#include "richtext/RtfModel.h"

namespace rtf {

// The document's text as UTF-8: paragraphs joined by "\r\n" (no line end after the last one),
// a line break ('\v') as "\r\n", tabs kept; a character that XML 1.0 cannot hold (or a byte that
// is not valid UTF-8) becomes U+FFFD.
std::string ToPlainText(const Document& doc);

}  // namespace rtf
