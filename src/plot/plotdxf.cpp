/*
 * Writes a sheet as DXF text, through a device table that keeps the generic clipping and dashing
 * and supplies the raw strokes and the text. Beginning a page writes the header and opens the
 * ENTITIES section, strokes and texts add entities to it, and ending the page closes it. A
 * polyline left open must be ended before another entity or the section end is written.
 * Coordinates stay in plot units until the context's factor scales them on output. The first write
 * error is kept in the context's status, since most operations return nothing.
 */
#include "plot/plotdxf.h"

#include "album/albumsheet.h"
#include "annotation/dimunit.h"
#include "annotation/textglyphs.h"
#include "appearance/pen.h"
#include "core/enc.h"
#include "core/mathdeg.h"
#include "model/header.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double kTiny = 1.0 / 1048576.0;  // 2^-20
constexpr int kCodePage = 1252;

DxfContext* dx(PlotContext* c) { return reinterpret_cast<DxfContext*>(c); }
int version(const DxfWriter* w) { return w->version ? w->version : 1009; }

int note(PlotContext* c, int rc)
{
    // Only the first failure is stored, so later ones do not hide it; rc is passed on for the
    // caller's own test.
    if (rc < 0 && dx(c)->status == 0) dx(c)->status = rc;
    return rc;
}

bool name_forbidden(char16_t u)
{
    return u < 128 && std::strchr("<>/\\\":;?*|='!#&()+.[]^{}~@ ", char(u)) != nullptr;
}

// The entity head: name, subclass, layer, colour and lineweight.
int head(DxfWriter* w, const char* name, const char16_t* layer, int colour, int weight)
{
    int rc = dxf_write_group(w, 0, name);
    if (rc >= 0 && version(w) >= 1015) rc = dxf_write_group(w, 100, "AcDbEntity");
    if (rc >= 0) rc = dxf_write_text_value(w, 8, layer, -1, 1);
    if (rc >= 0 && colour != 0) rc = dxf_write_int_group(w, 62, colour);
    if (rc >= 0 && weight != 0 && version(w) >= 1015) rc = dxf_write_int_group(w, 370, weight);
    return rc;
}

// Every operation but a line ends the polyline being drawn; a failure is the sheet's.
int polyline_end(PlotContext* c) { return note(c, dxf_end_polyline(dx(c))); }

// One TEXT entity per laid-out line, in the frame of the text's axes.
struct TextPlace {
    DxfContext* d;
    double x, y;     // anchor, plot units
    double m[4];     // first axis (a, b), second axis (c, d), unit lengths in mm
    double angle;
    double height;   // text height, mm
    int pen;
};

int dxf_text_run_callback(void* user, const TextGlyphLine* line)
{
    const TextPlace& p = *static_cast<const TextPlace*>(user);
    const double f = p.d->factor;
    const double a = p.m[0], b = p.m[1], c = p.m[2], d = p.m[3];
    const double s1 = std::hypot(a, b), s2 = std::hypot(c, d);
    // An axis without length would divide by zero below; the line is skipped with 0, which is no
    // error.
    if (s1 < kTiny || s2 < kTiny) return 0;
    // Line origin in mm along the axes, y up.
    const double ox = line->x * line->stretch * line->em, oy = line->baseline * line->em;
    DxfText e{};
    // There are 40 plot units to the mm: an origin 10 mm along a level axis from an anchor at 100
    // gives 500 units, or 12.5 with a factor of 0.025.
    e.x = ((a * ox + c * oy) * 40 + p.x) * f, e.y = ((b * ox + d * oy) * 40 + p.y) * f;
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) return 0;
    // The determinant over s1 is the second axis's reach square to the baseline, so slanted text
    // gets its true height. Axes (1, 0) and (0.5, 1) give a height factor of 1 and, further down,
    // an oblique angle of about 26.6 degrees.
    e.height = (a * d - c * b) / s1 * p.height * 40 * f;
    e.width = s1 * line->stretch;
    e.text = line->text + line->start;
    e.length = line->length;
    e.angle = p.angle;
    e.oblique = std::asin(std::clamp((a * c + b * d) / (s1 * s2), -1.0, 1.0)) * 180 / M_PI;
    e.pen = p.pen;
    return dxf_write_text_entity(&p.d->writer, &e);
}

}  // namespace

// Trailing zeros go, but one digit stays after the point: 12.5 is written as 12.5 and 3 as 3.0. A
// value that cannot be formatted becomes 0.0.
void dxf_real_text(double value, char* buf, size_t size)
{
    if (plot_format(buf, size, "%.16f", value) < 0) {
        plot_format(buf, size, "%.1f", 0.0);
        return;
    }
    char* dot = std::strchr(buf, '.');
    if (!dot) return;
    char* end = buf + std::strlen(buf) - 1;
    while (end > dot + 1 && *end == '0') *end-- = 0;
}

