// String-table texts by numeric id, in the current UI language.
#pragma once
#include <cstddef>

// The text of id (current UI language, then English, then German). With a
// destination the text is also copied there (size units, cut to fit); the result
// lives in one of ten rotating buffers. An unknown id gives the empty text.
const char16_t* strtab_load(int id, char16_t* dst = nullptr, int size = -1);
