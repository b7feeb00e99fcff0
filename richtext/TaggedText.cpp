/*
 * Finds tags in question text, cuts out the answers between them and wraps the pieces as rich
 * text; in the other direction it tags answers and merges them into one document. FindAnswerTags
 * gives the positions that AnswerTextAfterTag takes, and MakeItemRTF closes a piece into a
 * document of its own. MergeTaggedAnswers tags each fragment before the merge, while each still
 * has its own first "\pard". The functions keep no state between calls, and positions are byte
 * offsets.
 */
#include "richtext/TaggedText.h"

#include <array>

#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfTokenizer.h"
#include "richtext/RtfWriter.h"
#include "services/StrUtil.h"

namespace tagged {

// Each tag is searched for separately and the smallest position wins, so the order of kTypes does
// not matter. "<UNDEF>" is not among them: written in the text, it is passed over.
std::string_view FindTypeTag(std::string_view text, long long start, long long& pos) {
  static constexpr std::array<std::string_view, 5> kTypes = {kMulti, kOrder, kMatch, kEssay, kQandA};
  std::string_view best = kUndef;
  long long bestPos = -1;
  for (std::string_view tag : kTypes) {
    const long long p = str::Find(text, tag, start);
    if (p >= 0 && (bestPos < 0 || p < bestPos)) {
      best = tag;
      bestPos = p;
    }
  }
  pos = bestPos < 0 ? static_cast<long long>(text.size()) : bestPos;
  return best;
}

// The search begins at pos + 1, so passing in the last hit moves on to the next tag, and a tag at
// position 0 is not found.
long long FindAnswerTag(std::string_view body, long long pos, bool acceptMatch) {
  const long long size = static_cast<long long>(body.size());
  if (pos < 0 || pos >= size - 1) return -1;
  for (long long p = str::Find(body, "<", pos + 1); p >= 0; p = str::Find(body, "<", p + 1)) {
    const std::string_view tag = body.substr(static_cast<std::size_t>(p), 3);
    if (tag == kAnswer || tag == kCorrect || (acceptMatch && tag == kMatchItem)) return p;
  }
  return -1;
}

std::string TextBetween(std::string_view text, long long from, long long to) {
  // Raised to 0 before the length is computed: from -2 and to 3 must ask for three characters, not
  // five.
  if (from < 0) from = 0;
  if (to < 0) return str::Mid(text, from);
  return str::Mid(text, from, to - from);
}

std::string AnswerTextAfterTag(std::string_view body, long long tagPos, long long nextTagPos) {
  if (tagPos < 0) return {};
  const long long start = tagPos + kShortTagLength;
  if (nextTagPos < 0) return str::Mid(body, start);
  // In "<A>ab <C>" the tags are at 0 and 6, so characters 3 and 4 are taken: "ab" without the
  // separator at 5.
  return TextBetween(body, start, nextTagPos - 1);
}

// Groups are not tracked, so a "\f0" inside a font table counts too until a later one replaces it.
// The font comes first in the result whatever the order in the text.
std::string TrailingFontTags(std::string_view rtf) {
  std::string font;
  std::string size;
  rtf::Tokenizer tokens(rtf);
  for (rtf::Token t = tokens.Next(); t.type != rtf::TokenType::End; t = tokens.Next()) {
    if (t.type != rtf::TokenType::ControlWord || !t.hasParam || t.paramOverflow || t.param < 0) continue;
    if (t.text == "f")
      font = "\\f" + std::to_string(t.param);
    else if (t.text == "fs")
      size = "\\fs" + std::to_string(t.param);
  }
  return font + size;
}

std::string MakeAnswerRTF(std::string_view header, std::string_view fontTags, std::string_view piece) {
  std::string out(header);
  out += fontTags;
  // Without the space, a piece starting with "5" after "\fs17" would be read as "\fs175".
  if (piece.empty() || piece.front() != '\\') out += ' ';
  out += piece;
  out += '}';
  return out;
}

std::string InsertTagAfterPard(std::string_view rtf, std::string_view tag) {
  if (rtf.empty()) return {};
  std::string text(rtf);
  long long pard = CIFSRTFXMLConverter::ClassifyRTFHeader(text) == CIFSRTFXMLConverter::HeaderKind::OwnRTF
                       ? CIFSRTFXMLConverter::FindFirstPard(text)
                       : -1;
  if (pard < 0) {
    // Foreign RTF, or RTF without a paragraph start, is first written in the program's own form;
    // plain text becomes a document in the default header. Both open their body with "\pard".
    std::string own;
    if (rtf::IsRtf(text) && CIFSRTFXMLConverter::RewriteInOwnForm(text, own, /*requireText=*/false))
      text = std::move(own);
    else
      text = WrapInDefaultHeader(text);
    pard = CIFSRTFXMLConverter::FindFirstPard(text);
  }
  std::string inserted = " ";
  inserted += tag;
  if (pard < 0) return inserted + text;
  // 5 is the length of "\pard". "\pard\f0 x" becomes "\pard <A>\f0 x", where the new space ends
  // the control word.
  text.insert(static_cast<std::size_t>(pard) + 5, inserted);
  return text;
}

std::string MergeRTFFragments(const std::vector<std::string>& fragments) {
  if (fragments.empty()) return {};
  std::vector<CIFSRTFXMLConverter> converters;
  converters.reserve(fragments.size());
  for (const std::string& f : fragments) {
    converters.emplace_back(f);
    converters.back().Parse();
  }
  // The first converter collects all the others, in order. A single fragment skips this loop but
  // is still parsed and written anew.
  for (std::size_t i = 1; i < converters.size(); ++i) converters.front().Assimilate(converters[i]);
  return converters.front().GetRTFStream();
}

std::string MakeQandAAnswers(const std::vector<std::string>& answers) {
  std::string out(rtf::kDefaultRtfHeader);
  for (const std::string& answer : answers) {
    if (answer.empty()) continue;
    // "\plain" resets the character format, so font and size are set again after the tag for each
    // answer.
    out += "\\plain <A>\\f0\\fs17 ";
    out += rtf::EscapeText(answer);
    out += "\\par";
  }
  out += '}';
  return out;
}

std::string MergeTaggedAnswers(const std::vector<TaggedFragment>& fragments) {
  // Skipped answers leave no gap, so the n-th entry here is the n-th non-empty answer, not
  // fragments[n].
  std::vector<std::string> tagged;
  for (const TaggedFragment& f : fragments) {
    // An empty answer adds nothing to the merged document.
    if (!f.rtf.empty()) tagged.push_back(InsertTagAfterPard(f.rtf, f.tag));
  }
  return MergeRTFFragments(tagged);
}

std::vector<long long> FindAnswerTags(std::string_view body, int maxCount, bool acceptMatch) {
  std::vector<long long> tags;
  if (maxCount < 1) return tags;
  long long pos = FindAnswerTag(body, 0, acceptMatch);
  while (pos >= 0 && static_cast<int>(tags.size()) < maxCount) {
    tags.push_back(pos);
    pos = FindAnswerTag(body, pos, acceptMatch);
  }
  return tags;
}

std::string TrailingFontTags(std::string_view text, bool bRTF) {
  if (!bRTF) return {};
  return TrailingFontTags(text);
}

namespace {

// True when text ends with the control word (such as "\plain") itself, not with escaped text.
bool EndsWithControlWord(std::string_view text, std::string_view word) {
  if (!str::EndsWith(text, word)) return false;
  // An odd number of backslashes before the word means that its own backslash is the second half
  // of an escaped one: "\\plain" is text, "\\\plain" ends with the control word.
  std::size_t slashes = 0;
  for (std::size_t i = text.size() - word.size(); i > 0 && text[i - 1] == '\\'; --i) ++slashes;
  return slashes % 2 == 0;
}

// The piece without the "\plain" and "\pard" at its end: the reset and the paragraph start that
// the merge puts in front of the next answer, which belong to no text of this one.
std::string WithoutTrailingResets(std::string text) {
  // Repeats because resets can follow each other: "x\par\pard \plain" loses "\plain", then the
  // blank, then "\pard", and keeps "x\par".
  for (;;) {
    text = str::TrimWhitespace(text);
    if (EndsWithControlWord(text, "\\plain"))
      text.resize(text.size() - 6);
    else if (EndsWithControlWord(text, "\\pard"))
      text.resize(text.size() - 5);
    else
      return text;
  }
}

}  // namespace

std::string MakeItemRTF(std::string_view header, std::string_view fontTags, std::string_view piece, bool bRTF) {
  const std::string trimmed = str::TrimWhitespace(piece);
  if (bRTF) return MakeAnswerRTF(header, fontTags, WithoutTrailingResets(trimmed));
  std::string out(header);
  out += fontTags;
  out += ' ';
  // Trimmed before the conversion, since a line end left in the text would be written as "\par ".
  out += rtf::PlainTextAsRtfBody(trimmed);
  out += '}';
  return out;
}

}  // namespace tagged
