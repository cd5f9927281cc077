/*
 * Expands placeholders in a text by copying it up to each dollar sign and asking a fixed sequence
 * of matchers what stands there. A matcher returns a newly allocated value and the length it
 * covers; the expander appends the value and skips that length, or copies the dollar sign and goes
 * on behind it. Inserted values are not scanned again, so a dollar sign inside one stays plain
 * text. The value of each step is freed there, and the finished buffer passes to the caller.
 */
#include "geometry/plottext.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "album/albumsheet.h"
#include "attributes/attraccess.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strnum.h"
#include "attributes/variant.h"
#include "model/dispreset.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "model/options.h"
#include "model/userref.h"

namespace {

// Length of the ASCII word when the text starts with it, ignoring case; else 0.
int starts_with(const char16_t* at, const char* word)
{
    // Only the text is folded to upper case, so word must be given in capitals. The text's
    // terminator differs from any letter of word, which stops the loop before it reads past the
    // end.
    int n = 0;
    for (; word[n]; ++n) {
        char16_t c = at[n];
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        if (c != char16_t(word[n])) return 0;
    }
    return n;
}

// The first of the words the text starts with: its length, 0 when none.
int starts_with_any(const char16_t* at, std::initializer_list<const char*> words)
{
    // The first hit wins, not the longest, so a word that begins another must come after it.
    for (const char* w : words)
        if (int n = starts_with(at, w)) return n;
    return 0;
}

// A null text becomes an empty value; null comes back only when the copy fails. Callers can thus
// tell an empty value from a lack of memory.
char16_t* value_of(const char16_t* text)
{
    char16_t* out = nullptr;
    return str_set_copy(&out, text ? text : u"") == 0 ? out : nullptr;
}

char16_t* value_of_int(int v) { return value_of(str_from_int(v)); }

char16_t* sheet_name_value(ProjectModel* model, int sheet)
{
    char16_t name[260];
    sheet_name_copy(model, sheet, name, 260);
    return value_of(name);
}

// The sheet fields, after "$" in a sheet placeholder or after "." in a user reference.
char16_t* sheet_field(ProjectModel* model, int sheet, const char16_t* at, int* length)
{
    // The plural is tried before the shorter words further down, since "PAGE" would also match
    // "PAGES" and leave an S in the text.
    if (int n = starts_with_any(at, {"PAGES", "SEITEN"})) {
        *length = n;
        return value_of_int(sheet_count(model));
    }
    if (int n = starts_with_any(at, {"PAGENAME", "NAME"})) {
        *length = n;
        return sheet_name_value(model, sheet);
    }
    if (int n = starts_with_any(at, {"PAGE", "NUMBER", "NO", "NR"})) {
        *length = n;
        return value_of_int(sheet);
    }
    return nullptr;
}

// Lines 11 and 12 hold dates: shown in the short date format, today's when empty or
// unreadable. A date outside what the calendar takes is shown as written.
char16_t* date_line_value(const char16_t* text)
{
    char16_t out[128];
    int year = 0, month = 0, day = 0;
    if (!text || !*text || !fmt_date_parse(text, &year, &month, &day)) {
        if (fmt_date_today(out, 128) <= 0) out[0] = 0;
        return value_of(out);
    }
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31) return value_of(text);
    std::tm tm{};
    // Noon keeps the day the same if daylight saving shifts the hour, and -1 lets mktime work out
    // whether it applies.
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = 12, tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == std::time_t(-1) || fmt_date_of_time(out, 128, int64_t(t)) <= 0) return value_of(text);
    return value_of(out);
}

// "LINE" followed by n as "%d" or "%02d", at the text: the length matched, else 0.
int line_word(const char16_t* at, int n)
{
    char word[16];
    std::snprintf(word, sizeof word, "LINE%d", n);
    if (int k = starts_with(at, word)) return k;
    std::snprintf(word, sizeof word, "LINE%02d", n);
    return starts_with(at, word);
}

char16_t* attr_value_text(ProjectModel* model, const Variant& v)
{
    // Text wins when a value carries both text and number. A value with none of the three flags
    // gives an empty text, not a failure.
    const bool has_text = (v.flags & VARIANT_TEXT) != 0, has_number = (v.flags & VARIANT_NUMBER) != 0;
    if (has_text) return value_of(v.text);
    // Decimal in every unit: an attribute number need not be a length, so an imperial
    // project writes 12.5, not 12 1/2. Printed text carries no recall mark of typed input.
    if (has_number) return value_of(fmt_length_text_plain(model, v.number, opt_length_unit_get(model)));
    if (v.flags & VARIANT_TREE) return value_of(u"error");
    return value_of(u"");
}

