// String-table texts by numeric id, in the current UI language. The tables are the
// UTF-8 files of resources/strings/ (id, tab, text, "\n" escapes) compiled into the
// program as resources of type STRTAB, one per language id.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

// The text of id in the current UI language, else English (1033), else German
// (1031). With a destination the text is also copied there: size is its capacity in
// units, -1 when the caller knows the whole text fits; a text that does not fit leaves
// the destination empty. The result lives in one of ten rotating slots and stays until
// ten further loads have run; an id without a text gives "" (never null).
const char16_t* strtab_load(int id, char16_t* dst = nullptr, int size = -1);
// The text of id with each "%s" in turn replaced by the next of values; slots past the
// values stay as they are, values past the slots are dropped. The text is never handed
// to printf, so a stray conversion in a translation reads nothing.
std::u16string strtab_filled(int id, std::initializer_list<std::u16string> values);

// The text of id in exactly one language: 1 with *text and *count (units, no
// terminator), 0 when that language has no entry or an empty one.
int strtab_find(int lang, int id, const char16_t** text, int* count);

// Where strtab_find looks; tests inject tables. Returns the previous lookup.
using StrTabLookup = int (*)(int lang, int id, const char16_t** text, int* count);
StrTabLookup strtab_lookup_set(StrTabLookup lookup);
// The lookup over the compiled resources (the default).
int strtab_resource_lookup(int lang, int id, const char16_t** text, int* count);
