// Writer and reversal of part animation scripts. Playback stores the reversed script
// in the object after every run, and the next run reads it back: every command is
// written so that the reader gives the same record again.
#include "model/animscript.h"

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"

#include <charconv>
#include <string>
#include <utility>

namespace {

// The shortest plain decimal that reads back as the same double; no exponent, no unit
// notation, "." as the point whatever the locale.
void append_number(std::u16string& out, double v)
{
    if (v == 0) v = 0;  // no "-0"
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    for (const char* q = buf; q < res.ptr; ++q) out += char16_t(*q);
}

void append_point(std::u16string& out, const char16_t* prefix, int n)
{
    out += prefix;
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    for (const char* q = buf; q < res.ptr; ++q) out += char16_t(*q);
}

// Returns whether the text ends in an axis word, which a following "S" would join.
bool append_rot(std::u16string& out, const AnimCommand& c)
{
    out += u"ROT(";
    append_number(out, c.angle);
    bool axis_last = false;
    const bool pivot = c.pivot_given == 1 && c.pivot != 0;
    if (c.axis >= ANIM_AXIS_X && c.axis <= ANIM_AXIS_Z) {
        static const char16_t* const letters[] = {u",X", u",Y", u",Z"};
        out += letters[c.axis - 1];
        axis_last = true;
    } else if (c.axis == ANIM_AXIS_POINTS && c.from != 0 && c.to != 0) {
        append_point(out, u",R", c.from);
        append_point(out, u"R", c.to);
        axis_last = true;
    } else if (pivot) {
        // Without an axis the turn is about Z; the reader takes the first item after
        // the angle as the axis, so a pivot alone would be read as one.
        out += u",Z";
    }
    if (pivot) {
        append_point(out, u",R", c.pivot);
        axis_last = false;
    }
    return axis_last;
}

void append_values(std::u16string& out, const char16_t* head, const double* a, int n)
{
    out += head;
    for (int k = 0; k < n; ++k) {
        if (k) out += u',';
        append_number(out, a[k]);
    }
}

// The command's own text before its duration; returns whether a "," must precede "S".
bool append_body(std::u16string& out, const AnimCommand& c)
{
    switch (c.code) {
    case ANIM_MOV: {
        const double v[] = {c.dx, c.dy, c.dz};
        append_values(out, u"MOV(", v, 3);
        return false;
    }
    case ANIM_ROT: return append_rot(out, c);
    case ANIM_HIDE: out += u"HIDE;"; return false;
    case ANIM_SHOW: out += u"SHOW;"; return false;
    case ANIM_WAIT: out += u"WAIT("; return false;
    case ANIM_AXOZ: append_values(out, u"AXOZ(", &c.turn, 1); return false;
    case ANIM_AXOX: append_values(out, u"AXOX(", &c.tilt, 1); return false;
    case ANIM_AXOZX: {
        const double v[] = {c.turn, c.tilt};
        append_values(out, u"AXOZX(", v, 2);
        return false;
    }
    case ANIM_ZOOM: append_values(out, u"ZOOM(", &c.factor, 1); return false;
    default: return false;
    }
}

void append_command(std::u16string& out, const AnimCommand& c)
{
    // An unknown keyword's arguments were never read: a lone ")" or "S" would end the
    // script for the reader at that point.
    if (c.code < ANIM_MOV || c.code > ANIM_ZOOM) return;
    const bool comma = append_body(out, c);
    // The reader refuses a WAIT without its duration, so a WAIT always carries one.
    if (c.code == ANIM_WAIT || (c.duration > math_tolerance || c.duration < -math_tolerance)) {
        out += comma ? u",S" : u"S";
        append_number(out, c.duration);
    }
    if (c.code != ANIM_HIDE && c.code != ANIM_SHOW) out += u')';
}

}  // namespace

int anim_script_format(ProjectModel*, char16_t** text, const AnimCommandList* list)
{
    std::u16string out;
    for (int i = 1; i <= list->count; ++i) append_command(out, list->items[i]);
    if (out.empty()) return 0;
    return str_append(text, out.c_str()) < 0 ? -8001 : 0;
}

int anim_script_reverse(AnimCommandList* list)
{
    for (int j = 1; j <= list->count / 2; ++j) std::swap(list->items[j], list->items[list->count - j + 1]);
    for (int j = 1; j <= list->count; ++j) {
        AnimCommand& c = list->items[j];
        c.dx = -c.dx;
        c.dy = -c.dy;
        c.dz = -c.dz;
        c.angle = -c.angle;
        c.turn = -c.turn;
        c.tilt = -c.tilt;
        if (c.factor > math_tolerance) c.factor = 1.0 / c.factor;
        if (c.code == ANIM_HIDE) c.code = ANIM_SHOW;
        else if (c.code == ANIM_SHOW) c.code = ANIM_HIDE;
    }
    return 0;
}

void anim_script_list_free(AnimCommandList* list)
{
    mem_heap_free(list->items);
    *list = AnimCommandList{};
}
