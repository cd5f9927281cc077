/*
 * Turns a measured length or angle into display text and lays that text out around an anchor
 * point. The value text comes first, with the dimension's name merged in for sheet 0.
 * dim_text_layout then has dim_tolerance_texts build the strings around it, measures them and
 * writes placements and boxes into the DimDrawCache. Strings are built in caller-owned buffers
 * that put and add treat as DIM_TEXT_CAP units long. Layout works in text units until the end,
 * where the boxes are scaled by the unit factor, flipped, rotated and moved to the anchor.
 */
#include "annotation/dimtext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "annotation/dimmeasure.h"
#include "annotation/dimunit.h"
#include "annotation/textangle.h"
#include "core/mathdeg.h"
#include "core/matrix.h"
#include "core/str.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "model/options.h"

namespace {

// Any buffer passed as out must hold DIM_TEXT_CAP units, since that bound is fixed here; null text
// gives an empty string.
void put(char16_t* out, const char16_t* text) { str_copy_bounded(out, text ? text : u"", DIM_TEXT_CAP); }

void add(char16_t* out, const char16_t* text)
{
    // The bound shrinks by what is already in out, so a run of add calls stays within the same
    // DIM_TEXT_CAP units.
    const size_t n = str_len(out);
    if (n < DIM_TEXT_CAP) str_copy_bounded(out + n, text ? text : u"", DIM_TEXT_CAP - n);
}

void add_blanks(char16_t* out, long n)
{
    for (long i = 0; i < n; ++i) add(out, u" ");
}

bool is_text(const char16_t* a, const char16_t* b) { return str_compare(a, b, 1) == 0; }

// Starts inverted, so the first take sets all four sides. Each take needs its lower corner first,
// because x0 and y0 see just the first pair and x1 and y1 just the second.
struct Box {
    double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
    void take(double ax, double ay, double bx, double by)
    {
        x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
    }
    bool empty() const { return x0 > x1; }
};

}  // namespace

// Picks the formatter calls by the text mode option, then merges the name, then decides on hiding.
// That order matters: a dimension with a name returns 0 before the zero tests, so it stays visible
// and out_zero stays 0.
int dim_value_text_format(ProjectModel* model, const DimSelector* sel, double value, char16_t* text,
                          char16_t* raised, const DimStyle* style, int* out_zero)
{
    if (out_zero) *out_zero = 0;
    text[0] = raised[0] = 0;
    const int decimals = dim_style_decimals(style);
    const int arch = style->mass_architektur_notation != 0;
    const int imperial = model_unit_is_imperial(model);
    const int display = opt_dim_text_mode_get(model);
    char16_t scratch[DIM_RAISED_CAP] = {};
    if (display == 1) {
        put(text, fmt_dim_value_text(model, dim_len_to_inches(model, value), decimals, 0, raised, arch));
    } else if (display == 2 && imperial) {
        // Two numbers are formatted but there is one raised buffer. The inch part writes its
        // raised digit to scratch, which is dropped, and the millimetre part fills raised.
        put(text, fmt_dim_value_text(model, dim_len_to_inches(model, value), decimals, 0, scratch, arch));
        add(text, u" (");
        // An imperial project's value is already in inches, so 10 becomes 254 here.
        add(text, fmt_dim_value_text(model, value * 25.4, decimals, 1, raised, arch));
        add(text, u"mm)");
    } else if (display == 2) {
        put(text, fmt_dim_value_text(model, value, decimals, 1, raised, arch));
        add(text, model_unit_name(model));
        add(text, u" (");
        add(text, fmt_dim_value_text(model, dim_len_to_inches(model, value), decimals, 0, scratch, arch));
        add(text, u")");
    } else {
        put(text, fmt_dim_value_text(model, value, decimals, imperial ? 0 : 1, raised, arch));
    }
    if (sel->sheet == 0) {
        int named = 0;
        dim_name_prefix(model, sel->dim, text, raised, &named, 0);
        if (named) return 0;
    }
    const int hide = opt_hide_invisible_dims_get(model);
    if (is_text(text, u"0") && hide) return -1;
    // The number is tested as well as the text, because a text such as "0mm (0)" does not equal
    // "0". This second test needs out_zero.
    if (std::fabs(value) < math_tolerance && out_zero) {
        *out_zero = 1;
        return hide ? -1 : 0;
    }
    return 0;
}

