/*
 * Carries text between the toolkit's wxString and the char16_t strings of the core, mostly with
 * UTF-8 as the form in between. Reading a text may hand out heap memory, so the result goes back
 * to the matching free call together with the caller's buffer. The rest formats into a fixed
 * buffer and looks up parameter names, where a missing list or name counts as empty.
 */
#include "ui2/uitext.h"

#include <cstdarg>

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/window.h>

#include "core/enc.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strwc.h"
#include "model/params.h"
#include "platform/strtab.h"

wxString ui2_wx_text(const char16_t* text) { return wxString::FromUTF8(str_wide_to_utf8_ring(text ? text : u"", -1)); }
wxString ui2_wx_string(int id) { return ui2_wx_text(strtab_load(id)); }

std::u16string ui2_path_from_wx(const wxString& name)
{
    // When the file-name conversion yields no bytes, the name goes through UTF-8 instead.
    const wxScopedCharBuffer bytes = name.fn_str();
    return bytes.data() ? enc_wide_from_path_bytes(bytes.data()) : enc_wide_from_utf8(name.utf8_string());
}

char16_t* ui2_window_text_get(wxWindow* window, char16_t* buffer, int capacity)
{
    if (buffer && capacity > 0) buffer[0] = 0;
    if (!window) return buffer;
    return ui2_wide_text_get(window->GetLabel(), buffer, capacity);
}

char16_t* ui2_wide_text_get(const wxString& label, char16_t* buffer, int capacity)
{
    if (buffer && capacity > 0) buffer[0] = 0;
    const wxScopedCharBuffer utf8 = label.utf8_str();
    // The count includes the terminator: 40 units need 41, so a capacity of 40 is too small and
    // the heap buffer grows from 32 to 64.
    const size_t need = str_utf8_wide_length(utf8.data(), -1) + 1;
    if (buffer && capacity > 0 && need <= size_t(capacity)) {
        str_utf8_to_wide_into(utf8.data(), -1, buffer, size_t(capacity));
        return buffer;
    }
    // A heap buffer doubling from 32 units until the text fits.
    size_t size = 32;
    while (size < need) size *= 2;
    auto* text = static_cast<char16_t*>(mem_heap_malloc(size * sizeof(char16_t)));
    if (!text) return buffer;
    if (str_utf8_to_wide_into(utf8.data(), -1, text, size) != 0) {
        mem_heap_free(text);
        return buffer;
    }
    return text;
}

void ui2_window_text_free(char16_t* text, char16_t* buffer)
{
    // The pointer comparison alone tells heap from caller memory, so pass the same buffer that the
    // get call received.
    if (text && text != buffer) mem_heap_free(text);
}

void ui2_window_text_set_path(wxWindow* window, const char16_t* path)
{
    if (!window) return;
    const wxString full = ui2_wx_text(path);
    if (full.empty()) {
        window->SetLabel(wxString());
        return;
    }
    // Both ends of a path say the most: the middle gives way.
    wxClientDC dc(window);
    // Ellipsize measures with the font of the DC, so the window's font must be set first.
    dc.SetFont(window->GetFont());
    window->SetLabel(wxControl::Ellipsize(full, dc, wxELLIPSIZE_MIDDLE, window->GetClientSize().x - 2));
}

int ui2_format_512(char16_t* buffer, const char16_t* format, ...)
{
    va_list ap;
    va_start(ap, format);
    const int n = wc_vformat(buffer, 512, format, ap);
    va_end(ap);
    // 511 units and the terminator fill the buffer; a result of 512 already counts as not fitting.
    return n < 0 || n > 511 ? -1 : n;
}

const char16_t* params_name_at(const VariantParamList* list, int index)
{
    if (!list || index < 0 || index >= list->count || !list->names || !list->names[index]) return u"";
    return list->names[index];
}

int params_has_name(const VariantParamList* list, const char16_t* name)
{
    if (!list || !name || !name[0] || !list->names) return 0;
    for (int i = 0; i < list->count; ++i)
        if (list->names[i] && str_compare(list->names[i], name, 0) == 0) return 1;
    return 0;
}
