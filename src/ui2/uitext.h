// Text helpers of windows and dialogs.
#pragma once
#include <cstddef>
#include <string>

#include <wx/string.h>

class wxWindow;
struct VariantParamList;

// A wide text, and a string-table text, as the toolkit's string.
wxString ui2_wx_text(const char16_t* text);
wxString ui2_wx_string(int id);
// A file name the toolkit gives (a dialog's choice, a dropped file) as the bytes its
// file-name conversion gives back, kept as enc_wide_from_path_bytes keeps them.
std::u16string ui2_path_from_wx(const wxString& name);

// The whole window text: in the caller's buffer when it fits, else in a heap buffer
// (free it with ui2_window_text_free); on failure the caller's buffer holds "".
char16_t* ui2_window_text_get(wxWindow* window, char16_t* buffer, int capacity);
// The same for any toolkit string.
char16_t* ui2_wide_text_get(const wxString& text, char16_t* buffer, int capacity);
void ui2_window_text_free(char16_t* text, char16_t* buffer);
// The path shortened in its middle to fit the window's client width less 2 pixels.
void ui2_window_text_set_path(wxWindow* window, const char16_t* path);
// Formats into 512 units: the number of units, or -1 when it does not fit.
int ui2_format_512(char16_t* buffer, const char16_t* format, ...);

// The name of a variant parameter (0-based), "" outside the list or without a name.
const char16_t* params_name_at(const VariantParamList* list, int index);
// 1 when a parameter has exactly this name (an empty name never matches).
int params_has_name(const VariantParamList* list, const char16_t* name);
