// The application's caption.
#pragma once
#include <cstddef>

// The caption as UTF-8 text, cut to size - 1 bytes.
void ui2_app_title_utf8(char* out, size_t size);
