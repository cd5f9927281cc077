/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, built on counting encoders that run twice:
 * once without a buffer to measure, once to store. The public functions differ mainly in where the
 * result lives: the caller's buffer, a heap block, a ring of four slots, one reusable temporary
 * buffer, or a std::string. The rings and temporary buffers are state shared by all callers, so a
 * returned pointer lasts only until its slot or buffer is reused or freed. File names take the
 * same UTF-8 and UTF-16 loops with keep_bytes set, which makes malformed bytes survive the round
 * trip. The two decoders that return an int at the end stand apart, with their own error codes and
 * looser UTF-8 rules.
 */
#include "core/enc.h"

#include "core/memheap.h"
#include "core/strwc.h"

#include <cstdint>
#include <cstring>

namespace {

// Units for the bytes 0x80 to 0x9F, indexed by byte - 0x80. Five entries (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) hold the byte's own value, so each byte has a unit and converts back to itself.
const char16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A negative length means zero-terminated; the terminator is not counted, so callers add room for
// it themselves.
size_t measure(const char* text, ptrdiff_t len) { return len < 0 ? std::strlen(text) : (size_t)len; }

size_t ansi_units(const char* text, ptrdiff_t len) { return measure(text, len); }

// Returns the full count n even when cap stores less. With cap 0 nothing is written, which is why
// the measuring pass may hand in a null out.
size_t cp1252_to_utf16(const char* s, size_t n, char16_t* out, size_t cap)
{
    size_t k = n < cap ? n : cap;
    for (size_t i = 0; i < k; ++i) out[i] = enc_cp1252_to_unit((unsigned char)s[i]);
    return n;
}

// Shared shape of the *_into functions.
using Decoder = size_t (*)(const char*, size_t, char16_t*, size_t);

int to_wide_into(Decoder dec, const char* text, ptrdiff_t len, char16_t* buf, size_t n)
{
    if (!text) text = "";
    // With no room even for a terminator nothing is written and the call still counts as success.
    if (n == 0 || !buf) return 0;
    size_t bytes = measure(text, len);
    size_t units = dec(text, bytes, nullptr, 0);
    // Either way the text and its terminator must fit into the n units.
    if (units > n - 1) {
        buf[0] = 0;
        return ENC_ERR_BUFFER_TOO_SMALL;
    }
    // The measured count is the cap here, and buf[units] stays free for the terminator.
    dec(text, bytes, buf, units);
    buf[units] = 0;
    return 0;
}

// Measures first unless wide_len is given, then picks buf or a heap block. The caller must compare
// the result with buf to know whether there is a block to free.
char16_t* to_wide_buf(Decoder dec, const char* text, ptrdiff_t len, char16_t* buf, size_t n, ptrdiff_t wide_len)
{
    if (!text) text = "";
    size_t bytes = measure(text, len);
    size_t units = wide_len >= 0 ? (size_t)wide_len : dec(text, bytes, nullptr, 0);
    char16_t* out = buf;
    // The + 1 is the terminator: 255 units fit a buffer of 256, while 256 units go to the heap.
    if (units + 1 > n || !buf) {
        out = static_cast<char16_t*>(mem_heap_malloc((units + 1) * sizeof(char16_t)));
        if (!out) {
            // Without memory the caller gets its own buffer back, emptied, so the result differs
            // from buf only when it is a heap block. If buf was null, the result is null.
            if (buf && n > 0) buf[0] = 0;
            return buf;
        }
    }
    // A given wide_len that is too small only shortens the result.
    size_t all = dec(text, bytes, out, units);
    // The smaller count wins. With wide_len 3 and the text "hello", all is 5 and units 3, leaving
    // "hel"; with wide_len 9 the terminator goes to index 5, right behind the text.
    out[all < units ? all : units] = 0;
    return out;
}

// One result of a ring: short texts live in text, terminator included, longer ones in the block
// that heap owns. heap is null while text is in use.
template <class Unit>
struct Slot {
    Unit text[256];
    Unit* heap;
};

// Hands out four slots in turn, so that several results can be used in one expression. The rings
// are static objects and start zeroed; next() relies on that when it first looks at heap.
template <class Unit>
struct ConvRing {
    Slot<Unit> slot[4];
    int index = 0;
    Slot<Unit>& next()
    {
        // Moves on before use, so the slot taken is the one used four calls ago, and the pointer
        // returned then dies here.
        index = (index + 1) % 4;
        Slot<Unit>& s = slot[index];
        mem_heap_free(s.heap);
        s.heap = nullptr;
        // An empty text is ready before the conversion starts; callers return it for null input or
        // when the allocation fails.
        s.text[0] = 0;
        return s;
    }
    void free_all()
    {
        for (auto& s : slot) {
            mem_heap_free(s.heap);
            // Resetting heap keeps a later next() from freeing the block a second time, so a ring
            // stays usable afterwards.
            s.heap = nullptr;
        }
    }
};

ConvRing<char16_t> utf8_wide_ring, ansi_wide_ring;
ConvRing<char> wide_utf8_ring;

// Like to_wide_buf, but the slot owns the block. Even a null text uses up a slot.
const char16_t* to_wide_ring(ConvRing<char16_t>& ring, Decoder dec, const char* text, ptrdiff_t len, ptrdiff_t wide_len)
{
    Slot<char16_t>& s = ring.next();
    if (!text) return s.text;
    size_t bytes = measure(text, len);
    size_t units = wide_len >= 0 ? (size_t)wide_len : dec(text, bytes, nullptr, 0);
    char16_t* out = s.text;
    if (units + 1 > 256) {
        out = static_cast<char16_t*>(mem_heap_malloc((units + 1) * sizeof(char16_t)));
        if (!out) return s.text;
        // The slot takes ownership, and next() frees the block when the ring comes round to it
        // again.
        s.heap = out;
    }
    size_t all = dec(text, bytes, out, units);
    out[all < units ? all : units] = 0;
    return out;
}

// One buffer for each direction of the temporary conversions, kept between calls and resized by
// the next one.
char16_t* ansi_temp_buf = nullptr;
char* ansi_temp_narrow = nullptr;

} // namespace