void dim_text_prepend(char16_t* text, const char16_t* head)
{
    // The join needs its own buffer: writing head straight into text would overwrite the value
    // before it is appended. If the sum exceeds the capacity, the end of text is cut.
    char16_t joined[DIM_TEXT_CAP];
    put(joined, head);
    add(joined, text);
    put(text, joined);
}

void dim_diameter_sign_prepend(char16_t* text)
{
    // Each call puts its string in front, so the blank goes in before the sign: "12" becomes "
    // 12", then sign, blank, 12.
    dim_text_prepend(text, u" ");
    dim_text_prepend(text, fmt_diameter_sign_get());
}

int dim_angle_text_format(ProjectModel* model, const DimSelector* sel, double angle, int decimals, char16_t* text)
{
    put(text, fmt_number_text(angle, decimals, nullptr, 0, 1));
    add(text, u"\u00b0");
    // Hiding is decided on the formatted text, so rounding counts, and before the name is merged.
    // A named zero angle is therefore hidden too, unlike a named length in dim_value_text_format.
    if (is_text(text, u"0\u00b0") && opt_hide_invisible_dims_get(model)) return -1;
    if (sel->sheet == 0) {
        char16_t raised[DIM_RAISED_CAP] = {};
        int named = 0;
        dim_name_prefix(model, sel->dim, text, raised, &named, 0);
    }
    return 0;
}

// Leaves *named alone when there is no name, so callers set it to 0 first. It is set even when the
// text stays as it was, as with mode_filter and mode 1.
void dim_name_prefix(ProjectModel* model, int dim, char16_t* text, char16_t* raised, int* named, int mode_filter)
{
    const char16_t* name = dim_param_name_peek(model, dim, 0);
    if (!name[0]) return;
    *named = 1;
    const int mode = dim_param_name_mode_get(model, dim, 0);
    if (mode_filter && mode == 1) return;
    // The project option wins over mode 2. With name B and value 120 the text becomes "B=120"; the
    // value is copied first because text is overwritten.
    if (opt_dim_name_prefix_always_get(model) || mode == 1) {
        char16_t value[DIM_TEXT_CAP];
        put(value, text);
        put(text, name);
        add(text, u"=");
        add(text, value);
    } else if (mode == 2) {
        put(text, name);
        // The raised digit belongs to the value that the name has just replaced.
        if (raised) raised[0] = 0;
    }
}

// Builds plain, which ends where the raised digit and tolerances start, and padded, which leaves
// blanks for them before the suffix. dim_text_layout measures both, so their common beginning must
// stay identical.
void dim_tolerance_texts(ProjectModel* model, const char16_t* value_text, int* mode, char16_t* tol1, char16_t* tol2,
                         char16_t* padded, char16_t* plain, const char16_t* raised, const DimStyleTexts* texts)
{
    *mode = 0;
    tol1[0] = tol2[0] = 0;
    const double plus = texts->mass_toleranz_plus, minus = texts->mass_toleranz_minus;
    if (plus > math_tolerance || minus > math_tolerance) {
        // Two decimals more than the unit's default: 4 for mm, 6 for ft, and 1 for an unknown
        // unit, whose default is -1.
        const int decimals = dim_unit_default_decimals(model_unit_name(model)) + 2;
        auto fmt = [&](double v) { return fmt_length_text(model, v, decimals, 0, 0, 1, 0); };
        if (std::fabs(plus - minus) < math_tolerance) {
            *mode = 1;
            put(tol1, u"\u00b1");
            add(tol1, fmt(plus));
        } else {
            *mode = 2;
            put(tol1, u"+");
            // One side may be zero while the other is set; it then shows a plain 0, so plus 0.2
            // with minus 0 still gives two texts.
            add(tol1, plus > math_tolerance ? fmt(plus) : u"0");
            put(tol2, u"-");
            add(tol2, minus > math_tolerance ? fmt(minus) : u"0");
        }
    }
    const size_t l1 = str_len(tol1), l2 = str_len(tol2);
    const size_t n = l1 > l2 ? l1 : l2;
    const char16_t* prefix = dim_style_prefix(texts);
    const char16_t* suffix = dim_style_suffix(texts);
    put(plain, prefix);
    if (prefix[0]) add(plain, u" ");
    add(plain, value_text);
    put(padded, plain);
    if (raised && raised[0]) add_blanks(padded, long(str_len(raised)) + 1);
    // The longer tolerance sets the gap, widened by 1.2 for blanks and cut to a whole number. Four
    // characters give 4.8, so 4, then 5 blanks here and one more before the suffix. Without a
    // suffix no gap is reserved.
    const long room = long(1.2 * double(n));
    if (suffix[0] && room != 0) add_blanks(padded, room + 1);
    if (suffix[0]) {
        add(padded, u" ");
        add(padded, suffix);
    }
}

