// Tables of texts read from a LEN/TXT block pair (int32 lengths, UTF-16 units without
// terminators) or, in older files, from one block of fixed-width ANSI fields.
#pragma once
#include <cstdint>
#include <cstdio>

struct ProjFileReader;

// Created zeroed by the caller, filled by one open call, released with projfile_strings_free
// (also after a failed open).
struct BlockStrings {
    int len_id;
    int txt_id;
    int legacy_id;
    int legacy_width;
    int count;            // strings; in the padded variant's legacy form: characters
    int32_t* lengths;     // count lengths in UTF-16 units
    char16_t** strings;   // count strings, owned or in `packed`; an entry is null once taken
    char16_t* packed;     // the texts of a LEN/TXT pair end to end, each with its terminator
    char* legacy;         // the padded variant's legacy form: width x fields characters
    FILE* stream;
    ProjFileReader* reader;
    int unicode_form;     // padded variant: 1 when the LEN/TXT form was read
};

int projfile_strings_open(BlockStrings* table, int count, int len_id, int txt_id, int legacy_id,
                          int legacy_width, FILE* stream, ProjFileReader* reader);
int projfile_strings_open_padded(BlockStrings* table, int len_id, int txt_id, int legacy_id,
                                 int legacy_width, FILE* stream, ProjFileReader* reader);
// String i (0-based) into a buffer of n units: 1 when it was non-empty, else 0 and "".
int projfile_strings_copy(const BlockStrings* table, int i, char16_t* buffer, int n);
// Moves string i to *owned (whose previous text is freed): 1, or 0 and *owned null.
int projfile_strings_take(BlockStrings* table, int i, char16_t** owned);
// Borrows string i: 1, or 0 and *text null.
int projfile_strings_peek(const BlockStrings* table, int i, const char16_t** text);
void projfile_strings_free(BlockStrings* table);
// Replaces strings[1..count] of a 1-based array with copies of the pair's texts (null for "").
int projfile_strings_read_all(FILE* stream, char16_t** strings, int count, int len_id, int txt_id,
                              ProjFileReader* reader);