int dxf_write_group(DxfWriter* w, int code, const char* value)
{
    return plot_out_printf(&w->out, "%d\n%s\n", code, value);
}

int dxf_write_int_group(DxfWriter* w, int code, int value) { return plot_out_printf(&w->out, "%d\n%d\n", code, value); }

int dxf_write_real_group(DxfWriter* w, int code, double value)
{
    char buf[400];
    dxf_real_text(value, buf, sizeof buf);
    return dxf_write_group(w, code, buf);
}

// Works in three stages: forbidden characters of a layer name become underscores, the units become
// code page 1252 or escapes, and control characters become caret pairs. A negative length reads to
// the terminator, and a null text writes an empty value.
int dxf_write_text_value(DxfWriter* w, int code, const char16_t* text, int length, int layer_name)
{
    std::u16string units;
    if (text)
        for (size_t n = 0; (length < 0 || n < size_t(length)) && text[n]; ++n)
            units += layer_name && name_forbidden(text[n]) ? u'_' : text[n];
    std::string bytes;
    bool fits = true;
    for (size_t i = 0; i < units.size() && fits; ++i) {
        int ok = 1;
        bytes += char(enc_cp1252_from_unit(units[i], &ok));
        fits = ok != 0;
    }
    if (!fits) {
        // One character outside the code page switches the whole string to escapes, so U+03A9 is
        // written as \U+03a9 and a U+00E9 beside it as \U+00e9.
        bytes.clear();
        char esc[16];
        for (char16_t u : units) {
            if (u < 128) {
                bytes += char(u);
            } else {
                plot_format(esc, sizeof esc, "\\U+%04x", unsigned(u));
                bytes += esc;
            }
        }
    }
    std::string value;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char u = static_cast<unsigned char>(bytes[i]);
        // A line break inside a value would upset the pairing of code and value lines. Flipping
        // bit 6 gives a printable character: a tab, 9, becomes ^I. A caret in the text gets a
        // space after it to stay distinct.
        if (u < 32 || u == 127) {
            value += '^';
            value += char(u ^ 0x40);
        } else if (u == '^') {
            value += "^ ";
        } else {
            value += char(u);
        }
    }
    return dxf_write_group(w, code, value.c_str());
}

// Matches ASCII letters without regard to case; a character outside ASCII becomes a question mark,
// which no name in the table contains. An unknown or null name gives 0, unitless in DXF.
int dxf_unit_code(const char16_t* name)
{
    static const struct {
        const char* name;
        int code;
    } codes[] = {{"inch", 1}, {"in", 1}, {"ft", 2}, {"mm", 4}, {"cm", 5}, {"dm", 14}, {"m", 6}, {"km", 7}};
    std::string s;
    for (size_t i = 0; name && name[i]; ++i) s += name[i] < 128 ? char(std::tolower(int(name[i]))) : '?';
    for (const auto& c : codes)
        if (s == c.name) return c.code;
    return 0;
}

