// Stored paths (written on Windows) to names the Linux file system knows.
#pragma once
#include <string>

// The name (its bytes, enc_path_bytes_from_wide) under which to open a stored path:
// backslashes become '/'; when the path does not exist as written, its components are
// matched ignoring (ASCII) case, as far as they can be found; the rest stays as written.
std::string file_native_path(const char16_t* path);
