// Stored paths (written on Windows) to names the Linux file system knows.
#pragma once
#include <string>

// The name (its bytes, enc_path_bytes_from_wide) under which to open a stored path: a
// path that exists as written is taken so; otherwise backslashes become '/' and, when that
// does not exist either, its components are matched ignoring (ASCII) case, as far as they
// can be found; the rest stays as written.
std::string file_native_path(const char16_t* path);
// 1 when a path the user typed names an existing file or folder exactly as written (its
// case and backslashes kept): such a path is opened as it is, never looked up as a
// stored one.
int file_native_exists(const char16_t* path);
