/*
 * Maps RTF font charsets to code pages and back, and converts characters between those code pages
 * and UTF-8. Get opens iconv converters on first use and keeps them in m_conv; code page 1252 goes
 * through the str helpers instead. Encode checks its own result by decoding it again with
 * AppendByte or AppendPair. Converters hold conversion state and a table filled on demand, so one
 * CodePages object must not be used by two threads at once.
 */
#include "richtext/RtfCodePage.h"

#include <iconv.h>

#include <cstdint>
#include <cstring>

#include "services/StrUtil.h"

namespace rtf {

// A charset not listed, such as 1, follows the document's own code page, or 1252 when that is not
// positive.
int CodePageForCharset(int charset, int ansiCodePage) {
  switch (charset) {
    case 0: return 1252;
    case 2: return 1252;  // symbol fonts: the byte values are kept as cp1252 characters
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return ansiCodePage > 0 ? ansiCodePage : 1252;
  }
}

// Not a full inverse: charset 2 maps to 1252, which comes back as 0. Code pages without a charset,
// such as 850, give 1.
int CharsetForCodePage(int codePage) {
  switch (codePage) {
    case 1252: return 0;
    case 10000: return 77;
    case 932: return 128;
    case 949: return 129;
    case 1361: return 130;
    case 936: return 134;
    case 950: return 136;
    case 1253: return 161;
    case 1254: return 162;
    case 1258: return 163;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1251: return 204;
    case 874: return 222;
    case 1250: return 238;
    case 437: return 255;
    default: return 1;
  }
}

namespace {

// 1252 has no name here because its callers handle it before they ask for a converter.
const char* IconvName(int codePage) {
  switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    default: return nullptr;
  }
}

// U+FFFD in UTF-8, written for a byte that has no character of its own.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

// Owns two iconv handles, where -1 means not open. A copy would close them twice, so it is held by
// unique_ptr.
struct CodePages::Converter {
  int codePage = 0;
  iconv_t decode = reinterpret_cast<iconv_t>(-1);
  iconv_t encode = reinterpret_cast<iconv_t>(-1);
  bool tableBuilt = false;
  std::array<char32_t, 256> table{};  // single-byte code pages: byte -> code point (0 = none)

  ~Converter() {
    if (decode != reinterpret_cast<iconv_t>(-1)) iconv_close(decode);
    if (encode != reinterpret_cast<iconv_t>(-1)) iconv_close(encode);
  }

  // Converts in to out with cd; false when iconv refuses any of it.
  static bool Run(iconv_t cd, const char* in, std::size_t inLen, char* out, std::size_t& outLen) {
    // Puts the converter back into its initial state, since an earlier call may have failed
    // halfway.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    std::size_t outLeft = outLen;
    // On entry outLen is the room in out, and on success the length written. A buffer that is too
    // small also makes iconv fail, so the result is never cut short.
    const std::size_t r = iconv(cd, &inPtr, &inLen, &outPtr, &outLeft);
    if (r == static_cast<std::size_t>(-1) || inLen != 0) return false;
    // Flush any shift state.
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return false;
    outLen = outLen - outLeft;
    return true;
  }
};

CodePages::CodePages() = default;
CodePages::~CodePages() = default;

CodePages::Converter* CodePages::Get(int codePage) {
  const char* name = IconvName(codePage);
  if (!name) return nullptr;
  for (auto& c : m_conv) {
    // An entry whose decoder could not be opened is kept too, so the failing open is not repeated
    // for each character.
    if (c && c->codePage == codePage) return c->decode == reinterpret_cast<iconv_t>(-1) ? nullptr : c.get();
  }
  for (auto& c : m_conv) {
    if (!c) {
      c = std::make_unique<Converter>();
      c->codePage = codePage;
      c->decode = iconv_open("UTF-8", name);
      // The byte order is named explicitly, so that iconv expects no byte order mark and Encode
      // can lay out the four bytes itself.
      c->encode = iconv_open(name, "UTF-32LE");
      return c->decode == reinterpret_cast<iconv_t>(-1) ? nullptr : c.get();
    }
  }
  // Every slot is taken by another code page; callers treat this like an unknown one.
  return nullptr;
}

bool CodePages::IsDoubleByte(int codePage) {
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    // Without a converter no pair could be decoded, so the code page then doesn't count as
    // double-byte.
    case 1361: return Get(codePage) != nullptr;
    default: return false;
  }
}

