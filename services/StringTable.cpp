#include "services/StringTable.h"

#include <mutex>
#include <unordered_map>

namespace {
struct Table {
  std::mutex lock;
  StringLookupFn lookup;
};
Table& GetTable() {
  static Table* t = new Table;
  return *t;
}
const std::unordered_map<unsigned int, std::string>& Builtin() {
  static const auto* table = new std::unordered_map<unsigned int, std::string>{
#define MARNIK_STRING(name, id, text) {id, text},
#include "services/strings.def"
#undef MARNIK_STRING
  };
  return *table;
}
}  // namespace

void SetStringTableLookup(StringLookupFn fn) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> guard(t.lock);
  t.lookup = std::move(fn);
}

std::optional<std::string> BuiltinString(unsigned int id) {
  const auto& b = Builtin();
  auto it = b.find(id);
  if (it == b.end()) return std::nullopt;
  return it->second;
}

void LoadStringWithDefault(std::string& out, unsigned int id, std::string_view fallback) {
  Table& t = GetTable();
  std::optional<std::string> text;
  {
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.lookup) text = t.lookup(id);
  }
  // A pack's text stands even when it is empty (then the caller's fallback is used), as a string
  // loaded empty from the language's own table does; only an id the pack lacks falls to the built-in.
  if (!text) text = BuiltinString(id);
  if (text && !text->empty())
    out = std::move(*text);
  else
    out.assign(fallback);
}

std::string LoadStringWithDefault(unsigned int id, std::string_view fallback) {
  std::string out;
  LoadStringWithDefault(out, id, fallback);
  return out;
}