// The ids form two pairs, 36 with 86 and 24 with 85. Whichever id of a pair the text names,
// program 1 reads 36 or 24 and program 2 reads 86 or 85; other ids and programs pass unchanged.
int cam_attr_id(int id, int cam_program)
{
    if (cam_program == 1) return id == 86 ? 36 : id == 85 ? 24 : id;
    if (cam_program == 2) return id == 36 ? 86 : id == 24 ? 85 : id;
    return id;
}

// Output text that grows by doubling; a failed growth poisons it (null at the end).
struct Out {
    char16_t* buf = nullptr;
    size_t len = 0, cap = 0;
    bool failed = false;

    void add(const char16_t* s, size_t n)
    {
        if (failed || n == 0) return;
        // One unit more than the text is reserved so that finish() can add the terminator without
        // growing. With an empty buffer, 100 units need 101 and the size goes from 64 to 128.
        if (len + n + 1 > cap) {
            size_t want = cap ? cap : 64;
            while (want < len + n + 1) want *= 2;
            auto* grown = static_cast<char16_t*>(mem_heap_realloc(buf, want * sizeof(char16_t)));
            if (!grown) {
                // buf still holds the old block, which finish() frees; later additions are
                // ignored.
                failed = true;
                return;
            }
            buf = grown, cap = want;
        }
        std::memcpy(buf + len, s, n * sizeof(char16_t));
        len += n;
    }
    // Has to be called at the end of every use, as there is no destructor to free buf. If nothing
    // was added there is no buffer yet, so one unit is allocated for the empty text.
    char16_t* finish()
    {
        if (!failed && !buf) buf = static_cast<char16_t*>(mem_heap_malloc(sizeof(char16_t)));
        if (failed || !buf) {
            mem_heap_free(buf);
            return nullptr;
        }
        buf[len] = 0;
        return buf;
    }
};

struct Expansion {
    int sheet, kind, index, cam_program, replace_empty;
    bool basic;
};

// The order decides when several matchers could take the same text; user references come last, so
// built-in words win over them. An attribute placeholder that cannot be read leaves its length set
// and still falls through to the user references.
char16_t* match(ProjectModel* model, const Expansion& e, const char16_t* at, int* length)
{
    if (char16_t* v = plot_text_fixed_placeholder(model, at, length)) return v;
    if (!e.basic && e.sheet != 0)
        if (char16_t* v = plot_text_sheet_placeholder(model, e.sheet, at, length)) return v;
    if (char16_t* v = plot_text_line_placeholder(model, at, length)) return v;
    if (!e.basic && e.index > 0)
        if (char16_t* v = plot_text_attr_placeholder(model, e.kind, e.index, e.cam_program, at, length)) return v;
    return plot_text_field_placeholder(model, at, length);
}

char16_t* expand(ProjectModel* model, const char16_t* text, const Expansion& e)
{
    if (!text) return nullptr;
    Out out;
    const char16_t* p = text;
    for (;;) {
        const char16_t* dollar = p;
        while (*dollar && *dollar != u'$') ++dollar;
        out.add(p, size_t(dollar - p));
        if (!*dollar) break;
        int length = 0;
        char16_t* value = match(model, e, dollar, &length);
        const bool empty = !value || !*value;
        // A length with a null or empty value means a recognised placeholder with nothing to show.
        // It vanishes with replace_empty; without it, "$ATTR(7)" is left as written.
        if (length > 0 && (e.replace_empty || !empty)) {
            if (value) out.add(value, str_len(value));
            p = dollar + length;
        } else {
            // Only the dollar sign is copied, so a second one right behind it can still start a
            // placeholder of its own.
            out.add(dollar, 1);
            p = dollar + 1;
        }
        mem_heap_free(value);
    }
    return out.finish();
}

}  // namespace

// A source that fails gives an empty value rather than no match, so the placeholder still counts
// as recognised. "$FILENAME" has to be tested before "$FILE", which would match its beginning and
// leave "NAME" behind.
char16_t* plot_text_fixed_placeholder(ProjectModel* model, const char16_t* at, int* length)
{
    char16_t buf[261];
    int n = 0;
    if ((n = starts_with(at, "$DATE"))) {
        if (fmt_date_today(buf, 261) <= 0) buf[0] = 0;
    } else if ((n = starts_with(at, "$TIME"))) {
        if (fmt_time_now_text(buf, 261) <= 0) buf[0] = 0;
    } else if ((n = starts_with(at, "$FILENAME"))) {
        if (model_doc_title_copy(model, buf, 261) < 0) buf[0] = 0;
    } else if ((n = starts_with_any(at, {"$FILE", "$PROJECT", "$PROJEKT"}))) {
        if (model_doc_path_copy(model, buf, 261) < 0) buf[0] = 0;
    } else {
        return nullptr;
    }
    char16_t* v = value_of(buf);
    if (v) *length = n;
    return v;
}

