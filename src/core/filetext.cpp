/*
 * Converts between UTF-16 units and encoded bytes on top of a C stream. Reading runs from fill,
 * which keeps a window of bytes, through decode_one, which makes units, to next_unit, which joins
 * CR LF; the public read functions take their units from there. Writing gathers bytes in a local
 * buffer and passes them to put_bytes. A character can need two units, so both directions carry
 * leftovers from call to call in the TextStream: pending when reading, high when writing.
 */
#include "core/filetext.h"

#include "core/enc.h"
#include "core/memheap.h"
#include "core/strwc.h"

#include <cstdarg>
#include <cstring>
#include <new>

// Reading or writing is fixed when the stream is attached, and each public read or write function
// refuses the other direction. The bytes between pos and end are read but not yet decoded.
struct TextStream {
    FILE* f;
    int encoding;
    bool writing;
    bool translate;
    bool started;     // the byte order mark has been looked at
    bool at_eof;      // a read reached the end
    bool failed;      // a read or write failed
    char16_t high;    // writing: a high surrogate waiting for its pair
    int npending;     // reading: decoded units not yet delivered
    // A CR before a character above 0xFFFF needs two places: the low surrogate waits here when the
    // high one is put back in front of it.
    char16_t pending[3];
    size_t pos, end;  // reading: window of bytes
    unsigned char bytes[4096];
};

namespace {

// Makes at least k bytes available when the file has them; the bytes available.
size_t fill(TextStream* ts, size_t k)
{
    // k must not exceed the window; the callers ask for 4 at most. Unread bytes move to the front
    // so that fread has room behind them. Fewer than k come back only at the end of the file or
    // after an error.
    if (ts->end - ts->pos >= k) return ts->end - ts->pos;
    std::memmove(ts->bytes, ts->bytes + ts->pos, ts->end - ts->pos);
    ts->end -= ts->pos;
    ts->pos = 0;
    while (ts->end < k) {
        size_t got = std::fread(ts->bytes + ts->end, 1, sizeof ts->bytes - ts->end, ts->f);
        ts->end += got;
        if (got == 0) {
            if (std::ferror(ts->f)) ts->failed = true;
            break;
        }
    }
    return ts->end - ts->pos;
}

// Both are negative and so cannot be mistaken for a unit, which is why units travel as int.
constexpr int kEnd = -1, kError = -2;

void push_front(TextStream* ts, char16_t u)
{
    std::memmove(ts->pending + 1, ts->pending, ts->npending * sizeof(char16_t));
    ts->pending[0] = u;
    ++ts->npending;
}

int decode_one(TextStream* ts)
{
    if (ts->npending > 0) {
        int u = ts->pending[0];
        --ts->npending;
        std::memmove(ts->pending, ts->pending + 1, ts->npending * sizeof(char16_t));
        return u;
    }
    if (!ts->started) {
        // The mark is looked for once only; the same bytes further on are ordinary text.
        ts->started = true;
        size_t avail = fill(ts, 3);
        if (ts->encoding == FILE_TEXT_UTF8 && str_utf8_bom_length((const char*)ts->bytes + ts->pos, (ptrdiff_t)avail))
            ts->pos += 3;
        else if (ts->encoding == FILE_TEXT_UTF16LE && avail >= 2 && ts->bytes[ts->pos] == 0xFF &&
                 ts->bytes[ts->pos + 1] == 0xFE)
            ts->pos += 2;
    }
    if (ts->encoding == FILE_TEXT_UTF16LE) {
        size_t avail = fill(ts, 2);
        if (avail == 0) return ts->failed ? kError : kEnd;
        if (avail == 1) {  // an odd last byte
            ts->pos += 1;
            return 0xFFFD;
        }
        int u = ts->bytes[ts->pos] | (ts->bytes[ts->pos + 1] << 8);
        ts->pos += 2;
        return u;
    }
    // Four bytes are the longest UTF-8 sequence, so a character split by the edge of the window is
    // whole before it is decoded.
    size_t avail = fill(ts, ts->encoding == FILE_TEXT_UTF8 ? 4 : 1);
    if (avail == 0) return ts->failed ? kError : kEnd;
    if (ts->encoding != FILE_TEXT_UTF8) return enc_cp1252_to_unit(ts->bytes[ts->pos++]);
    uint32_t cp;
    ts->pos += enc_utf8_next((const char*)ts->bytes + ts->pos, avail, &cp);
    if (cp >= 0x10000) {
        // U+1F600 becomes 0xD83D, returned now, and 0xDE00, delivered by the next call.
        push_front(ts, char16_t(0xDC00 + (cp & 0x3FF)));
        return 0xD800 + ((cp - 0x10000) >> 10);
    }
    return (int)cp;
}

int next_unit(TextStream* ts)
{
    int u = decode_one(ts);
    if (u == u'\r' && ts->translate) {
        // Looks one unit ahead. CR LF gives LF alone; a CR before anything else is returned, and
        // the unit after it is put back, so CR CR LF reads as CR, LF. An end or error after the CR
        // is not stored.
        int v = decode_one(ts);
        if (v == u'\n') return v;
        if (v >= 0) push_front(ts, char16_t(v));
    }
    return u;
}

bool put_bytes(TextStream* ts, const void* b, size_t n)
{
    if (n && std::fwrite(b, 1, n, ts->f) != n) {
        ts->failed = true;
        return false;
    }
    return true;
}

} // namespace

TextStream* file_text_attach(FILE* f, int encoding, int writing, int translate_crlf)
{
    if (!f) return nullptr;
    void* mem = mem_heap_malloc(sizeof(TextStream));
    if (!mem) {
        std::fclose(f);
        return nullptr;
    }
    TextStream* ts = new (mem) TextStream{};
    ts->f = f;
    // Any other encoding value is taken as UTF-8.
    ts->encoding = (encoding == FILE_TEXT_UTF16LE || encoding == FILE_TEXT_ANSI) ? encoding : FILE_TEXT_UTF8;
    ts->writing = writing != 0;
    ts->translate = translate_crlf != 0;
    return ts;
}

