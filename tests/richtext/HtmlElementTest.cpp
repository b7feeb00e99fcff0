/*
 * Checks how RTF keywords become HTML elements and how a list of elements becomes one HTML string.
 * An element takes its state and tag from the keyword given to its constructor, while a font
 * element builds its tag from its current state and attributes when read. AppendHTMLFragment then
 * joins the tags, putting marker comments around formatting tags but not around text. MakeList and
 * Text supply the element lists for that last step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "richtext/HtmlElement.h"

namespace {

// One row of the table: make builds the element, and state and tag are what it must report
// straight after construction, before any setter is called.
struct ElementCase {
  const char* name;
  std::function<std::unique_ptr<CHTMLElement>()> make;
  int state;
  std::string tag;
};

TEST(HtmlElementTest, EachClassEmitsItsTextAndState) {
  // Closing keywords give end tags: "b0" becomes "</b>", and "nosupersub" closes both kinds
  // because it does not say which one was open. Character codes keep their base: "u8730?" loses
  // its "u" and "?" and becomes the decimal "&#8730;", while "'B7" becomes the hexadecimal
  // "&#xB7;" with the case of its digits kept. The bullet row passes HTML_STATE_CLOSE yet expects
  // HTML_STATE_OPEN, so that argument does not decide the resulting state.
  const ElementCase cases[] = {
      {"bold", [] { return std::make_unique<CHTMLBoldElement>("b"); }, HTML_STATE_OPEN, "<b>"},
      {"bold off", [] { return std::make_unique<CHTMLBoldElement>("b0"); }, HTML_STATE_CLOSE, "</b>"},
      {"italic", [] { return std::make_unique<CHTMLItalicElement>("i"); }, HTML_STATE_OPEN, "<i>"},
      {"italic off", [] { return std::make_unique<CHTMLItalicElement>("i0"); }, HTML_STATE_CLOSE, "</i>"},
      {"underline", [] { return std::make_unique<CHTMLUnderlineElement>("ul"); }, HTML_STATE_OPEN, "<u>"},
      {"underline off", [] { return std::make_unique<CHTMLUnderlineElement>("ulnone"); }, HTML_STATE_CLOSE, "</u>"},
      {"sub", [] { return std::make_unique<CHTMLSuperSubElement>("sub"); }, HTML_STATE_OPEN, "<sub>"},
      {"super", [] { return std::make_unique<CHTMLSuperSubElement>("super"); }, HTML_STATE_OPEN, "<sup>"},
      {"nosupersub", [] { return std::make_unique<CHTMLSuperSubElement>("nosupersub"); }, HTML_STATE_CLOSE,
       "</sup></sub>"},
      {"bullet", [] { return std::make_unique<CHTMLBulletElement>("li", HTML_STATE_CLOSE); }, HTML_STATE_OPEN, "<li>"},
      {"paragraph", [] { return std::make_unique<CHTMLParagraphElement>("par"); }, HTML_STATE_OPEN, "<br>"},
      {"line", [] { return std::make_unique<CHTMLParagraphElement>("line"); }, HTML_STATE_OPEN, "<br>"},
      {"centre", [] { return std::make_unique<CHTMLAlignmentElement>("qc", 0); }, HTML_STATE_OPEN,
       "<div ALIGN =\"center\">"},
      {"right", [] { return std::make_unique<CHTMLAlignmentElement>("qr", 0); }, HTML_STATE_OPEN,
       "<div ALIGN =\"right\">"},
      {"left", [] { return std::make_unique<CHTMLAlignmentElement>("ql", 0); }, HTML_STATE_OPEN,
       "<div ALIGN =\"left\">"},
      {"unicode", [] { return std::make_unique<CHTMLSpecialCharElement>("u8730?"); }, HTML_STATE_TEXT, "&#8730;"},
      {"unicode short", [] { return std::make_unique<CHTMLSpecialCharElement>("u945?"); }, HTML_STATE_TEXT, "&#945;"},
      {"hex", [] { return std::make_unique<CHTMLSpecialCharElement>("'B7"); }, HTML_STATE_TEXT, "&#xB7;"},
      {"hex lower", [] { return std::make_unique<CHTMLSpecialCharElement>("'e9"); }, HTML_STATE_TEXT, "&#xe9;"},
      {"tab", [] { return std::make_unique<CHTMLTabElement>("tab"); }, HTML_STATE_TEXT,
       std::string(CHTMLTabElement::kTabText)},
      {"font made", [] { return std::make_unique<CHTMLFontElement>("font"); }, HTML_STATE_NEW, ""},
      // Keywords a class does not know leave it unrecognised with an empty tag.
      {"bold unknown", [] { return std::make_unique<CHTMLBoldElement>("bx"); }, HTML_STATE_NEW, ""},
      {"italic unknown", [] { return std::make_unique<CHTMLItalicElement>("b"); }, HTML_STATE_NEW, ""},
      {"underline unknown", [] { return std::make_unique<CHTMLUnderlineElement>("uldb"); }, HTML_STATE_NEW, ""},
      {"supersub unknown", [] { return std::make_unique<CHTMLSuperSubElement>("up3"); }, HTML_STATE_NEW, ""},
      {"bullet unknown", [] { return std::make_unique<CHTMLBulletElement>("pn"); }, HTML_STATE_NEW, ""},
      {"tab unknown", [] { return std::make_unique<CHTMLTabElement>("tx"); }, HTML_STATE_NEW, ""},
      {"font unknown", [] { return std::make_unique<CHTMLFontElement>("f"); }, HTML_STATE_NEW, ""},
  };
  for (const ElementCase& c : cases) {
    auto element = c.make();
    EXPECT_EQ(element->GetState(), c.state) << c.name;
    EXPECT_EQ(element->GetTag(), c.tag) << c.name;
  }
}

TEST(HtmlElementTest, FontTagFollowsStateAndAttributesWhenRead) {
  CHTMLFontElement font("font");
  font.SetState(HTML_STATE_OPEN);
  EXPECT_EQ(font.GetTag(), "<font>");
  // Attribute values carry their own quotes, because the tag writes them exactly as given after "
  // = ".
  font.SetAttribute("style", "\"font-size: 12pt; font-family:Arial;\"");
  font.SetAttribute("color", "\"#000000\"");
  EXPECT_EQ(font.GetTag(), "<font style = \"font-size: 12pt; font-family:Arial;\" color = \"#000000\">");
  font.SetAttribute("style", "\"x\"");  // replaced in place
  EXPECT_EQ(font.GetTag(), "<font style = \"x\" color = \"#000000\">");
  EXPECT_TRUE(IsHTMLFontElement(font));
  font.SetState(HTML_STATE_CLOSE);
  EXPECT_EQ(font.GetTag(), "</font>");
  EXPECT_TRUE(IsHTMLFontElement(font));
  // In this state the tag is empty whatever attributes were set before, and the element no longer
  // counts as a font element, although it did both when open and when closed.
  font.SetState(HTML_STATE_NEW);
  EXPECT_EQ(font.GetTag(), "");
  EXPECT_FALSE(IsHTMLFontElement(font));
}

TEST(HtmlElementTest, AttributesOfBoldAndTextElements) {
  CHTMLBoldElement bold("b0");
  bold.SetAttribute("class", "\"k\"");
  // EmitTag writes an opening tag for the name it is given, even though this element was made from
  // the closing keyword "b0".
  EXPECT_EQ(bold.EmitTag("b"), "<b class = \"k\">");
  std::string value = "stale";
  EXPECT_TRUE(bold.GetAttribute("class", value));
  EXPECT_EQ(value, "\"k\"");
  // A miss empties value, which still holds the text found by the lookup before, so a caller
  // cannot preset a default in it.
  EXPECT_FALSE(bold.GetAttribute("id", value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(bold.GetAttributeString(), " class = \"k\"");  // a missed lookup adds nothing

  CHTMLElement text;
  text.SetState(HTML_STATE_TEXT);
  // The keyword of a text element is its text, already escaped. GetTag must return it untouched,
  // as a second escaping would turn "&lt;" into "&amp;lt;".
  text.SetKeyword("a &lt; b");
  EXPECT_EQ(text.GetTag(), "a &lt; b");
  EXPECT_TRUE(IsHTMLTextElement(text));
  EXPECT_FALSE(IsHTMLFontElement(text));
}

// Takes factories instead of elements because the members of an initializer_list are const, so a
// unique_ptr could not be moved out of it. Naming the same factory several times gives a separate
// element each time.
HTMLElementList MakeList(std::initializer_list<std::function<std::unique_ptr<CHTMLElement>()>> makers) {
  HTMLElementList list;
  for (const auto& m : makers) list.push_back(m());
  return list;
}

std::unique_ptr<CHTMLElement> Text(const std::string& s) {
  auto e = std::make_unique<CHTMLElement>();
  // Without the text state the element would not be treated as text, which the fragment writes
  // without markers.
  e->SetState(HTML_STATE_TEXT);
  e->SetKeyword(s);
  return e;
}

TEST(HtmlElementTest, FragmentFramesTagsAndDropsTheLastLineBreak) {
  auto par = [] { return std::make_unique<CHTMLParagraphElement>("par"); };
  struct Case {
    const char* name;
    HTMLElementList list;
    // Equals the number of "par" elements in the list. With 3 of them two "<br>" are written, with
    // 1 none, so the last break of a fragment is the one left out.
    int paragraphs;
    std::string expected;
  };
  Case cases[] = {
      {"three breaks write two",
       MakeList({[] { return Text("a"); }, par, [] { return Text("b"); }, par, [] { return Text("c"); }, par}), 3,
       "a<!--RTF_DECLARE_START--><br><!--RTF_END-->b<!--RTF_DECLARE_START--><br><!--RTF_END-->c"},
      {"one break writes none", MakeList({[] { return Text("x"); }, par}), 1, "x"},
      {"text unframed, tags framed",
       MakeList({[] { return std::make_unique<CHTMLAlignmentElement>("ql", 0); }, [] { return Text("Hello "); },
                 [] { return std::make_unique<CHTMLBoldElement>("b"); }, [] { return Text("world"); },
                 [] { return std::make_unique<CHTMLBoldElement>("b0"); }, par}),
       1,
       "<!--RTF_DECLARE_START--><div ALIGN =\"left\"><!--RTF_END-->Hello "
       "<!--RTF_DECLARE_START--><b><!--RTF_END-->world<!--RTF_DECLARE_START--></b><!--RTF_END-->"},
      {"special characters and tabs unframed",
       MakeList({[] { return std::make_unique<CHTMLSpecialCharElement>("'B7"); },
                 [] { return std::make_unique<CHTMLTabElement>("tab"); }, [] { return Text("a &lt; b"); }}),
       0, "&#xB7;" + std::string(CHTMLTabElement::kTabText) + "a &lt; b"},
  };
  for (const Case& c : cases) {
    // Starts empty for each row because AppendHTMLFragment adds to the string it is given.
    std::string out;
    AppendHTMLFragment(out, c.list, c.paragraphs);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(HtmlElementTest, CommentMarkersAndEscaping) {
  std::string out = "x";
  EXPECT_TRUE(AppendHTMLComment(out, "RTF_END"));
  // An empty comment is refused and adds nothing, which the next line confirms: "x" is followed by
  // one marker only.
  EXPECT_FALSE(AppendHTMLComment(out, ""));
  EXPECT_EQ(out, "x<!--RTF_END-->");

  // Each input character is escaped once: "&&" gives "&amp;&amp;", and the ampersands of the
  // entities just written are not escaped again.
  const struct {
    const char* in;
    const char* out;
  } escapes[] = {
      {"", ""},
      {"plain", "plain"},
      {"a & b < c > d \"e\"", "a &amp; b &lt; c &gt; d &quot;e&quot;"},
      {"&&", "&amp;&amp;"},
      {"<script>", "&lt;script&gt;"},
  };
  for (const auto& e : escapes) {
    std::string s;
    AppendHTMLEscaped(s, e.in);
    EXPECT_EQ(s, e.out) << e.in;
  }
}

}  // namespace
