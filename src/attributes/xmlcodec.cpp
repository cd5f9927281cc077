// Decoders of XML texts: _xHHHH_ name escapes, Base64 and decimal integers.
#include "attributes/xmlread.h"

#include "core/memheap.h"
#include "core/str.h"
#include "core/strwc.h"

#include <climits>

namespace {

// Gives -1 for the terminator as well, which lets callers test unit after unit and stop at the end
// of a short text.
int hex_value(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Base64 classes: 0..63 digits, 64 white space, 65 padding, -1 anything else.
constexpr int kWhite = 64;
constexpr int kPad = 65;

// Maps the three letter and digit runs to consecutive values: 'A' is 0, 'a' is 26 and '0' is 52.
int base64_class(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return c - u'A';
    if (c >= u'a' && c <= u'z') return c - u'a' + 26;
    if (c >= u'0' && c <= u'9') return c - u'0' + 52;
    if (c == u'+') return 62;
    if (c == u'/') return 63;
    if (c == u'=') return kPad;
    if (c == u' ' || (c >= 9 && c <= 13)) return kWhite;
    return -1;
}

// Makes room for extra more bytes, doubling from at least 1024. With 1023 bytes used of 1024,
// asking for 3 needs 1026 and gives 2048. If the doubled size cannot be had, the exact need is
// tried, and if that fails too the record keeps its old pointer and capacity.
int bytes_reserve(XmlBytes* bytes, size_t extra)
{
    const size_t need = bytes->length + extra;
    if (need <= bytes->capacity) return 0;
    size_t capacity = bytes->capacity > 1024 ? bytes->capacity : 1024;
    while (capacity < need) capacity *= 2;
    auto* grown = static_cast<uint8_t*>(mem_heap_realloc(bytes->data, capacity));
    if (!grown) {
        capacity = need;
        grown = static_cast<uint8_t*>(mem_heap_realloc(bytes->data, capacity));
        if (!grown) return -8001;
    }
    bytes->data = grown;
    bytes->capacity = capacity;
    return 0;
}

// Appends the whole bytes of the pending bits (6 to 24 of them, counted in count).
int base64_flush(XmlBytes* bytes, uint32_t* bits, int* count)
{
    if (*count == 0) return 0;
    if (int rc = bytes_reserve(bytes, 3); rc < 0) return rc;
    // Left-aligns the pending bits in 24, so the first byte is always at bits 16 to 23. Two digits
    // (12 bits) shift by 12 and give one byte, three digits (18 bits) shift by 6 and give two; the
    // bits left over are dropped. A single digit gives no byte.
    const uint32_t aligned = *bits << (24 - *count);
    for (int k = 0; k < *count / 8; ++k) bytes->data[bytes->length++] = uint8_t(aligned >> (16 - 8 * k));
    *bits = 0;
    *count = 0;
    return 0;
}

}  // namespace

int xml_is_escape(const char16_t* text)
{
    // The tests run left to right and each stops at a terminator, so a text shorter than seven
    // units is never read past its end.
    if (!text || text[0] != u'_' || text[1] != u'x') return 0;
    for (int k = 2; k < 6; ++k)
        if (hex_value(text[k]) < 0) return 0;
    return text[6] == u'_';
}

void xml_name_buffer_free(XmlNameBuffer* buffer)
{
    if (!buffer) return;
    mem_heap_free(buffer->data);
    buffer->data = nullptr;
    buffer->capacity = 0;
}

int xml_unescape_name(const char16_t** out, const char16_t* text, XmlNameBuffer* buffer)
{
    if (!out) return XML_E_INVALIDARG;
    *out = text;
    if (!text) return XML_S_OK;
    const char16_t* first = text;
    while (*first && !(*first == u'_' && xml_is_escape(first))) ++first;
    // No escape was found, so the caller gets its own text back and no buffer is needed.
    if (!*first) return XML_S_OK;
    if (!buffer) return XML_E_INVALIDARG;
    const size_t n = str_len(text);
    // At least one escape of seven units shrinks to one, so n - 6 units and a terminator are
    // enough. For _x0041_b, n is 8 and the 3 units hold "Ab" and its end.
    if (n - 6 + 1 > buffer->capacity) {
        auto* grown = static_cast<char16_t*>(mem_heap_realloc(buffer->data, (n - 6 + 1) * sizeof(char16_t)));
        if (!grown) return XML_E_OUTOFMEMORY;
        buffer->data = grown;
        buffer->capacity = n - 6 + 1;
    }
    char16_t* d = buffer->data;
    for (const char16_t* s = text; *s;) {
        // Decoded units are not looked at again: _x005F_x0041_ gives an underscore and then the
        // plain units x0041_, not the letter A.
        if (*s == u'_' && xml_is_escape(s)) {
            *d++ = char16_t(hex_value(s[2]) << 12 | hex_value(s[3]) << 8 | hex_value(s[4]) << 4 | hex_value(s[5]));
            s += 7;
        } else {
            *d++ = *s++;
        }
    }
    *d = 0;
    *out = buffer->data;
    return XML_S_OK;
}

void xml_bytes_free(XmlBytes* bytes)
{
    if (!bytes) return;
    mem_heap_free(bytes->data);
    *bytes = XmlBytes{};
}

int xml_base64_decode(XmlBytes* bytes, const char16_t* text, size_t count, uint32_t* carry_bits, int* carry_count)
{
    if (!bytes || (!text && count)) return -8003;
    uint32_t bits = 0;
    int pending = 0;
    // A resumed call takes at most 18 carried bits (three digits).
    if (carry_bits && carry_count && *carry_count > 0 && *carry_count <= 18 && *carry_count % 6 == 0) {
        // The mask drops anything above the carried digits; a carry of 12 bits keeps the low 12.
        bits = *carry_bits & ((1u << *carry_count) - 1);
        pending = *carry_count;
    }
    for (size_t k = 0; k < count; ++k) {
        const int c = text[k] > 127 ? -1 : base64_class(text[k]);
        // Bytes of the groups already flushed stay appended, and the carry outputs are not
        // written.
        if (c < 0) return -8003;
        if (c == kWhite) continue;
        if (c != kPad) {
            bits = bits << 6 | uint32_t(c);
            pending += 6;
        }
        // Padding closes a short group at once: for TQ== the first '=' flushes 12 bits as the byte
        // 0x4D, and the second finds nothing pending. Later digits would begin a new group.
        if (pending == 24 || c == kPad)
            if (int rc = base64_flush(bytes, &bits, &pending); rc < 0) return rc;
    }
    if (carry_bits) *carry_bits = bits;
    if (carry_count) *carry_count = pending;
    return pending ? 1 : 0;
}

int64_t xml_parse_int64(const char16_t* text, const char16_t** end)
{
    if (end) *end = text;
    if (!text) return 0;
    const char16_t* s = text;
    while (wc_isspace(*s)) ++s;
    bool negative = false;
    if (*s == u'+' || *s == u'-') negative = *s++ == u'-';
    // Without a digit, end still points to the start of the text, even when white space or a sign
    // was passed over.
    if (*s < u'0' || *s > u'9') return 0;
    uint64_t v = 0;
    // The negative range reaches one further than the positive one, so the magnitude is collected
    // unsigned against its own limit.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; *s >= u'0' && *s <= u'9'; ++s) {
        const unsigned digit = unsigned(*s - u'0');
        // Tests before multiplying, so v never wraps. With v = 922337203685477580 and the positive
        // limit, a 7 is accepted as the maximum itself, while an 8 stops at the limit. Once there,
        // v stays there, but the loop goes on so that end lands after the last digit.
        v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
    }
    if (end) *end = s;
    // The magnitude of INT64_MIN does not fit in int64_t, so it is returned directly instead of
    // being negated.
    return negative ? (v == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(v)) : int64_t(v);
}

int xml_parse_int(const char16_t* text)
{
    const int64_t v = xml_parse_int64(text, nullptr);
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}
