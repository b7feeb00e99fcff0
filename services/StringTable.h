// String-table lookup: a language pack (installed by resources/) over the built-in English table
// (services/strings.def), with the caller's fallback text last.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/StringIds.h"

// Looks an id up in a language pack; nullopt when the pack has no text for it.
using StringLookupFn = std::function<std::optional<std::string>(unsigned int id)>;

// Installs the language-pack lookup; an empty function removes it.
void SetStringTableLookup(StringLookupFn fn);

// The built-in English text of a string id, or nullopt.
std::optional<std::string> BuiltinString(unsigned int id);

// out = the string-table text for id: the language pack's when it has the id, else the built-in
// one; fallback when that text is missing or empty.
void LoadStringWithDefault(std::string& out, unsigned int id, std::string_view fallback);
std::string LoadStringWithDefault(unsigned int id, std::string_view fallback);
