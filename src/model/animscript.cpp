// Reader of part animation scripts: keyword, "(", arguments, ")" per command, commands
// one after another. Every rule works on the text alone; a malformed command ends the
// whole script with -8003.
#include "model/animscript.h"

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strwc.h"
#include "model/refpoint.h"

#include <cmath>

namespace {

constexpr int bad_script = -8003;
int command_cap = anim_script_command_cap_default;

// Words are kept only when shorter than 16 letters; a longer one counts as empty.
struct Word {
    char16_t text[16];
    int length;
};

struct Reader {
    const char16_t* p;
};

bool is_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

void skip_blanks(Reader& r)
{
    while (*r.p && wc_isspace(*r.p)) ++r.p;
}

Word read_word(Reader& r)
{
    Word w{};
    const char16_t* start = r.p;
    while (is_letter(*r.p)) ++r.p;
    const long n = r.p - start;
    if (n < 16) {
        for (long i = 0; i < n; ++i) w.text[i] = start[i];
        w.length = int(n);
    }
    return w;
}

bool word_is(const Word& w, const char16_t* text) { return w.length > 0 && wc_icmp(w.text, text) == 0; }

// A number in the "C" locale; infinities and NaN are refused as unreadable.
int read_number(Reader& r, double* out)
{
    const char16_t* end = r.p;
    const double v = wc_to_double(r.p, &end);
    if (end == r.p || !std::isfinite(v)) return bad_script;
    r.p = end;
    *out = v;
    return 0;
}

// A reference point number as wcstol base 10 reads it: nothing readable gives 0 and
// consumes nothing; values beyond int range are clamped (no table has such a point).
int read_point_number(Reader& r)
{
    const char16_t* q = r.p;
    while (*q && wc_isspace(*q)) ++q;
    const bool negative = *q == u'-';
    if (*q == u'-' || *q == u'+') ++q;
    if (*q < u'0' || *q > u'9') return 0;
    long long v = 0;
    for (; *q >= u'0' && *q <= u'9'; ++q) v = v < 1000000000 ? v * 10 + (*q - u'0') : v;
    r.p = q;
    if (v > 2147483647) v = 2147483647;
    return int(negative ? -v : v);
}

bool is_separator(char16_t c) { return c == u')' || c == u',' || c == u';'; }

// Skips an unknown option word and what follows it up to the next separator, which
// stays; running into the end of the text leaves the command without its ")".
int skip_to_separator(Reader& r)
{
    while (*r.p && !is_separator(*r.p)) ++r.p;
    return *r.p ? 0 : bad_script;
}

// "S" then the duration t.
int read_duration(Reader& r, AnimCommand* c)
{
    skip_blanks(r);
    return read_number(r, &c->duration);
}

// A required "S t", the word already at hand.
int read_required_duration(Reader& r, AnimCommand* c)
{
    skip_blanks(r);
    if (!word_is(read_word(r), u"S")) return bad_script;
    return read_duration(r, c);
}

// One option item: "S t" or a skipped word.
int read_option(Reader& r, AnimCommand* c)
{
    skip_blanks(r);
    if (word_is(read_word(r), u"S")) return read_duration(r, c);
    return skip_to_separator(r);
}

// Options after a ",": items separated by "," up to the closing ")".
int read_options(Reader& r, AnimCommand* c)
{
    for (;;) {
        if (int rc = read_option(r, c); rc < 0) return rc;
        skip_blanks(r);
        if (*r.p == u')') {
            ++r.p;
            return 0;
        }
        if (*r.p != u',') return bad_script;
        ++r.p;
    }
}

// Up to n numbers separated by ",", a word in place of a number beginning the options;
// then ")" directly, "S t" and ")", or "," and the options. MOV, AXO* and ZOOM.
int read_numbers(Reader& r, AnimCommand* c, double* const* values, int n)
{
    for (int k = 0; k < n; ++k) {
        skip_blanks(r);
        if (is_letter(*r.p)) return read_options(r, c);
        if (int rc = read_number(r, values[k]); rc < 0) return rc;
        skip_blanks(r);
        if (*r.p == u')') {
            ++r.p;
            return 0;
        }
        if (*r.p == u',') {
            ++r.p;
            if (k == n - 1) return read_options(r, c);
            continue;
        }
        if (*r.p == u';') return bad_script;
        if (int rc = read_required_duration(r, c); rc < 0) return rc;
        skip_blanks(r);
        if (*r.p != u')') return bad_script;
        ++r.p;
        return 0;
    }
    return read_options(r, c);
}

// After a ROT item: ")" ends it (1), "," leads to the next item (0); anything else must
// be "S t", then ")" or ",".
int rot_after_item(Reader& r, AnimCommand* c)
{
    for (int duration_read = 0;; duration_read = 1) {
        skip_blanks(r);
        if (*r.p == u')') {
            ++r.p;
            return 1;
        }
        if (*r.p == u',') {
            ++r.p;
            return 0;
        }
        if (duration_read) return bad_script;
        if (int rc = read_required_duration(r, c); rc < 0) return rc;
    }
}

// The axis item: X, Y, Z, or "R n R m"; another word is skipped. After "R n" the next
// word, whatever it says, is taken as the second "R".
int rot_read_axis(Reader& r, AnimCommand* c)
{
    skip_blanks(r);
    const Word w = read_word(r);
    static const char16_t* const letters[] = {u"X", u"Y", u"Z"};
    for (int k = 0; k < 3; ++k)
        if (word_is(w, letters[k])) {
            c->axis = k + 1;
            return 0;
        }
    if (!word_is(w, u"R")) return skip_to_separator(r);
    c->from = read_point_number(r);
    skip_blanks(r);
    if (!is_letter(*r.p)) return 0;
    const bool second = word_is(read_word(r), u"R");
    if (second) {
        c->to = read_point_number(r);
        c->axis = ANIM_AXIS_POINTS;
    }
    return 0;
}

// The pivot item: "R p", "S t" or a skipped word.
int rot_read_pivot(Reader& r, AnimCommand* c)
{
    skip_blanks(r);
    const Word w = read_word(r);
    if (word_is(w, u"R")) {
        c->pivot = read_point_number(r);
        c->pivot_given = 1;
        return 0;
    }
    if (word_is(w, u"S")) return read_duration(r, c);
    return skip_to_separator(r);
}

// Axis and pivot numbers count only when they name distinct points the object has.
void rot_check_points(ProjectModel* model, int kind, int index, AnimCommand* c)
{
    const int count = model ? model_refpoint_count_of(model, kind, index) : 0;
    const auto valid = [count](int n) { return n > 0 && n <= count; };
    if (c->axis == ANIM_AXIS_POINTS && !(valid(c->from) && valid(c->to) && c->from != c->to))
        c->axis = ANIM_AXIS_NONE;
    c->pivot_given = c->pivot_given && valid(c->pivot) ? 1 : 0;
}

int read_rot(Reader& r, AnimCommand* c)
{
    skip_blanks(r);
    int rc = 0;
    if (is_letter(*r.p)) rc = read_required_duration(r, c);
    else rc = read_number(r, &c->angle);
    int (*const items[])(Reader&, AnimCommand*) = {rot_read_axis, rot_read_pivot, read_option};
    for (int stage = 0; rc >= 0; stage = stage < 2 ? stage + 1 : 2) {
        rc = rot_after_item(r, c);
        if (rc != 0) break;
        rc = items[stage](r, c);
    }
    return rc < 0 ? rc : 0;
}

int read_wait(Reader& r, AnimCommand* c)
{
    if (int rc = read_required_duration(r, c); rc < 0) return rc;
    skip_blanks(r);
    if (*r.p != u')') return bad_script;
    ++r.p;
    return 0;
}

void read_bare(Reader& r)
{
    skip_blanks(r);
    if (is_separator(*r.p)) ++r.p;
}

int read_zoom(Reader& r, AnimCommand* c)
{
    double* const values[] = {&c->factor};
    if (int rc = read_numbers(r, c, values, 1); rc < 0) return rc;
    return c->factor < math_tolerance ? bad_script : 0;
}

int read_arguments(Reader& r, AnimCommand* c)
{
    switch (c->code) {
    case ANIM_MOV: {
        double* const values[] = {&c->dx, &c->dy, &c->dz};
        return read_numbers(r, c, values, 3);
    }
    case ANIM_ROT: return read_rot(r, c);
    case ANIM_HIDE:
    case ANIM_SHOW: read_bare(r); return 0;
    case ANIM_WAIT: return read_wait(r, c);
    case ANIM_AXOZ: {
        double* const values[] = {&c->turn};
        return read_numbers(r, c, values, 1);
    }
    case ANIM_AXOX: {
        double* const values[] = {&c->tilt};
        return read_numbers(r, c, values, 1);
    }
    case ANIM_AXOZX: {
        double* const values[] = {&c->turn, &c->tilt};
        return read_numbers(r, c, values, 2);
    }
    case ANIM_ZOOM: return read_zoom(r, c);
    default: return 0;
    }
}

// First keyword text found inside the word wins, so MOVE and BEWEG are moves.
int keyword_code(const Word& w)
{
    static const struct {
        const char16_t* text;
        int code;
    } table[] = {{u"MOV", ANIM_MOV},    {u"BEW", ANIM_MOV},    {u"ROT", ANIM_ROT},   {u"WAIT", ANIM_WAIT},
                 {u"SHOW", ANIM_SHOW},  {u"HIDE", ANIM_HIDE},  {u"AXOZX", ANIM_AXOZX}, {u"AXOZ", ANIM_AXOZ},
                 {u"AXOX", ANIM_AXOX}, {u"ZOOM", ANIM_ZOOM}};
    for (const auto& k : table)
        if (str_find_simple(w.text, k.text, 1)) return k.code;
    return ANIM_UNKNOWN;
}

int append(AnimCommandList* list, const AnimCommand& c)
{
    if (list->count >= command_cap) return bad_script;
    if (list->count + 1 > list->last) {
        const int n = list->last < 8 ? 8 : list->last * 2;
        void* q = mem_heap_realloc(list->items, size_t(n + 1) * sizeof(AnimCommand));
        if (!q) return -8001;
        list->items = static_cast<AnimCommand*>(q);
        list->last = n;
    }
    list->items[++list->count] = c;
    return 0;
}

// Reads the keyword and the "(" of the next command: 1 with the command started, 0 at
// the end of the script.
int read_head(Reader& r, AnimCommand* c)
{
    skip_blanks(r);
    const Word w = read_word(r);
    if (w.length == 0) return 0;
    skip_blanks(r);
    const bool open = *r.p == u'(';
    if (open) ++r.p;
    if (!open && !word_is(w, u"HIDE") && !word_is(w, u"SHOW")) return 0;
    *c = AnimCommand{};
    c->code = keyword_code(w);
    return 1;
}

}  // namespace

int anim_script_command_cap_set(int cap)
{
    const int old = command_cap;
    command_cap = cap;
    return old;
}

int anim_script_parse(ProjectModel* model, const char16_t* text, int kind, int index, AnimCommandList* list)
{
    list->count = 0;
    Reader r{text ? text : u""};
    AnimCommand c{};
    while (read_head(r, &c)) {
        if (int rc = read_arguments(r, &c); rc < 0) return rc;
        if (c.code == ANIM_ROT) rot_check_points(model, kind, index, &c);
        c.seconds = c.duration / 60.0;
        if (int rc = append(list, c); rc < 0) return rc;
    }
    return list->count > 0 ? 0 : bad_script;
}