int dxf_pen_lineweight(ProjectModel* model, int pen)
{
    static const int weights[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                  53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    const double v = pen_width_get(model, pen) * 100;
    if (!(v > 0)) return 0;
    int best = weights[1];
    for (int w : weights)
        if (w > 0 && std::fabs(w - v) < std::fabs(best - v)) best = w;
    return best;
}

// Leaves the HEADER section open, for dxf_begin_page to add its variables and close.
int dxf_write_header(DxfWriter* w)
{
    char page[32];
    plot_format(page, sizeof page, "AC%d", version(w));
    int rc = dxf_write_group(w, 0, "SECTION");
    if (rc >= 0) rc = dxf_write_group(w, 2, "HEADER");
    if (rc >= 0) rc = dxf_write_group(w, 9, "$ACADVER");
    if (rc >= 0) rc = dxf_write_group(w, 1, page);
    // The buffer is reused, so the version had to be written first. The page named here must agree
    // with the encoding in dxf_write_text_value.
    plot_format(page, sizeof page, "ANSI_%d", kCodePage);
    if (rc >= 0) rc = dxf_write_group(w, 9, "$DWGCODEPAGE");
    if (rc >= 0) rc = dxf_write_group(w, 3, page);
    // R12 readers do not know this variable.
    if (rc >= 0 && version(w) >= 1015) rc = dxf_write_group(w, 9, "$EXTNAMES");
    if (rc >= 0 && version(w) >= 1015) rc = dxf_write_int_group(w, 290, 1);
    return rc;
}

int dxf_begin_polyline(DxfContext* d)
{
    DxfWriter* w = &d->writer;
    int rc = head(w, "POLYLINE", u"0", d->pen, dxf_pen_lineweight(d->base.model, d->pen));
    if (rc >= 0 && version(w) >= 1015) rc = dxf_write_group(w, 100, "AcDb2dPolyline");
    if (rc >= 0) rc = dxf_write_int_group(w, 66, 1);
    // Set only once the whole head is out; dxf_draw adds no vertex without it.
    if (rc >= 0) d->polyline_open = 1;
    return rc;
}

int dxf_write_vertex(DxfContext* d, double x, double y)
{
    DxfWriter* w = &d->writer;
    int rc = head(w, "VERTEX", u"0", 0, 0);
    if (rc >= 0 && version(w) >= 1015) rc = dxf_write_group(w, 100, "AcDbVertex");
    if (rc >= 0 && version(w) >= 1015) rc = dxf_write_group(w, 100, "AcDb2dVertex");
    if (rc >= 0) rc = dxf_write_real_group(w, 10, x * d->factor);
    if (rc >= 0) rc = dxf_write_real_group(w, 20, y * d->factor);
    return rc;
}

// Answers 0 when nothing is open, so it can be called ahead of any entity. After a failed write
// the polyline still counts as open.
int dxf_end_polyline(DxfContext* d)
{
    if (!d->polyline_open) return 0;
    const int rc = dxf_write_group(&d->writer, 0, "SEQEND");
    if (rc >= 0) d->polyline_open = 0;
    return rc;
}

int dxf_write_text_entity(DxfWriter* w, const DxfText* t)
{
    int rc = head(w, "TEXT", u"0", t->pen, 0);
    if (rc >= 0 && version(w) >= 1015) rc = dxf_write_group(w, 100, "AcDbText");
    if (rc >= 0) rc = dxf_write_real_group(w, 10, t->x);
    if (rc >= 0) rc = dxf_write_real_group(w, 20, t->y);
    if (rc >= 0) rc = dxf_write_real_group(w, 40, t->height);
    if (rc >= 0 && std::fabs(t->width - 1) > kTiny) rc = dxf_write_real_group(w, 41, t->width);
    if (rc >= 0) rc = dxf_write_text_value(w, 1, t->text, t->length, 0);
    if (rc >= 0) rc = dxf_write_real_group(w, 50, t->angle);
    if (rc >= 0 && std::fabs(t->oblique) > kTiny) rc = dxf_write_real_group(w, 51, t->oblique);
    if (rc >= 0 && version(w) >= 1015) rc = dxf_write_group(w, 100, "AcDbText");
    return rc;
}

int dxf_begin_page(PlotContext* c, int sheet)
{
    DxfContext* d = dx(c);
    DxfWriter* w = &d->writer;
    d->polyline_open = 0;
    d->pen = 0;
    double W = 0, H = 0;
    sheet_paper_size(c->model, sheet, &W, &H);
    const double f = d->factor;
    const bool newer = version(w) >= 1015;
    int rc = dxf_write_header(w);
    if (rc >= 0 && newer) rc = dxf_write_group(w, 9, "$INSUNITS");
    // The unit is chosen as in plotdev_dxf_init; the two must agree, or the declared unit would
    // not fit the factor behind the coordinates.
    if (rc >= 0 && newer)
        rc = dxf_write_int_group(w, 70, dxf_unit_code(dim_unit_name_is_imperial(model_unit_name(c->model)) ? u"inch" : u"mm"));
    const struct {
        const char* var;
        double x, y;
        bool z;
    } limits[] = {{"$LIMMIN", 0, 0, false}, {"$LIMMAX", W * f, H * f, false}, {"$EXTMIN", 0, 0, true},
                  {"$EXTMAX", W * f, H * f, true}};
    for (const auto& l : limits) {
        if (rc >= 0) rc = dxf_write_group(w, 9, l.var);
        if (rc >= 0) rc = dxf_write_real_group(w, 10, l.x);
        if (rc >= 0) rc = dxf_write_real_group(w, 20, l.y);
        if (rc >= 0 && l.z) rc = dxf_write_real_group(w, 30, 0);
    }
    if (newer) {
        for (const char* var : {"$ENDCAPS", "$JOINSTYLE"}) {
            if (rc >= 0) rc = dxf_write_group(w, 9, var);
            if (rc >= 0) rc = dxf_write_int_group(w, 280, 1);
        }
        if (rc >= 0) rc = dxf_write_group(w, 9, "$LWDISPLAY");
        if (rc >= 0) rc = dxf_write_int_group(w, 290, 1);
    }
    if (rc >= 0) rc = dxf_write_group(w, 9, "$PLINEGEN");
    if (rc >= 0) rc = dxf_write_int_group(w, 70, 1);
    if (rc >= 0) rc = dxf_write_group(w, 0, "ENDSEC");
    if (rc >= 0) rc = dxf_write_group(w, 0, "SECTION");
    if (rc >= 0) rc = dxf_write_group(w, 2, "ENTITIES");
    note(c, rc);
    return plotdev_begin_page(c, sheet);
}

void dxf_end_page(PlotContext* c, int sheet)
{
    plotdev_end_page(c, sheet);
    int rc = polyline_end(c);
    if (rc >= 0) rc = dxf_write_group(&dx(c)->writer, 0, "ENDSEC");
    if (rc >= 0) rc = dxf_write_group(&dx(c)->writer, 0, "EOF");
    note(c, rc);
}

void dxf_select_pen(PlotContext* c, int pen)
{
    // Colour and lineweight are fixed in the POLYLINE head, so the old polyline has to end before
    // the pen changes.
    polyline_end(c);
    dx(c)->pen = pen;
    c->pen = pen;
}

void dxf_set_attr(PlotContext* c, int value)
{
    polyline_end(c);
    dx(c)->extra = value;
}

// Each move starts a polyline of its own. The generic strokes send a move before every line, so a
// clipped segment or a dash becomes a polyline of two vertices.
void dxf_move(PlotContext* c, double x, double y)
{
    DxfContext* d = dx(c);
    if (polyline_end(c) < 0) return;
    int rc = dxf_begin_polyline(d);
    if (rc >= 0) rc = dxf_write_vertex(d, x, y);
    note(c, rc);
}

void dxf_draw(PlotContext* c, double x, double y)
{
    if (dx(c)->polyline_open) note(c, dxf_write_vertex(dx(c), x, y));
}

// Fills are not drawn: the triangle only ends the open polyline.
void dxf_close_path(PlotContext* c, double, double, double, double, double, double, const TriangleFill*)
{
    polyline_end(c);
}

void dxf_text_run(PlotContext* c, double x, double y, const TextDrawParams* t, TextExtentCache*)
{
    if (polyline_end(c) < 0 || !t || t->pen == 0) return;
    TextPlace p{dx(c), x, y, {}, t->angle, t->height, t->pen};
    if (t->axes_explicit) {
        // The y axis is negated because the callback expects a second axis pointing up.
        p.m[0] = t->x_axis[0], p.m[1] = t->x_axis[1], p.m[2] = -t->y_axis[0], p.m[3] = -t->y_axis[1];
        p.angle = math_direction_deg(t->x_axis[0], t->x_axis[1]);
    } else {
        const double co = math_cos_deg(t->angle), si = math_sin_deg(t->angle);
        p.m[0] = co, p.m[1] = si, p.m[2] = -si, p.m[3] = co;
    }
    // The run's offset moves the anchor along the text's axes (mm).
    p.x += (p.m[0] * t->offset_x + p.m[2] * t->offset_y) * 40;
    p.y += (p.m[1] * t->offset_x + p.m[3] * t->offset_y) * 40;
    note(c, text_run_glyph_lines(t, dxf_text_run_callback, &p));
}

void dxf_text_block(PlotContext* c, double x, double y, const TextBlockParams* t, TextExtentCache*)
{
    if (polyline_end(c) < 0 || !t || t->pen == 0) return;
    const double co = math_cos_deg(t->angle), si = math_sin_deg(t->angle);
    TextPlace p{dx(c), x, y, {co, si, -si, co}, t->angle, t->height, t->pen};
    note(c, text_block_glyph_lines(t, dxf_text_run_callback, &p));
}

const PlotDevice* plotdev_dxf()
{
    // The dot stays null, so zero-length dash elements write nothing; dashes reach the file as
    // separate strokes, since the line type is left to the generic code.
    static const PlotDevice table = [] {
        PlotDevice d = *plotdev_generic();
        // Picture files stay out of the drawing.
        d.kind = plotdev_paper_kind;
        d.image_file = nullptr;
        d.begin_page = dxf_begin_page;
        d.end_page = dxf_end_page;
        d.pen = dxf_select_pen;
        d.extra_value = dxf_set_attr;
        d.device_move = dxf_move;
        d.device_line = dxf_draw;
        d.fill_triangle = dxf_close_path;
        d.text_run = dxf_text_run;
        d.text_block = dxf_text_block;
        return d;
    }();
    return &table;
}

void plotdev_dxf_init(DxfContext* c, ProjectModel* model, const DxfWriter& writer)
{
    plotdev_init_base(&c->base, model);
    c->base.device = plotdev_dxf();
    c->pen = c->extra = c->polyline_open = c->status = 0;
    c->writer = writer;
    const char16_t* unit = dim_unit_name_is_imperial(model_unit_name(model)) ? u"inch" : u"mm";
    const double meters = dim_unit_meters_by_name(unit);
    // A plot unit is 2.5e-5 m: in mm the factor is 2.5e-5 / 0.001 = 0.025, in inches about
    // 0.000984.
    c->factor = meters > 0 ? 2.5e-5 / meters : 0.025;
}
