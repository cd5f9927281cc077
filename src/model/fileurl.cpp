/*
 * Converts file paths to file URLs and back, in UTF-16, and finds the scheme of a text. Encoding
 * writes each character outside the plain set as the percent-escaped bytes of its UTF-8 form;
 * decoding strips scheme and host, then reverses the escapes. Both converters write their output
 * only on success, so a failed call leaves the caller's string as it was.
 */
#include "model/fileurl.h"

#include <cstdint>
#include <string>

namespace {

bool is_alpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_drive(const std::u16string& p) { return p.size() >= 2 && is_alpha(p[0]) && p[1] == u':'; }

// '%' is not in the set, so it is written as %25 and a path that contains one comes back
// unchanged.
bool plain(char16_t c)
{
    return is_alpha(c) || is_digit(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~' || c == u'/' || c == u':';
}

int hex(char16_t c)
{
    if (is_digit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// U+00FC, for example, becomes the bytes C3 BC and is written as %C3%BC.
void append_utf8_escaped(std::u16string& out, uint32_t cp)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    unsigned char bytes[4];
    int n = 0;
    if (cp < 0x80) bytes[n++] = uint8_t(cp);
    else if (cp < 0x800) bytes[n++] = uint8_t(0xC0 | (cp >> 6)), bytes[n++] = uint8_t(0x80 | (cp & 0x3F));
    else if (cp < 0x10000)
        bytes[n++] = uint8_t(0xE0 | (cp >> 12)), bytes[n++] = uint8_t(0x80 | ((cp >> 6) & 0x3F)),
        bytes[n++] = uint8_t(0x80 | (cp & 0x3F));
    else
        bytes[n++] = uint8_t(0xF0 | (cp >> 18)), bytes[n++] = uint8_t(0x80 | ((cp >> 12) & 0x3F)),
        bytes[n++] = uint8_t(0x80 | ((cp >> 6) & 0x3F)), bytes[n++] = uint8_t(0x80 | (cp & 0x3F));
    for (int k = 0; k < n; ++k) {
        out += u'%';
        out += digits[bytes[k] >> 4];
        out += digits[bytes[k] & 15];
    }
}

// Decodes %XX runs as UTF-8; false for a broken escape or byte sequence.
bool percent_decode(const std::u16string& in, std::u16string* out)
{
    std::u16string r;
    for (size_t i = 0; i < in.size();) {
        if (in[i] != u'%') {
            r += in[i++];
            continue;
        }
        std::string bytes;
        // The whole run of escapes is gathered before decoding, because one character may take up
        // to four of them.
        while (i < in.size() && in[i] == u'%') {
            if (i + 2 >= in.size()) return false;
            const int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            bytes += char(hi * 16 + lo);
            i += 3;
        }
        for (size_t k = 0; k < bytes.size();) {
            const unsigned char b = uint8_t(bytes[k]);
            // The lead byte tells how many bytes follow: C3 shifted right by 5 is 6, so one
            // follows. A continuation byte in lead position gives -1 and fails.
            int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
            if (extra < 0 || k + size_t(extra) >= bytes.size()) return false;
            uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
            for (int e = 1; e <= extra; ++e) {
                const unsigned char c = uint8_t(bytes[k + size_t(e)]);
                if ((c >> 6) != 2) return false;
                cp = (cp << 6) | (c & 0x3F);
            }
            k += size_t(extra) + 1;
            // UTF-16 needs a surrogate pair here: U+1F600 less 0x10000 is 0xF600, which gives D83D
            // and DE00.
            if (cp >= 0x10000) {
                cp -= 0x10000;
                r += char16_t(0xD800 + (cp >> 10));
                r += char16_t(0xDC00 + (cp & 0x3FF));
            } else {
                r += char16_t(cp);
            }
        }
    }
    *out = r;
    return true;
}

}  // namespace

bool fileurl_scheme(const std::u16string& text, std::u16string* scheme)
{
    scheme->clear();
    if (text.empty()) return false;
    size_t i = 0;
    while (i < text.size() && (is_alpha(text[i]) || (i > 0 && (is_digit(text[i]) || text[i] == u'+' || text[i] == u'-' || text[i] == u'.'))))
        ++i;
    // A single letter before the colon is a drive, so "D:/lib" yields true with an empty scheme.
    if (i < 2 || i >= text.size() || text[i] != u':') return true;
    for (size_t k = 0; k < i; ++k) *scheme += char16_t(text[k] >= u'A' && text[k] <= u'Z' ? text[k] + 32 : text[k]);
    return true;
}

bool fileurl_path_is_relative(const std::u16string& path)
{
    return !(is_drive(path) || (!path.empty() && (path[0] == u'/' || path[0] == u'\\')));
}

bool fileurl_from_path(const std::u16string& path, std::u16string* url)
{
    if (path.empty()) return false;
    std::u16string r = fileurl_path_is_relative(path) ? u"file:" : is_drive(path) ? u"file:///" : u"file://";
    for (size_t i = 0; i < path.size(); ++i) {
        char16_t c = path[i] == u'\\' ? u'/' : path[i];
        uint32_t cp = c;
        // A surrogate pair is joined into one code point and its second half skipped; encoded
        // apart, the halves would give two three-byte sequences.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] < 0xE000)
            cp = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(path[++i]) - 0xDC00);
        if (cp < 0x80 && plain(char16_t(cp))) r += char16_t(cp);
        else append_utf8_escaped(r, cp);
    }
    *url = r;
    return true;
}

bool fileurl_to_path(const std::u16string& url, std::u16string* path)
{
    std::u16string scheme;
    if (!fileurl_scheme(url, &scheme) || scheme != u"file") return false;
    std::u16string rest = url.substr(5);
    if (rest.compare(0, 2, u"//") == 0) {
        rest = rest.substr(2);
        const size_t slash = rest.find(u'/');
        if (slash == std::u16string::npos) return false;
        const std::u16string host = rest.substr(0, slash);
        // Only an empty host or "localhost" in lower case is accepted; any other host is no local
        // path.
        if (!host.empty() && host != u"localhost") return false;
        rest = rest.substr(slash);  // "/D:/..." or "/home/..."
        // The slash before a drive letter is not part of the path, and '|' may stand for the
        // colon: "/D|/lib" becomes "D:/lib".
        if (rest.size() >= 3 && is_alpha(rest[1]) && (rest[2] == u':' || rest[2] == u'|')) {
            rest = rest.substr(1);
            rest[1] = u':';
        }
    }
    for (char16_t& c : rest)
        if (c == u'\\') c = u'/';
    // Decoding comes last, so an escaped backslash, %5C, stays a backslash in the path.
    return percent_decode(rest, path);
}
