#include "ogl2/ogldriver.h"

#include "core/wbuf.h"
#include "model/dlgmsg.h"
#include "platform/strtab.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr int kNamesPerLine = 10;

int append_ascii(WideBuffer* out, const char* text) { return wbuf_append_utf8(out, text ? text : "", -1); }

int append_line(WideBuffer* out, const char* label, const char* value)
{
    int rc = append_ascii(out, label);
    if (!rc) rc = append_ascii(out, value);
    if (!rc) rc = wbuf_append(out, u"\r\n", 2);
    return rc;
}

int append_int_line(WideBuffer* out, const char* label, const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return append_line(out, label, text);
}

// Ten names to a line, single blanks between them and a backslash before the line end;
// the last line keeps the blanks of its missing names.
int append_extensions(WideBuffer* out, const GlDriverInfo* info)
{
    int rc = wbuf_append(out, u"GL_EXTENSIONS: \"\"\"", -1);
    for (int first = 0; !rc && first < info->extension_count; first += kNamesPerLine) {
        rc = wbuf_append(out, u"\r\n", 2);
        for (int k = 0; !rc && k < kNamesPerLine; ++k) {
            int i = first + k;
            if (k) rc = wbuf_append(out, u" ", 1);
            if (!rc && i < info->extension_count) rc = append_ascii(out, info->extensions[i]);
        }
        if (!rc) rc = wbuf_append(out, u"\\", 1);
    }
    if (!rc) rc = wbuf_append(out, u"\r\n\"\"\"\r\n", -1);
    return rc;
}

int append_text(WideBuffer* out, const char16_t* text) { return wbuf_append(out, text, -1); }

}  // namespace

int ogl2_gl_report_format(WideBuffer* out, const GlDriverInfo* info)
{
    int rc = append_line(out, "GL_VERSION: ", info->version);
    if (!rc) rc = append_line(out, "GL_VENDOR: ", info->vendor);
    if (!rc) rc = append_line(out, "GL_RENDERER: ", info->renderer);
    if (!rc) rc = append_int_line(out, "GL_CONTEXT_FLAGS: ", "%x", info->context_flags);
    if (!rc) rc = append_extensions(out, info);
    if (!rc) rc = append_int_line(out, "GL_MAX_RENDERBUFFER_SIZE: ", "%d", info->max_renderbuffer_size);
    if (!rc) rc = append_int_line(out, "GL_MAX_TEXTURE_SIZE: ", "%d", info->max_texture_size);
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