int file_text_close(TextStream* ts)
{
    if (!ts) return EOF;
    if (ts->writing && ts->high) file_text_write(ts, u"\xFFFD", 1);
    int r = std::fclose(ts->f);
    mem_heap_free(ts);
    return r;
}

int file_text_encoding(const TextStream* ts) { return ts ? ts->encoding : 0; }
int file_text_eof(const TextStream* ts) { return ts && ts->at_eof ? 1 : 0; }
int file_text_error(const TextStream* ts) { return ts && ts->failed ? 1 : 0; }

ptrdiff_t file_text_read(TextStream* ts, char16_t* buf, size_t n)
{
    if (!ts || !buf || n == 0 || ts->writing) return -1;
    size_t i = 0;
    bool error = false;
    // One place stays free for the terminator, so n = 1 reads nothing and gives an empty string.
    while (i + 1 < n) {
        int u = next_unit(ts);
        if (u == kEnd) {
            ts->at_eof = true;
            break;
        }
        if (u == kError) {
            error = true;
            break;
        }
        buf[i++] = char16_t(u);
        if (u == u'\n') break;
    }
    buf[i] = 0;
    // Units read before an error are still delivered; file_text_error tells the caller about it.
    if (i == 0 && error) return -1;
    return (ptrdiff_t)i;
}

ptrdiff_t file_text_read_line(TextStream* ts, char16_t* buf, size_t n)
{
    if (!ts || !buf || n == 0 || ts->writing) return -1;
    size_t i = 0;
    // Tells an empty line, which returns 0, from the end of the file, which returns -1.
    bool any = false;
    for (;;) {
        const int u = next_unit(ts);
        if (u == kEnd || u == kError) {
            if (u == kEnd) ts->at_eof = true;
            break;
        }
        any = true;
        if (u == u'\n') break;
        // Units beyond the buffer are still consumed, so the next call starts at the next line.
        if (i + 1 < n) buf[i++] = char16_t(u);
    }
    // Without translation the CR of a CR LF is still in the buffer.
    if (i > 0 && buf[i - 1] == u'\r') --i;
    buf[i] = 0;
    return any ? ptrdiff_t(i) : -1;
}

char16_t* file_text_gets(char16_t* buf, int n, TextStream* ts)
{
    // Tested before the cast, which would turn a negative n into a huge size.
    if (n <= 0) return nullptr;
    ptrdiff_t k = file_text_read(ts, buf, (size_t)n);
    return (k > 0 || (k == 0 && n == 1)) ? buf : nullptr;
}

int file_text_write(TextStream* ts, const char16_t* s, ptrdiff_t n)
{
    if (!ts || !ts->writing) return -1;
    size_t count = n < 0 ? wc_len(s) : (size_t)n;
    unsigned char out[1024];
    size_t k = 0;
    auto flush = [&]() {
        bool ok = put_bytes(ts, out, k);
        k = 0;
        return ok;
    };
    for (size_t i = 0; i < count; ++i) {
        // One pass adds at most 4 bytes, so 8 free ones are enough.
        if (k + 8 > sizeof out && !flush()) return -1;
        char16_t u = s[i];
        // Units go out unchanged, low byte first, so surrogates need no pairing here.
        if (ts->encoding == FILE_TEXT_UTF16LE) {
            out[k++] = (unsigned char)(u & 0xFF);
            out[k++] = (unsigned char)(u >> 8);
            continue;
        }
        // Pairs may be split between two calls: keep a high surrogate until its partner comes.
        char16_t pair[2];
        size_t units = 0;
        if (ts->high) {
            if (u >= 0xDC00 && u <= 0xDFFF) {
                pair[0] = ts->high;
                pair[1] = u;
                units = 2;
                ts->high = 0;
            } else {
                pair[0] = 0xFFFD;
                units = 1;
                ts->high = 0;
                // A kept high surrogate followed by "A" writes U+FFFD, then "A" on the repeated
                // pass. At i = 0 the unsigned index wraps and ++i brings it back to 0.
                --i;  // this unit again
            }
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            ts->high = u;
            continue;
        } else {
            pair[0] = u;
            units = 1;
        }
        if (ts->encoding == FILE_TEXT_UTF8) {
            k += enc_utf16_to_utf8(pair, units, (char*)out + k, 4);
        } else {
            // A pair stands for one character beyond Windows-1252 and becomes a single "?".
            out[k++] = units == 2 ? '?' : enc_cp1252_from_unit(pair[0], nullptr);
        }
    }
    // A high surrogate at the end of s may still be waiting in high when 0 is returned.
    return flush() ? 0 : -1;
}

int file_text_printf(TextStream* ts, const char16_t* format, ...)
{
    va_list ap;
    va_start(ap, format);
    char16_t local[512];
    int n = wc_vformat(local, 512, format, ap);
    va_end(ap);
    if (n < 0) return -1;
    // Up to 511 units and the terminator fit in local; from 512 on the text is formatted again
    // into a buffer of n + 1 units.
    if (n < 512) return file_text_write(ts, local, n);
    char16_t* big = static_cast<char16_t*>(mem_heap_malloc(((size_t)n + 1) * sizeof(char16_t)));
    if (!big) return -1;
    // The first pass used up the argument list, so it has to be started again.
    va_start(ap, format);
    wc_vformat(big, (size_t)n + 1, format, ap);
    va_end(ap);
    int r = file_text_write(ts, big, n);
    mem_heap_free(big);
    return r;
}
