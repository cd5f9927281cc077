// The application's caption.
#pragma once
#include <cstddef>

// The fixed product caption of the main window, the dialogs and the images written.
const char16_t* ui2_app_title_get();
// The caption as UTF-8 text, cut to size - 1 bytes.
void ui2_app_title_utf8(char* out, size_t size);
