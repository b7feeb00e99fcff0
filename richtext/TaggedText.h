// Tagged question text: the exchange form of questions outside the quiz file. Tags in angle
// brackets are plain characters of the text (RTF or plain text) and are found by exact,
// case-sensitive search. These helpers are shared by the question types' writers (GetIFSAns)
// and readers (Disassemble).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "richtext/RtfWriter.h"

namespace tagged {

inline constexpr std::string_view kQuiz = "<Quiz>";
inline constexpr std::string_view kTitle = "<Title>";
inline constexpr std::string_view kClass = "<Class>";
inline constexpr std::string_view kTeacher = "<Teacher>";
inline constexpr std::string_view kInstructions = "<Instructions>";
inline constexpr std::string_view kQuestion = "<Q>";
inline constexpr std::string_view kMulti = "<MULTI>";
inline constexpr std::string_view kOrder = "<ORDER>";
inline constexpr std::string_view kMatch = "<MATCH>";
inline constexpr std::string_view kEssay = "<ESSAY>";
inline constexpr std::string_view kQandA = "<QANDA>";
inline constexpr std::string_view kUndef = "<UNDEF>";
inline constexpr std::string_view kAnswer = "<A>";
inline constexpr std::string_view kCorrect = "<C>";
inline constexpr std::string_view kMatchItem = "<M>";

// "<Q>", "<A>", "<C>" and "<M>" are all this long.
inline constexpr long long kShortTagLength = 3;

// The opening of rich text made from nothing or from plain text (rtf::kDefaultRtfHeader).
inline constexpr std::string_view kDefaultRTFHeader = rtf::kDefaultRtfHeader;

// --- searching ---

// The type tag that occurs first at or after start, with its position in pos; "<UNDEF>" and the
// text's length when none occurs.
std::string_view FindTypeTag(std::string_view text, long long start, long long& pos);

// Position of the next "<A>" or "<C>" (and "<M>" when acceptMatch) after pos; -1 when there is
// none, when pos is -1 or when pos is at or past the last character.
long long FindAnswerTag(std::string_view body, long long pos, bool acceptMatch);

// --- cutting ---

// The characters from `from` up to (not including) `to`; `to` < 0 means the end of the text.
// Offsets are clamped to the text, and an end at or before the start gives an empty text.
std::string TextBetween(std::string_view text, long long from, long long to);

// The text of the answer whose tag starts at tagPos: from just after the tag through the second
// character before the next tag at nextTagPos (the one character just before that tag, the
// separator the writers put there, is dropped), or to the end when nextTagPos is -1.
// Adjacent tags give an empty text.
std::string AnswerTextAfterTag(std::string_view body, long long tagPos, long long nextTagPos);

// The last font tag ("\f<n>") and the last size tag ("\fs<n>") of RTF text, such as "\f1\fs20", as
// the tokenizer reads its control words: "\fnil", "\fcharset" and escaped text ("\\f1") are no
// font tags, nor is a number beyond the int range. Either part is empty when none occurs.
std::string TrailingFontTags(std::string_view rtf);

// An answer's RTF rebuilt from a piece of tagged text: header, font tags, a space when the piece
// does not start with a backslash, the piece (its "<" and ">" are the teacher's characters) and "}".
std::string MakeAnswerRTF(std::string_view header, std::string_view fontTags, std::string_view piece);

// --- writing ---

// A copy of rich text with a space and the tag inserted right after its first "\pard", so that
// the text reads " <A>" and then its own text. RTF without a "\pard" is first rewritten in the
// program's own form, and a plain text is first made a document in the default header, so the
// tag always lands at the start of the body. An empty text stays empty.
std::string InsertTagAfterPard(std::string_view rtf, std::string_view tag);

// The merge of fragments in order into one RTF document with shared font and colour tables
// (one converter per fragment, each parsed, the later ones assimilated into the first).
// No fragments give an empty text.
std::string MergeRTFFragments(const std::vector<std::string>& fragments);

// The Question and Answer form: the default header, for each non-empty answer
// "\plain <A>\f0\fs17 ", the answer (UTF-8 plain text) escaped as RTF text, "\par", then "}".
std::string MakeQandAAnswers(const std::vector<std::string>& answers);

// --- answers of the question types ---

// One answer of the tagged form: its RTF and the tag ("<A>", "<C>", "<M>") it is written with.
struct TaggedFragment {
  std::string rtf;
  std::string_view tag;
};

// The tagged RTF of a question's answers: each non-empty answer through InsertTagAfterPard with
// its tag, and the tagged answers merged in order (MergeRTFFragments). Empty answers add nothing;
// when every answer is empty the result is "".
std::string MergeTaggedAnswers(const std::vector<TaggedFragment>& fragments);

// Positions of up to maxCount answer tags in the body: the first "<A>"/"<C>" (and "<M>" when
// acceptMatch) after position 0, then each next one after the one before (FindAnswerTag). Stops
// at the first tag not found, so the result may be shorter than maxCount.
std::vector<long long> FindAnswerTags(std::string_view body, int maxCount, bool acceptMatch);

// TrailingFontTags of RTF text; plain text (bRTF false) has none and gives "".
std::string TrailingFontTags(std::string_view text, bool bRTF);

// The RTF of an item read from a piece of tagged text: header, font tags, a space when the piece
// does not start with a backslash, the trimmed piece (its "<" and ">" kept as they are) and "}".
// A "\plain" or "\pard" at the end of an RTF piece (what the merge puts between answers) is
// dropped. A piece of plain text (bRTF false) is written as RTF text (rtf::PlainTextAsRtfBody).
std::string MakeItemRTF(std::string_view header, std::string_view fontTags, std::string_view piece, bool bRTF);

}  // namespace tagged
