/*
 * Takes apart and joins UTF-16 paths, as zero-terminated arrays and as WideBuffer text, accepting
 * both slashes as separators. Nearly all of it rests on name_pos, which finds where the last part
 * begins; what lies before is the folder, separator included. Relative paths are resolved on the
 * text alone: wbuf_path_append_rel feeds one part after another to wbuf_path_append_part, which
 * replaces the current name. Between parts, the buffer must end in a separator, or the next part
 * would replace the folder just added.
 */
#include "core/path.h"

#include "core/str.h"
#include "core/strwc.h"

#include <cstring>

namespace {

// Index just after the last separator of the first n units, 0 when none.
size_t name_pos(const char16_t* s, size_t n)
{
    while (n > 0 && !file_is_separator(s[n - 1])) --n;
    // A path ending in a separator gives n itself, which means an empty name.
    return n;
}

// Copies n units into an array of FILE_PATH_UNITS; a longer part is cut (never
// inside a surrogate pair) rather than written past the array.
void copy_part(char16_t* dst, const char16_t* src, size_t n)
{
    if (n >= FILE_PATH_UNITS) {
        n = FILE_PATH_UNITS - 1;
        // The last unit kept is a high surrogate whose partner was cut off, so it goes too.
        if (src[n - 1] >= 0xD800 && src[n - 1] <= 0xDBFF) --n;
    }
    std::memmove(dst, src, n * sizeof(char16_t));
    dst[n] = 0;
}

bool is_dot_dot(const char16_t* p, size_t n) { return n == 2 && p[0] == u'.' && p[1] == u'.'; }

} // namespace

int file_is_separator(char16_t ch) { return ch == u'/' || ch == u'\\'; }

// The array needs room for one more unit. An empty path stays empty, since a lone backslash would
// turn it into the root.
int file_path_add_separator(char16_t* path)
{
    size_t n = wc_len(path);
    if (n > 0 && !file_is_separator(path[n - 1])) {
        path[n] = u'\\';
        path[n + 1] = 0;
    }
    return int(n);
}

void file_path_strip_name(char16_t* path, int drop_separator)
{
    if (!path) return;
    size_t k = name_pos(path, wc_len(path));
    // Removes a single separator: C:\a\b.txt becomes C:\a, but C:\b.txt becomes C: without its
    // root backslash.
    if (k > 0 && drop_separator) --k;
    path[k] = 0;
}

void file_path_split(const char16_t* path, char16_t* folder, char16_t* name, int drop_separator)
{
    if (!path) path = u"";
    size_t n = wc_len(path), k = name_pos(path, n);
    if (folder) {
        size_t f = k;
        if (drop_separator && f > 0) --f;
        copy_part(folder, path, f);
    }
    if (name) copy_part(name, path + k, n - k);
}

// Points name into path without copying, so it lives as long as path does. The result is 1 when
// path has no separator, and also for null, where name becomes null.
int file_name_part(const char16_t* path, const char16_t** name)
{
    size_t k = path ? name_pos(path, wc_len(path)) : 0;
    *name = path ? path + k : path;
    return k == 0 ? 1 : 0;
}

int file_path_strip_ext(char16_t* path)
{
    if (!path) return 0;
    for (size_t i = wc_len(path); i > 0; --i) {
        char16_t c = path[i - 1];
        // A dot further left belongs to a folder: a.b\c has no extension to strip.
        if (file_is_separator(c)) return 0;
        if (c == u'.') {
            path[i - 1] = 0;
            return 1;
        }
    }
    return 0;
}

// The target must hold the whole source and its terminator, as nothing is cut to fit here.
int file_path_strip_ext_copy(const char16_t* source, char16_t* target)
{
    size_t n = wc_len(source);
    std::memmove(target, source ? source : u"", n * sizeof(char16_t));
    target[n] = 0;
    return file_path_strip_ext(target);
}

