// Path helpers on UTF-16 strings in which both '/' and '\' separate
// components; a separator added here is always '\'.
#pragma once
#include "core/wbuf.h"

#include <cstdint>

enum { FILE_PATH_UNITS = 260 };

int file_is_separator(char16_t ch);
// The array must have room for one more unit.
int file_path_add_separator(char16_t* path);
void file_path_strip_name(char16_t* path, int drop_separator);
// folder and name hold FILE_PATH_UNITS units each; longer parts are cut.
void file_path_split(const char16_t* path, char16_t* folder, char16_t* name, int drop_separator);
int file_name_part(const char16_t* path, const char16_t** name);
int file_path_strip_ext(char16_t* path);
int file_path_strip_ext_copy(const char16_t* source, char16_t* target);
int str_ends_with_nocase(const char16_t* s, const char16_t* suffix);
const char16_t* file_material_folder_key();

// A WideBuffer holding a path.
uint64_t wbuf_path_name_pos(const WideBuffer* buf);
const char16_t* wbuf_path_name(const WideBuffer* buf);
int wbuf_path_strip_name(WideBuffer* buf);
void wbuf_path_strip_separator(WideBuffer* buf);
void wbuf_path_backslashes(WideBuffer* buf);
int wbuf_path_append(WideBuffer* buf, const char16_t* text, int64_t n);
int wbuf_path_append_part(WideBuffer* buf, const char16_t* part, int64_t n);
int wbuf_path_append_rel(WideBuffer* buf, const WideBuffer* relative);
