// Native page functions for the quiz stylesheets, in the namespace kPageNamespace:
//   page:rich(html)        the rich-text fragment rebuilt into sanitised markup (the nodes the
//                          `rich` template of quizcommon.xslt writes inside its <span class="rtf">)
//   page:rich-plain(html)  the fragment's text only, as the `rich-plain` template writes it
// Both return node-sets of a tree fragment owned by the transform context; the stylesheets copy
// them with xsl:copy-of and fall back to their own templates where the functions are missing.
#pragma once

struct _xsltTransformContext;

namespace xml::xslt {

inline constexpr char kPageNamespace[] = "urn:marnik:page";

// Makes the page functions available to the transform; false when they could not be registered.
bool RegisterPageFunctions(_xsltTransformContext* ctxt);

}  // namespace xml::xslt
