#include "ogl2/ogldriver.h"

#include "core/wbuf.h"
#include "model/dlgmsg.h"
#include "platform/strtab.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr int kNamesPerLine = 10;

int append_ascii(WideBuffer* out, const char* text) { return wbuf_append_utf8(out, text ? text : "", -1); }

const char* text_or_empty(const char* text) { return text ? text : ""; }

// Ten names to a line, single blanks between them and a backslash before the line end;
// the last line keeps the blanks of its missing names.
int append_extensions(WideBuffer* out, const GlDriverInfo* info)
{
    int rc = wbuf_append(out, u"GL_EXTENSIONS: \"\"\"\r\n", -1);
    for (int first = 0; !rc && first < info->extension_count; first += kNamesPerLine) {
        static_assert(kNamesPerLine == 10, "one %S of the line format per name");
        const char* names[kNamesPerLine];
        for (int k = 0; k < kNamesPerLine; ++k)
            names[k] = first + k < info->extension_count ? text_or_empty(info->extensions[first + k]) : "";
        rc = wbuf_append_printf(out, u"%S %S %S %S %S %S %S %S %S %S\\\r\n", names[0], names[1], names[2], names[3],
                                names[4], names[5], names[6], names[7], names[8], names[9]);
    }
    if (!rc) rc = wbuf_append(out, u"\"\"\"\r\n", -1);
    return rc;
}

int append_text(WideBuffer* out, const char16_t* text) { return wbuf_append(out, text, -1); }

}  // namespace

int ogl2_gl_report_format(WideBuffer* out, const GlDriverInfo* info)
{
    int rc = wbuf_append_printf(out, u"GL_VERSION: %S\r\n", text_or_empty(info->version));
    if (!rc) rc = wbuf_append_printf(out, u"GL_VENDOR: %S\r\n", text_or_empty(info->vendor));
    if (!rc) rc = wbuf_append_printf(out, u"GL_RENDERER: %S\r\n", text_or_empty(info->renderer));
    if (!rc) rc = wbuf_append_printf(out, u"GL_CONTEXT_FLAGS: %x\r\n", info->context_flags);
    if (!rc) rc = append_extensions(out, info);
    if (!rc) rc = wbuf_append_printf(out, u"GL_MAX_RENDERBUFFER_SIZE: %d\r\n", info->max_renderbuffer_size);
    if (!rc) rc = wbuf_append_printf(out, u"GL_MAX_TEXTURE_SIZE: %d\r\n", info->max_texture_size);
    return rc;
}

int ogl2_gl_version_at_least(const GlDriverInfo* info, int major, int minor)
{
    return info->major > major || (info->major == major && info->minor >= minor);
}

int ogl2_gl_extension_listed(const GlDriverInfo* info, const char* name)
{
    for (int i = 0; i < info->extension_count; ++i)
        if (info->extensions[i] && std::strcmp(info->extensions[i], name) == 0) return 1;
    return 0;
}

void ogl2_gl_driver_message_show(int id, const char* vendor, const char* renderer, const char* version,
                                 const char* dont_show_value)
{
    char16_t storage[1024];
    WideBuffer text;
    wbuf_init_borrowed(&text, storage, 1024, 0);
    append_text(&text, strtab_load(id));
    append_text(&text, u"\n\n");
    append_text(&text, strtab_load(21978));
    append_ascii(&text, vendor);
    append_text(&text, u"\n");
    append_text(&text, strtab_load(21979));
    append_ascii(&text, renderer);
    append_text(&text, u"\n");
    const char* v = version ? version : "";
    const char* blank = std::strchr(v, ' ');
    if (blank) {
        append_text(&text, strtab_load(21980));
        append_ascii(&text, blank + 1);
        append_text(&text, u"\n");
        append_text(&text, strtab_load(21981));
        wbuf_append_utf8(&text, v, blank - v);
    } else {
        append_text(&text, strtab_load(21981));
        append_ascii(&text, v);
    }
    append_text(&text, u"\n");
    dlg_message_id_text_show(id, wbuf_cstr(&text), dont_show_value, nullptr);
    wbuf_free(&text);
}

int ogl2_gl_driver_check_info(const GlDriverInfo* info)
{
    if (info->vendor && strncasecmp(info->vendor, "intel", 5) == 0)
        ogl2_gl_driver_message_show(21976, info->vendor, info->renderer, info->version, ogl2_driver_warning_value);
    if (!ogl2_gl_version_at_least(info, 3, 2) || !info->compatibility)
        ogl2_gl_driver_message_show(21975, info->vendor, info->renderer, info->version, nullptr);
    return 0;
}