int str_ends_with_nocase(const char16_t* s, const char16_t* suffix)
{
    if (!s) return 0;
    size_t n = wc_len(s), k = wc_len(suffix);
    if (n < k) return 0;
    return wc_nicmp(s + n - k, suffix ? suffix : u"", k) == 0 ? 1 : 0;
}

const char16_t* file_material_folder_key() { return u"Biblio_Material_Verzeichnis"; }

uint64_t wbuf_path_name_pos(const WideBuffer* buf)
{
    return buf->data ? name_pos(buf->data, size_t(buf->length)) : 0;
}

const char16_t* wbuf_path_name(const WideBuffer* buf) { return wbuf_cstr(buf) + wbuf_path_name_pos(buf); }

int wbuf_path_strip_name(WideBuffer* buf) { return wbuf_truncate(buf, wbuf_path_name_pos(buf)); }

// Takes off one separator at most, so a doubled one leaves the other behind.
void wbuf_path_strip_separator(WideBuffer* buf)
{
    if (buf->length > 0 && file_is_separator(buf->data[buf->length - 1])) wbuf_truncate(buf, buf->length - 1);
}

void wbuf_path_backslashes(WideBuffer* buf)
{
    for (uint64_t i = 0; i < buf->length; ++i)
        if (buf->data[i] == u'/') buf->data[i] = u'\\';
}

int wbuf_path_append(WideBuffer* buf, const char16_t* text, int64_t n)
{
    // An empty buffer gets no separator, so relative text put into it stays relative.
    if (buf->length > 0 && !file_is_separator(buf->data[buf->length - 1])) {
        int r = wbuf_append(buf, u"\\", 1);
        if (r) return r;
    }
    return wbuf_append(buf, text, n);
}

// Puts one part in place of the buffer's current name. An empty part or "." just removes that
// name, ".." climbs one folder, and other text is appended without a separator after it.
int wbuf_path_append_part(WideBuffer* buf, const char16_t* part, int64_t n)
{
    wbuf_path_strip_name(buf);
    size_t len = n < 0 ? wc_len(part) : size_t(n);
    if (len == 0 || (len == 1 && part[0] == u'.')) return 0;
    if (!is_dot_dot(part, len)) return wbuf_append(buf, part, int64_t(len));

    // "..": drop the last folder of the text, unless there is none to drop
    // (an empty or relative start, a root, a drive or a folder that is ".." itself).
    const char16_t* d = wbuf_cstr(buf);
    size_t end = size_t(buf->length);
    if (end > 0 && file_is_separator(d[end - 1])) {
        size_t start = name_pos(d, end - 1);
        size_t comp = end - 1 - start;
        bool droppable = comp > 0 && !is_dot_dot(d + start, comp) && !(comp == 1 && d[start] == u'.') &&
                         !(comp == 2 && d[start + 1] == u':' && start == 0);
        if (droppable) return wbuf_truncate(buf, start) < 0 ? -8002 : 0;
        if (comp == 0 || (comp == 2 && d[start + 1] == u':' && start == 0)) return 0;  // root or drive
    }
    int r = wbuf_append(buf, u"..\\", 3);
    return r;
}

int wbuf_path_append_rel(WideBuffer* buf, const WideBuffer* relative)
{
    const char16_t* r = wbuf_cstr(relative);
    size_t n = size_t(relative->length), i = 0;
    for (;;) {
        size_t j = i;
        while (j < n && !file_is_separator(r[j])) ++j;
        int e = wbuf_path_append_part(buf, r + i, int64_t(j - i));
        if (e) return e;
        // The last part returns before a separator is added, so it stays a file name.
        if (j >= n) return 0;
        // A folder on the way keeps its separator, so that the next part lands inside it.
        size_t len = j - i;
        bool plain = len > 0 && !(len == 1 && r[i] == u'.') && !is_dot_dot(r + i, len);
        if (plain) {
            e = wbuf_append(buf, u"\\", 1);
            if (e) return e;
        }
        i = j + 1;
    }
}