char16_t* plot_text_sheet_placeholder(ProjectModel* model, int sheet, const char16_t* at, int* length)
{
    if (sheet == 0 || at[0] != u'$') return nullptr;
    int n = 0;
    char16_t* v = sheet_field(model, sheet, at + 1, &n);
    if (v) *length = n + 1;
    return v;
}

char16_t* plot_text_line_placeholder(ProjectModel* model, const char16_t* at, int* length)
{
    if (at[0] != u'$') return nullptr;
    // From 12 down, so that "$LINE12" is line 12 and not line 1 followed by a 2.
    if (at[1] == u'$')
        for (int n = 12; n >= 1; --n)
            if (int k = line_word(at + 2, n)) {
                // Two dollar signs ask for the caption of a header line, one for its content.
                // Lines count from 1 in the text and fields from 0 in the model, hence n - 1;
                // "$$LINE3" matches 5 units after the signs, 7 in all.
                char16_t* v = value_of(model_header_field_caption(model, n - 1));
                if (v) *length = k + 2;
                return v;
            }
    for (int n = 12; n >= 1; --n)
        if (int k = line_word(at + 1, n)) {
            const char16_t* text = model_header_field_value(model, n - 1);
            char16_t* v = n >= 11 ? date_line_value(text) : value_of(text);
            if (v) *length = k + 1;
            return v;
        }
    return nullptr;
}

char16_t* plot_text_attr_placeholder(ProjectModel* model, int kind, int index, int cam_program, const char16_t* at,
                                     int* length)
{
    const int head = starts_with(at, "$ATTR");
    // Checking the unit after the word keeps id_text from starting beyond the terminator. For
    // "$ATTR(12)" the id starts at 6, the bracket closes at 8 and the length is 9.
    if (!head || !at[head]) return nullptr;
    const char16_t* id_text = at + head + 1;
    const char16_t* close = id_text;
    while (*close && *close != u')') ++close;
    if (!*close) return nullptr;
    *length = int(close - at) + 1;

    char16_t* digits = nullptr;
    // The id parser takes no length, so the id is cut out into a terminated string of its own.
    if (str_set_copy_n(&digits, id_text, size_t(close - id_text)) != 0) return nullptr;
    int id = 0;
    if (attr_id_parse(model, digits, &id) != 0) id = 0;
    mem_heap_free(digits);
    if (id == 0) return nullptr;

    Variant v{};
    const int rc = model_entity_attr_get(model, kind, index, cam_attr_id(id, cam_program), &v, 0);
    // The text is copied out of v before v is freed; the two steps cannot be swapped.
    char16_t* value = rc >= 0 ? attr_value_text(model, v) : nullptr;
    mem_variant_free(&v, nullptr);
    return value;
}

char16_t* plot_text_field_placeholder(ProjectModel* model, const char16_t* at, int* length)
{
    if (at[0] != u'$') return nullptr;
    int kind = 0, index = 0, owner = 0, matched = 0;
    if (model_userref_find(model, at + 1, &kind, &index, &owner, &matched) != 0 || matched <= 0) return nullptr;
    const char16_t* after = at + 1 + matched;
    // A sheet field may follow the reference after a dot, with owner as the sheet. Four matched
    // units and ".PAGE" take 1 + 4 + 1 + 4 = 10. If no field follows the dot, only the reference
    // is replaced and the dot stays in the text.
    if (kind == 26 && owner > 0 && after[0] == u'.') {
        int n = 0;
        if (char16_t* v = sheet_field(model, owner, after + 1, &n)) {
            *length = 1 + matched + 1 + n;
            return v;
        }
    }
    char16_t* v = value_of(u"{");
    if (!v || str_append(&v, model_kind_caption(kind)) != 0 || str_append(&v, u"}") != 0) {
        mem_heap_free(v);
        return nullptr;
    }
    *length = 1 + matched;
    return v;
}

char16_t* plot_text_expand(ProjectModel* model, const char16_t* text, int sheet, int kind, int index,
                           int cam_program, int replace_empty)
{
    return expand(model, text, Expansion{sheet, kind, index, cam_program, replace_empty, false});
}

char16_t* plot_text_expand_basic(ProjectModel* model, const char16_t* text)
{
    return expand(model, text, Expansion{0, 0, 0, 0, 0, true});
}

char16_t* plot_text_expand_at(ProjectModel* model, const char16_t* text, const PlotTextPlace& place)
{
    return plot_text_expand(model, text, place.sheet, place.kind, place.index, place.cam_program,
                            place.replace_empty);
}
