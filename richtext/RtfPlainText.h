// Plain-text sink of the document model.
#pragma once

#include <string>

#include "richtext/RtfModel.h"

namespace rtf {

// The document's text as UTF-8: paragraphs joined by "\r\n" (no line end after the last one),
// a line break ('\v') as "\r\n", tabs kept.
std::string ToPlainText(const Document& doc);

}  // namespace rtf