// Outside 0x80 to 0x9F the byte value is the unit.
char16_t enc_cp1252_to_unit(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? cp1252_high[b - 0x80] : char16_t(b); }

unsigned char enc_cp1252_from_unit(char16_t u, int* ok)
{
    if (ok) *ok = 1;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return (unsigned char)u;
    // The search also finds the entries that hold their own byte value: U+0081 sits at index 1 and
    // gives 0x81.
    for (int i = 0; i < 32; ++i)
        if (cp1252_high[i] == u) return (unsigned char)(0x80 + i);
    if (ok) *ok = 0;
    return '?';
}

// Reads b[0] unconditionally, so n must be at least 1. The result is at least 1 as well, which
// guarantees that a loop over the input moves forward.
size_t enc_utf8_next(const char* s, size_t n, uint32_t* cp)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s);
    unsigned c = b[0];
    *cp = 0xFFFD;
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    // Lead byte, the range of its second byte, and the sequence length.
    size_t k = 0;
    // Narrowing the second byte keeps out what the bit pattern alone would allow: overlong forms
    // after E0 and F0, surrogates after ED, and values above U+10FFFF after F4. C0 and C1 could
    // start only overlong forms, so two-byte leads begin at C2.
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        k = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        k = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        k = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    }
    // A stray continuation byte or an impossible lead is consumed on its own.
    if (k == 0) return 1;
    // Keeps the payload bits of the lead. For E2 82 AC, k is 3 and v starts as 2, becomes 0x82 and
    // ends as 0x20AC.
    uint32_t v = c & (0xFF >> (k + 1));
    size_t j = 1;
    for (; j < k && j < n; ++j) {
        unsigned t = b[j];
        if (j == 1 ? (t < lo || t > hi) : (t & 0xC0) != 0x80) break;
        v = (v << 6) | (t & 0x3F);
    }
    // Stops before the byte that broke the sequence, so that byte is decoded afresh: E2 82 41 uses
    // two bytes for one U+FFFD, and the 'A' survives.
    if (j < k) return j;
    *cp = v;
    return k;
}

