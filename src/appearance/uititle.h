// The application's caption.
#pragma once
#include <cstddef>

// The product caption of the main window, the dialogs and the images written: the product
// name and the program's version, "ORMIX Viewer 2.0.0".
const char16_t* ui2_app_title_get();
// The caption as UTF-8 text, cut to size - 1 bytes.
void ui2_app_title_utf8(char* out, size_t size);