// Fills the record in text units relative to the anchor, then converts the two boxes. Slot 0 is
// the padded value, 1 the raised digit, 2 the symmetric tolerance, 3 and 4 the upper and lower
// ones, 5 the under-text.
void dim_text_layout(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, const Point3* anchor,
                     const char16_t* value_text, const char16_t* raised, double angle, double rotation,
                     int measure_anchor_kind, int vsign, int upsign, int mirror, const DimStyle* style,
                     const DimStyleTexts* texts)
{
    c->text_rotation = rotation;
    c->texts[0].present = 0;
    c->text_block_w = c->text_block_h = 0;
    for (DimTextPlacement& t : c->texts) t.angle = angle, t.up_sign = upsign;
    int mode = 0;
    char16_t tol1[DIM_TEXT_CAP], tol2[DIM_TEXT_CAP], padded[DIM_TEXT_CAP], plain[DIM_TEXT_CAP];
    dim_tolerance_texts(model, value_text, &mode, tol1, tol2, padded, plain, raised, texts);
    const char16_t* face = dim_style_font(style);
    const double e = style->mass_text_bzuh;
    const double l = c->unit_factor;
    double f = style->mass_text_hoehe_mm_oder_inch;
    // Sizes in model units scale with the view the dimension is seen in, as its unit
    // factor does: the album view of a sheet (a model dimension's own sheet is 0), or the
    // project.
    const int view_sheet = sel->layer_sheet, view_entity = view_sheet ? sel->view_entity : 0;
    if (style->mass_in_ou) f *= dim_view_scale_inverse(model, view_sheet, view_entity, 0);
    DimTextSlots* slots = dim_text_slots_get(model, sel->sheet, sel->dim);
    auto slot = [&](int i) { return slots ? &slots->slots[i] : nullptr; };

    double v[4], p[4];
    // Padded text gives the block's extent, plain text the point where the value ends. Plain is
    // measured with kind 12, the kind slot 0 is placed with, so v[0] + p[2] is that end in the
    // layout.
    dim_text_measure(padded, measure_anchor_kind, face, f, e, slot(0), v);
    dim_text_measure(plain, 12, face, f, e, nullptr, p);
    double h = style->mass_text_abstand_mm;
    if (style->mass_in_ou && l != 0) h /= l;
    c->text_block_w = (v[2] - v[0]) * l;
    c->text_block_h = v[3] * l;
    // Two tolerances lift the value: factor 0.5 and a text height of 10 add 1 to h. The
    // under-text, placed at -h, moves away by the same amount.
    if (mode == 2) h += style->mass_toleranz_faktor2 * 0.2 * v[3];

    Box text_box, value_box;
    dim_text_placement_set(c, 0, anchor, v[0], h, padded, f, 12);
    text_box.take(v[0], h, v[2], h + v[3]);
    value_box.take(v[0], h, v[2], h + v[3]);
    // Measures a text around its own origin, places it at x, y and shifts the measured box by the
    // same offset. Slot 5 is left out of value_box, so that box covers the value with its raised
    // digit and tolerances.
    auto place = [&](int i, const char16_t* s, double height, int kind, double x, double y, double* measured) {
        double b[4];
        dim_text_measure(s, kind, face, height, e, slot(i), b);
        dim_text_placement_set(c, i, anchor, x, y, s, height, kind);
        text_box.take(b[0] + x, b[1] + y, b[2] + x, b[3] + y);
        if (i < 5) value_box.take(b[0] + x, b[1] + y, b[2] + x, b[3] + y);
        if (measured) std::copy(b, b + 4, measured);
    };
    const double arch = style->mass_archi_dezi_faktor;
    const double tf1 = style->mass_toleranz_faktor1, tf2 = style->mass_toleranz_faktor2;
    double a_width = 0;
    if (raised && raised[0]) {
        double r[4];
        // Lowers the digit's origin from the value's top by 0.7 of its own height. With f 10,
        // factor 0.5, p[3] 7 and h 2 it sits at 5.5.
        place(1, raised, f * arch, 12, p[2] + v[0], p[3] + h - 0.7 * arch * f, r);
        a_width = r[2] - r[0];
    }
    // Tolerances start after the raised digit; a_width is 0 without one.
    const double tx = p[2] + v[0] + a_width;
    if (mode == 1) place(2, tol1, tf1 * f, 1, tx, p[3] + h - 0.6 * tf1 * f, nullptr);
    if (mode == 2) {
        place(3, tol1, tf2 * f, 1, tx, p[3] + h - 0.6 * tf1 * f, nullptr);
        place(4, tol2, tf2 * f, 1, tx, h - 0.5 * f, nullptr);
    }
    const char16_t* under = dim_style_undertext(texts);
    if (under[0]) place(5, under, tf2 * f, 6, v[0] + 0.5 * (v[2] - v[0]), -h, nullptr);

    double boxes[2][4] = {{text_box.x0, text_box.y0, text_box.x1, text_box.y1},
                          {value_box.x0, value_box.y0, value_box.x1, value_box.y1}};
    double* out[2] = {c->text_box, c->value_box};
    MathXform2 rot{};
    math_mat2_rot(&rot, -rotation);
    for (int k = 0; k < 2; ++k) {
        double* b = boxes[k];
        // Everything before this is in text units. The margin below uses text_block_w and
        // text_block_h, which already contain l, so scaling has to come first.
        for (int i = 0; i < 4; ++i) b[i] *= l;
        const double gx = 0.05 * c->text_block_w, gy = 0.05 * c->text_block_h;
        b[0] -= gx, b[2] += gx, b[1] -= gy, b[3] += gy;
        if (measure_anchor_kind == 18) {
            // Flipping swaps and negates the sides to keep b[0] below b[2]: -30 to 5 becomes -5 to
            // 30.
            const double x0 = -b[2], x1 = -b[0];
            b[0] = x0, b[2] = x1;
        }
        if (mirror) {
            // Turns the box half round about the anchor. Together with the flip for kind 18, the x
            // change cancels out.
            const double x0 = -b[2], x1 = -b[0], y0 = -b[3], y1 = -b[1];
            b[0] = x0, b[2] = x1, b[1] = y0, b[3] = y1;
        }
        const double corners[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
        for (int i = 0; i < 4; ++i) {
            double x = 0, y = 0;
            math_mat2_apply(&x, &y, corners[i][0], corners[i][1] * vsign, &rot);
            // Eight numbers per box, as x, y pairs going round the corners. The drawing's second
            // axis is the anchor's z.
            out[k][2 * i] = x + anchor->x;
            out[k][2 * i + 1] = y + anchor->z;
        }
    }
}

// Uprightness is judged on the angle as seen, with the view's rotation added. For sheet 0 the
// rotation is then taken out again: with rotation 90 and angle 100 the test sees 190, and if that
// comes back as 10, the result is -80, normalised to 280.
double dim_text_angle(ProjectModel* model, const DimDrawCache* c, double angle, const DimSelector* sel,
                      int view_kind, int* turned)
{
    *turned = 0;
    const double rot = c->rotation;
    if (std::fabs(rot) > math_tolerance && view_kind >= -3 && view_kind <= 3) {
        angle = math_angle_norm360(rot + angle);
        *turned = 1;
    }
    double a = text_angle_upright(angle);
    if (sel->sheet == 0 && *turned) a = math_angle_norm360(a - rot);
    return a;
}