namespace {

// A byte of a file name that is no part of well-formed UTF-8, as the unit that keeps it.
constexpr char16_t kByteUnit = 0xDC00;

// Starts at 0x80 because a byte below that is well-formed by itself and never needs such a unit.
bool is_byte_unit(uint32_t u) { return u >= kByteUnit + 0x80 && u <= kByteUnit + 0xFF; }

// UTF-8 to UTF-16; with keep_bytes each byte of a malformed sequence becomes its unit
// instead of one U+FFFD for the sequence.
size_t utf8_to_utf16(const char* s, size_t n, char16_t* out, size_t cap, bool keep_bytes)
{
    size_t units = 0;
    auto put = [&](char16_t c) {
        // Counts past cap without storing, so one loop serves both measuring and writing.
        if (out && units < cap) out[units] = c;
        ++units;
    };
    size_t i = 0;
    while (i < n) {
        uint32_t cp;
        const size_t used = enc_utf8_next(s + i, n - i, &cp);
        // A well-formed U+FFFD is EF BF BD; what else gives it is malformed.
        if (keep_bytes && cp == 0xFFFD && !(used == 3 && (unsigned char)s[i] == 0xEF)) {
            // One unit for each byte used: a cut E2 82 becomes DCE2 DC82.
            for (size_t k = 0; k < used; ++k) put(char16_t(kByteUnit + (unsigned char)s[i + k]));
            i += used;
            continue;
        }
        i += used;
        if (cp >= 0x10000) {
            // U+1F600 gives D83D DE00: 0xF600 >> 10 is 0x3D, and the low ten bits are 0x200.
            // Subtracting 0x10000 would not change those low bits, so the second line skips it.
            put(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            put(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            put(char16_t(cp));
        }
    }
    return units;
}

// UTF-16 to UTF-8; with keep_bytes a byte's unit becomes that byte again.
size_t utf16_to_utf8(const char16_t* s, size_t n, char* out, size_t cap, bool keep_bytes)
{
    size_t bytes = 0;
    auto put = [&](unsigned v) {
        if (out && bytes < cap) out[bytes] = char(v);
        ++bytes;
    };
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = s[i];
        // Pairs are tested before byte units, since the low half of a real pair can lie in DC80 to
        // DCFF: D83D DC80 is U+1F480, not a kept byte.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (keep_bytes && is_byte_unit(cp)) {
            put(cp - kByteUnit);
            continue;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner is written as the three bytes EF BF BD.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            put(cp);
        } else if (cp < 0x800) {
            put(0xC0 | (cp >> 6));
            put(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            put(0xE0 | (cp >> 12));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        } else {
            put(0xF0 | (cp >> 18));
            put(0x80 | ((cp >> 12) & 0x3F));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        }
    }
    return bytes;
}

}  // namespace

size_t enc_utf8_to_utf16(const char* s, size_t n, char16_t* out, size_t cap) { return utf8_to_utf16(s, n, out, cap, false); }

size_t enc_utf16_to_utf8(const char16_t* s, size_t n, char* out, size_t cap) { return utf16_to_utf8(s, n, out, cap, false); }

// Counts without the terminator; a buffer for the text needs one unit more.
size_t str_utf8_wide_length(const char* text, ptrdiff_t len)
{
    return text ? enc_utf8_to_utf16(text, measure(text, len), nullptr, 0) : 0;
}

size_t str_ansi_wide_length(const char* text, ptrdiff_t len) { return text ? ansi_units(text, len) : 0; }

int str_utf8_to_wide_into(const char* text, ptrdiff_t len, char16_t* buf, size_t n)
{
    return to_wide_into(enc_utf8_to_utf16, text, len, buf, n);
}

int str_ansi_to_wide_into(const char* text, ptrdiff_t len, char16_t* buf, size_t n)
{
    return to_wide_into(cp1252_to_utf16, text, len, buf, n);
}

char16_t* str_utf8_to_wide_buf(const char* text, ptrdiff_t len, char16_t* buf, size_t n)
{
    return to_wide_buf(enc_utf8_to_utf16, text, len, buf, n, -1);
}

char16_t* str_ansi_to_wide_buf(const char* text, ptrdiff_t len, char16_t* buf, size_t n, ptrdiff_t wide_len)
{
    return to_wide_buf(cp1252_to_utf16, text, len, buf, n, wide_len);
}

// The counterpart of to_wide_buf towards UTF-8, with the same ownership rule and the same emptied
// buffer when memory runs out. Sizes here are bytes, and one unit can need three of them.
char* str_wide_to_utf8_buf(const char16_t* wide, ptrdiff_t len, char* buf, size_t size)
{
    if (!wide) wide = u"";
    size_t units = len < 0 ? wc_len(wide) : (size_t)len;
    size_t bytes = enc_utf16_to_utf8(wide, units, nullptr, 0);
    char* out = buf;
    if (bytes + 1 > size || !buf) {
        out = static_cast<char*>(mem_heap_malloc(bytes + 1));
        if (!out) {
            if (buf && size > 0) buf[0] = 0;
            return buf;
        }
    }
    // The cap leaves out the last byte, which the terminator takes.
    enc_utf16_to_utf8(wide, units, out, bytes);
    out[bytes] = 0;
    return out;
}

const char16_t* str_utf8_to_wide_ring(const char* text, ptrdiff_t len)
{
    return to_wide_ring(utf8_wide_ring, enc_utf8_to_utf16, text, len, -1);
}

const char16_t* str_ansi_to_wide_ring(const char* text, ptrdiff_t len, ptrdiff_t wide_len)
{
    return to_wide_ring(ansi_wide_ring, cp1252_to_utf16, text, len, wide_len);
}

const char* str_wide_to_utf8_ring(const char16_t* wide, ptrdiff_t len)
{
    Slot<char>& s = wide_utf8_ring.next();
    if (!wide) return s.text;
    size_t units = len < 0 ? wc_len(wide) : (size_t)len;
    size_t bytes = enc_utf16_to_utf8(wide, units, nullptr, 0);
    char* out = s.text;
    // A slot holds 255 bytes and the terminator, so non-ASCII text reaches the heap with fewer
    // than 255 units.
    if (bytes + 1 > 256) {
        out = static_cast<char*>(mem_heap_malloc(bytes + 1));
        if (!out) return s.text;
        s.heap = out;
    }
    enc_utf16_to_utf8(wide, units, out, bytes);
    out[bytes] = 0;
    return out;
}

void str_conversion_buffers_free()
{
    utf8_wide_ring.free_all();
    wide_utf8_ring.free_all();
}

char16_t* str_ansi_to_wide_temp(const char* text, ptrdiff_t len)
{
    if (!text) {
        mem_heap_free(ansi_temp_buf);
        ansi_temp_buf = nullptr;
        return nullptr;
    }
    size_t n = measure(text, len);
    // The result goes into p first: if resizing fails, ansi_temp_buf still holds the old block, to
    // be freed or resized later.
    char16_t* p = static_cast<char16_t*>(mem_heap_realloc(ansi_temp_buf, (n + 1) * sizeof(char16_t)));
    if (!p) return nullptr;
    ansi_temp_buf = p;
    // Widens the byte value without the Windows-1252 table: 0x80 becomes U+0080 here, not U+20AC.
    for (size_t i = 0; i < n; ++i) p[i] = char16_t((unsigned char)text[i]);
    p[n] = 0;
    return p;
}

char* str_wide_to_ansi_temp(const char16_t* text, ptrdiff_t len)
{
    if (!text) {
        mem_heap_free(ansi_temp_narrow);
        ansi_temp_narrow = nullptr;
        return nullptr;
    }
    size_t n = len < 0 ? wc_len(text) : (size_t)len;
    char* p = static_cast<char*>(mem_heap_realloc(ansi_temp_narrow, n + 1));
    if (!p) return nullptr;
    ansi_temp_narrow = p;
    // Works unit by unit, so a surrogate pair turns into two question marks.
    for (size_t i = 0; i < n; ++i) p[i] = text[i] <= 0xFF ? char(text[i]) : '?';
    p[n] = 0;
    return p;
}

// Returns the code point, or a negative code, and sets *used to the units to skip: 0 for empty
// input, 2 for a pair, else 1. The length must be given; a negative n counts as empty.
int str_utf16_decode(const char16_t* p, ptrdiff_t n, int* used)
{
    int dummy;
    if (!used) used = &dummy;
    *used = 0;
    if (n <= 0 || !p) return -2;
    *used = 1;
    char16_t c = p[0];
    if (c < 0xD800 || c > 0xDFFF) return c;
    if (c <= 0xDBFF) {
        // A high surrogate at the end of the input may still get its partner, so it is reported as
        // incomplete rather than malformed.
        if (n < 2) return -2;
        if (p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            *used = 2;
            return 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
        }
    }
    // Reached by a low surrogate that comes first and by a high one followed by something else.
    return -1;
}

const char16_t* str_utf16_next(const char16_t* p)
{
    // p[1] is read only after a high surrogate, so a terminator is enough to end the text. p
    // itself must not stand on the terminator, or the result would point behind it.
    return (p[0] >= 0xD800 && p[0] <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) ? p + 2 : p + 1;
}

// Looser than enc_utf8_next: it takes sequences of up to six bytes and does not check for overlong
// forms or surrogates, so C0 80 decodes to 0.
int str_utf8_decode(const char* p, ptrdiff_t n, int* used)
{
    int dummy;
    if (!used) used = &dummy;
    *used = 0;
    if (n <= 0 || !p) return -2;
    *used = 1;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    unsigned c = b[0];
    if (c < 0x80) return (int)c;
    // The count of leading one bits is the sequence length: F0 gives 4, leaving three payload bits
    // in the lead.
    int k = 0;
    while (k < 8 && (c & (0x80u >> k))) ++k;
    // A continuation byte cannot lead; FE and FF would carry more than 31 bits.
    if (k == 1 || k > 6) return -1;
    // The length is tested before the continuation bytes, so a short input is incomplete even if a
    // byte already present is wrong.
    if (n < k) return -2;
    uint32_t cp = c & (0xFFu >> (k + 1));
    for (int j = 1; j < k; ++j) {
        if ((b[j] & 0xC0) != 0x80) {
            *used = j;
            return -1;
        }
        cp = (cp << 6) | (b[j] & 0x3F);
    }
    *used = k;
    // Six bytes carry 1 + 5 * 6 = 31 bits, so the value stays non-negative and cannot be mistaken
    // for an error code.
    return (int)cp;
}

int str_utf8_bom_length(const char* bytes, ptrdiff_t n)
{
    return (bytes && n > 2 && (unsigned char)bytes[0] == 0xEF && (unsigned char)bytes[1] == 0xBB &&
            (unsigned char)bytes[2] == 0xBF)
               ? 3
               : 0;
}

std::string enc_utf8_from_wide(const char16_t* s, ptrdiff_t len)
{
    if (!s) return {};
    size_t units = len < 0 ? wc_len(s) : (size_t)len;
    // Sized by the measuring pass; the second pass fills exactly that many bytes, and the string
    // adds its own terminator.
    std::string out(enc_utf16_to_utf8(s, units, nullptr, 0), '\0');
    enc_utf16_to_utf8(s, units, out.data(), out.size());
    return out;
}

std::u16string enc_wide_from_utf8(std::string_view s)
{
    std::u16string out(enc_utf8_to_utf16(s.data(), s.size(), nullptr, 0), u'\0');
    enc_utf8_to_utf16(s.data(), s.size(), out.data(), out.size());
    return out;
}

// Undoes enc_wide_from_path_bytes: the byte FF travels as DCFF and comes back as FF. Lone
// surrogates outside DC80 to DCFF still become U+FFFD.
std::string enc_path_bytes_from_wide(const char16_t* s, ptrdiff_t len)
{
    if (!s) return {};
    const size_t units = len < 0 ? wc_len(s) : (size_t)len;
    std::string out(utf16_to_utf8(s, units, nullptr, 0, true), '\0');
    utf16_to_utf8(s, units, out.data(), out.size(), true);
    return out;
}

std::u16string enc_wide_from_path_bytes(std::string_view bytes)
{
    // Both passes must use the same keep_bytes, because a malformed sequence of two bytes counts
    // as two units with it and as one without.
    std::u16string out(utf8_to_utf16(bytes.data(), bytes.size(), nullptr, 0, true), u'\0');
    utf8_to_utf16(bytes.data(), bytes.size(), out.data(), out.size(), true);
    return out;
}