bool CodePages::IsLeadByte(int codePage, unsigned char b) {
  switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    case 1361: return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default: return false;
  }
}

void CodePages::AppendByte(int codePage, unsigned char b, std::string& out) {
  // ASCII bytes bypass iconv, so 0x5C stays a backslash in the East Asian code pages as well.
  if (b < 0x80 && codePage != 10000) {
    out.push_back(static_cast<char>(b));
    return;
  }
  Converter* c = codePage == 1252 ? nullptr : Get(codePage);
  if (!c) {
    str::AppendUtf8(out, str::Cp1252ToCodePoint(b));
    return;
  }
  // All 256 bytes are converted once and then looked up. A byte iconv refuses, such as a lead byte
  // without its trail, keeps 0.
  if (!c->tableBuilt) {
    c->tableBuilt = true;
    for (int i = 0; i < 256; ++i) {
      const char in = static_cast<char>(i);
      char buf[8];
      std::size_t len = sizeof buf;
      if (Converter::Run(c->decode, &in, 1, buf, len)) {
        std::size_t pos = 0;
        c->table[i] = str::DecodeUtf8(std::string_view(buf, len), pos);
      }
    }
  }
  const char32_t cp = c->table[b];
  // Zero marks a byte without a character, except for byte 0, which really is U+0000.
  if (cp == 0 && b != 0)
    out.append(kReplacement);
  else
    str::AppendUtf8(out, cp);
}

bool CodePages::AppendPair(int codePage, unsigned char lead, unsigned char trail, std::string& out) {
  Converter* c = Get(codePage);
  if (!c) return false;
  const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char buf[16];
  std::size_t len = sizeof buf;
  // Appends only after a full conversion, so out is unchanged on failure.
  if (!Converter::Run(c->decode, in, 2, buf, len) || len == 0) return false;
  out.append(buf, len);
  return true;
}

bool CodePages::Encode(int codePage, char32_t cp, std::string& bytes) {
  bytes.clear();
  if (codePage == 1252) {
    const int b = str::CodePointToCp1252(cp);
    if (b < 0) return false;
    bytes.push_back(static_cast<char>(b));
    return true;
  }
  Converter* c = Get(codePage);
  if (!c || c->encode == reinterpret_cast<iconv_t>(-1)) return false;
  char in[4];
  // Lowest byte first, to match UTF-32LE: U+20AC becomes AC 20 00 00.
  for (int i = 0; i < 4; ++i) in[i] = static_cast<char>((static_cast<std::uint32_t>(cp) >> (8 * i)) & 0xFF);
  char buf[16];
  std::size_t len = sizeof buf;
  if (!Converter::Run(c->encode, in, 4, buf, len) || len == 0) return false;
  // Set before the check below, so bytes has a meaning only when the result is true.
  bytes.assign(buf, len);
  // Only what reads back as the same character counts.
  std::string back;
  if (len == 1)
    AppendByte(codePage, static_cast<unsigned char>(buf[0]), back);
  else if (len != 2 || !IsDoubleByte(codePage) || !IsLeadByte(codePage, static_cast<unsigned char>(buf[0])) ||
           !AppendPair(codePage, static_cast<unsigned char>(buf[0]), static_cast<unsigned char>(buf[1]), back))
    return false;
  std::size_t pos = 0;
  // For U+0416 in 1251 the byte 0xC6 reads back as U+0416 and passes; a near match that iconv
  // substituted would read back differently and fail.
  return str::DecodeUtf8(back, pos) == cp && pos == back.size();
}

}  // namespace rtf
