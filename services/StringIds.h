// Named string ids of the built-in table (see strings.def).
#pragma once

enum StringId : unsigned int {
#define MARNIK_STRING(name, id, text) name = id,
#include "services/strings.def"
#undef MARNIK_STRING
};
