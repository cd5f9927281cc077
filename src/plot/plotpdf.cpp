#include "plot/plotpdf.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "annotation/drawsink.h"
#include "annotation/textextent.h"
#include "annotation/textglyphs.h"
#include "core/mathdeg.h"
#include "platform/fontface.h"
#include "platform/fontsubset.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

constexpr double kPt = 0.07086614173228348;  // points per plot unit
constexpr double kMm = 2.834645669291339;    // points per millimetre
constexpr double kTiny = 1.0 / 1048576.0;    // 2^-20
constexpr uint64_t kMaxDeflate = uint64_t(1) << 28;

PdfWriter* pw(PlotContext* c) { return reinterpret_cast<PdfWriter*>(c); }

int note(PdfWriter* w, int rc)
{
    if (rc < 0 && w->status == 0) w->status = rc;
    return rc;
}

// Appends to the content stream; a number that is not finite leaves out the whole
// primitive, so that no reader meets "nan" or "inf".
template <class T>
T tidy(T v)
{
    return v;
}
// What prints as zero prints without a sign.
double tidy(double v) { return std::fabs(v) < 0.0005 ? 0.0 : v; }

template <class... A>
void content(PdfWriter* w, const char* format, A... args)
{
    char buf[512];
    const int n = plot_format(buf, sizeof buf, format, tidy(args)...);
    if (n > 0 && str_buf_append(&w->content, buf, n) < 0) note(w, -8001);
}

bool finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// A line of the file, of any length (a page tree of many pages is one long line).
template <class... A>
int put(PdfWriter* w, const char* format, A... args)
{
    return note(w, str_sink_printf(&w->sink, format, args...));
}

int object_start(PdfWriter* w, uint64_t n)
{
    if (int rc = pdf_object_offset_push(w, n, 0, w->sink.total); rc < 0) return note(w, rc);
    return put(w, "%llu 0 obj\r\n", static_cast<unsigned long long>(n));
}

std::string hex16(const std::u16string& s)
{
    std::string out;
    char buf[8];
    for (char16_t u : s) {
        std::snprintf(buf, sizeof buf, "%04X", unsigned(u));
        out += buf;
    }
    return out;
}

// A PDF name from the face file's name: letters and digits only.
std::string font_name(const PdfFont& f)
{
    std::string base = f.path.substr(f.path.find_last_of('/') + 1);
    base = base.substr(0, base.find('.'));
    std::string name;
    for (char ch : base)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    if (name.empty()) name = "Font";
    if (f.index > 0) name += "-" + std::to_string(f.index);
    return name;
}

PdfFont* font_of(PdfWriter* w, FontFace* face)
{
    const FontFaceId id = font_face_id(face);
    const FontTables* t = font_face_tables(face);
    if (!id.path || !t || t->units_per_em <= 0) return nullptr;
    auto key = std::make_pair(std::string(id.path), id.index);
    auto it = w->fonts.find(key);
    if (it != w->fonts.end()) return &it->second;
    PdfFont f{};
    f.path = id.path;
    f.index = id.index;
    f.id = ++w->last_font_id;
    f.object = w->counter + 1;
    w->counter += 6;
    f.units_per_em = t->units_per_em;
    f.ascent = t->hhea_ascender;
    f.descent = t->hhea_descender;
    return &w->fonts.emplace(key, std::move(f)).first->second;
}

// Per text: the font and size in force, the line start and the baseline reached.
struct TextState {
    PdfWriter* w;
    int font_id = 0;
    double size = 0;  // points
    double line_x = 0, current_x = 0, baseline = 0;
    bool first = true;
};

void glyph_chars_record(PdfFont* f, const TextGlyphLine* line)
{
    std::set<uint32_t> starts;
    for (int g = 0; g < line->count; ++g) starts.insert(line->glyphs[g].cluster);
    const uint32_t end = uint32_t(line->start + line->length);
    for (int g = 0; g < line->count; ++g) {
        const FontShapedGlyph& s = line->glyphs[g];
        if (s.glyph > 0xFFFF || f->glyphs.count(uint16_t(s.glyph))) continue;
        auto next = starts.upper_bound(s.cluster);
        const uint32_t to = next == starts.end() ? end : std::min(*next, end);
        PdfGlyph rec{s.advance, {}};
        for (uint32_t k = s.cluster; k < to; ++k) rec.chars += line->text[k];
        f->glyphs.emplace(uint16_t(s.glyph), std::move(rec));
    }
}

int glyph_line(void* user, const TextGlyphLine* line)
{
    TextState& st = *static_cast<TextState*>(user);
    PdfWriter* w = st.w;
    PdfFont* f = font_of(w, line->face);
    if (!f) return -8006;
    glyph_chars_record(f, line);
    const double size = line->em * kMm;
    if (!finite({size, line->x, line->baseline})) return 0;
    if (f->id != st.font_id || std::fabs(size - st.size) > kTiny) {
        content(w, "/F%d %.3f Tf ", f->id, size);
        st.font_id = f->id;
        st.size = size;
    }
    const double bx = line->x * line->em * kMm, by = line->baseline * line->em * kMm;
    if (st.first || std::fabs(by - st.baseline) > kTiny) {
        content(w, "%.3f %.3f Td ", bx - st.line_x, by - st.baseline);
        st.baseline = by;
        st.line_x = st.current_x = bx;
        st.first = false;
    }
    if (line->rtl) content(w, "/ReversedChars BMC ");
    content(w, "[");
    bool open = false;
    // Positions relative to the line start of the text line matrix.
    double position = bx - st.line_x;
    double current = st.current_x - st.line_x;
    const double per_unit = size / line->units_per_em;
    for (int k = 0; k < line->count; ++k) {
        const FontShapedGlyph& s = line->glyphs[line->rtl ? line->count - 1 - k : k];
        if (std::fabs(position - current) > size / 1000) {
            if (open) content(w, "> ");
            open = false;
            const double adjust = std::round((position - current) / size * 1000);
            content(w, "%.0f ", -adjust);
            current += adjust / 1000 * size;
        }
        if (!open) content(w, "<");
        open = true;
        content(w, "%04x", unsigned(s.glyph & 0xFFFF));
        const auto g = f->glyphs.find(uint16_t(s.glyph));
        current += (g != f->glyphs.end() ? g->second.advance : s.advance) * per_unit;
        position += s.advance * per_unit;
    }
    if (open) content(w, ">");
    content(w, "] TJ ");
    if (line->rtl) content(w, "EMC ");
    st.current_x = current + st.line_x;
    return 0;
}

// One clip shape as a closed path in points: a turned rectangle, or a turned ellipse of
// four quarter arcs.
void clip_shape_path(PdfWriter* w, const PlotClipShape& k)
{
    const double co = math_cos_deg(k.angle), si = math_sin_deg(k.angle), a = k.width / 2, b = k.height / 2;
    const auto at = [&](double u, double v, double* x, double* y) {
        *x = (k.cx + u * co - v * si) * kPt, *y = (k.cy + u * si + v * co) * kPt;
    };
    double x[3], y[3];
    if (k.kind == 0) {
        const double corners[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
        for (int j = 0; j < 4; ++j) {
            at(corners[j][0], corners[j][1], &x[0], &y[0]);
            content(w, j ? "%.3f %.3f l " : "%.3f %.3f m ", x[0], y[0]);
        }
        return;
    }
    constexpr double q = 0.5522847498307936;  // a quarter circle's control distance
    const double arcs[4][6] = {{a, q * b, q * a, b, 0, b},
                               {-q * a, b, -a, q * b, -a, 0},
                               {-a, -q * b, -q * a, -b, 0, -b},
                               {q * a, -b, a, -q * b, a, 0}};
    at(a, 0, &x[0], &y[0]);
    content(w, "%.3f %.3f m ", x[0], y[0]);
    for (const auto& r : arcs) {
        for (int j = 0; j < 3; ++j) at(r[2 * j], r[2 * j + 1], &x[j], &y[j]);
        content(w, "%.3f %.3f %.3f %.3f %.3f %.3f c ", x[0], y[0], x[1], y[1], x[2], y[2]);
    }
}

// Texts are clipped by every shape of the clip stack, as strokes are and as the printer
// clips them, so that a table cell's text ends at its column on either device. Opens a
// saved state when there is a shape; false when there is none.
bool clip_stack_path(PdfWriter* w)
{
    const PlotContext& c = w->base;
    bool any = false;
    for (int i = 0; i < std::min<int>(c.clip_depth, PLOT_CLIP_SLOTS); ++i) {
        const PlotClipShape& k = c.clips[i];
        if ((k.kind != 0 && k.kind != 1) || !finite({k.cx, k.cy, k.width, k.height, k.angle})) continue;
        if (!any) content(w, "q ");
        any = true;
        clip_shape_path(w, k);
        content(w, "h W n ");
    }
    return any;
}

// BT, the text matrix, the lines, and ET in every case: a text object left open would
// swallow the rest of the page. The fill colour is set before the clip's saved state, so
// that it outlasts it.
template <class Walk>
void text_object(PdfWriter* w, int pen, const double m[6], Walk walk)
{
    if (!finite({m[0], m[1], m[2], m[3], m[4], m[5]})) return;
    if (pdf_set_fill_colour(w, pen) < 0) return;
    const bool clipped = clip_stack_path(w);
    content(w, "BT %.3f %.3f %.3f %.3f %.3f %.3f Tm ", m[0], m[1], m[2], m[3], m[4], m[5]);
    TextState st{w};
    note(w, walk(&st));
    content(w, "ET ");
    if (clipped) content(w, "Q ");
}

// The face file with only the glyphs the document shows, at their own glyph ids (the
// page's codes name them); the whole file when it cannot be cut. A cut face's name
// carries a tag of six capitals, as readers expect of subsets.
std::string font_file(const PdfFont& f, std::string* name)
{
    std::vector<uint32_t> used;
    for (const auto& entry : f.glyphs) used.push_back(entry.first);
    std::string file;
    if (font_file_subset(f.path.c_str(), f.index, used.data(), int(used.size()), &file) == 0) {
        std::string tag(6, 'A');
        for (int k = 5, id = f.id; k >= 0 && id > 0; --k, id /= 26) tag[size_t(k)] = char('A' + id % 26);
        *name = tag + "+" + *name;
        return file;
    }
    std::ifstream in(f.path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int write_font(PdfWriter* w, const PdfFont& f)
{
    std::string name = font_name(f);
    const std::string file = font_file(f, &name);
    const bool cff = file.compare(0, 4, "OTTO") == 0;
    const auto n = static_cast<unsigned long long>(f.object);
    const double em = 1000.0 / f.units_per_em;
    int rc = object_start(w, n);
    if (rc >= 0)
        rc = put(w,
                 "<<\r\n/Type /Font\r\n/Subtype /Type0\r\n/BaseFont /%s\r\n/Encoding /Identity-H\r\n"
                 "/DescendantFonts [%llu 0 R]\r\n/ToUnicode %llu 0 R\r\n>>\r\nendobj\r\n",
                 name.c_str(), n + 1, n + 4);
    std::string widths = "[";
    for (const auto& [gid, g] : f.glyphs) widths += std::to_string(gid) + " [" + std::to_string(std::lround(g.advance * em)) + "] ";
    widths += "]";
    if (rc >= 0) rc = object_start(w, n + 1);
    if (rc >= 0)
        rc = put(w,
                 "<<\r\n/Type /Font\r\n/Subtype /%s\r\n/BaseFont /%s\r\n"
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\r\n"
                 "/FontDescriptor %llu 0 R\r\n%s/W ",
                 cff ? "CIDFontType0" : "CIDFontType2", name.c_str(), n + 2, cff ? "" : "/CIDToGIDMap /Identity\r\n");
    if (rc >= 0) rc = pdf_write_bytes(w, widths.data(), int64_t(widths.size()));
    if (rc >= 0) rc = put(w, "\r\n>>\r\nendobj\r\n");
    const long asc = std::lround(f.ascent * em), desc = std::lround(f.descent * em);
    if (rc >= 0) rc = object_start(w, n + 2);
    if (rc >= 0)
        rc = put(w,
                 "<<\r\n/Type /FontDescriptor\r\n/FontName /%s\r\n/Flags 32\r\n/FontBBox [-1000 %ld 2000 %ld]\r\n"
                 "/ItalicAngle 0\r\n/Ascent %ld\r\n/Descent %ld\r\n/CapHeight %ld\r\n/StemV 80\r\n/%s %llu 0 R\r\n>>\r\n"
                 "endobj\r\n",
                 name.c_str(), desc, asc, asc, desc, asc, cff ? "FontFile3" : "FontFile2", n + 3);
    if (rc >= 0) rc = object_start(w, n + 3);
    // A font file of the third kind names its format: readers take the file by it.
    if (rc >= 0) rc = pdf_write_stream(w, file, !cff, cff ? "OpenType" : nullptr);
    if (rc >= 0) rc = put(w, "endobj\r\n");
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::string> entries;
    for (const auto& [gid, g] : f.glyphs) {
        if (g.chars.empty()) continue;
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", unsigned(gid));
        entries.push_back(std::string("<") + buf + "> <" + hex16(g.chars) + ">\n");
    }
    for (size_t k = 0; k < entries.size(); k += 100) {
        const size_t m = std::min<size_t>(100, entries.size() - k);
        cmap += std::to_string(m) + " beginbfchar\n";
        for (size_t j = 0; j < m; ++j) cmap += entries[k + j];
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    if (rc >= 0) rc = object_start(w, n + 4);
    if (rc >= 0) rc = pdf_write_stream(w, cmap, false);
    if (rc >= 0) rc = put(w, "endobj\r\n");
    return rc;
}

// A PDF text string: UTF-16BE with its mark, as hex.
std::string text_string(const char16_t* s)
{
    std::u16string t = s ? s : u"";
    return "<FEFF" + hex16(t) + ">";
}

}  // namespace

int pdf_write_bytes(PdfWriter* w, const void* bytes, int64_t length)
{
    const size_t n = length < 0 ? std::char_traits<char>::length(static_cast<const char*>(bytes)) : size_t(length);
    if (n == 0) return note(w, 0);
    const size_t written = w->sink.write ? w->sink.write(bytes, 1, n, w->sink.user) : 0;
    w->sink.total += written;
    return note(w, written == n ? 0 : -1);
}

int pdf_object_offset_push(PdfWriter* w, uint64_t object, int generation, uint64_t offset)
{
    try {
        w->offsets.push_back({object, generation, offset});
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

int pdf_write_stream(PdfWriter* w, std::string_view data, bool length1, const char* subtype)
{
    std::string packed;
    bool deflated = false;
    if (w->compress && data.size() <= kMaxDeflate) {
        z_stream z{};
        if (deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK) {
            packed.resize(deflateBound(&z, uLong(data.size())));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
            z.avail_in = uInt(data.size());
            z.next_out = reinterpret_cast<Bytef*>(packed.data());
            z.avail_out = uInt(packed.size());
            deflated = deflate(&z, Z_FINISH) == Z_STREAM_END;
            packed.resize(z.total_out);
            deflateEnd(&z);
        }
    }
    const std::string_view body = deflated ? std::string_view(packed) : data;
    int rc = put(w, "<<\r\n/Length %llu\r\n", static_cast<unsigned long long>(body.size()));
    if (rc >= 0 && length1 && deflated) rc = put(w, "/Length1 %llu\r\n", static_cast<unsigned long long>(data.size()));
    if (rc >= 0 && deflated) rc = put(w, "/Filter /FlateDecode\r\n");
    if (rc >= 0 && subtype) rc = put(w, "/Subtype /%s\r\n", subtype);
    if (rc >= 0) rc = put(w, ">>\r\nstream\r\n");
    if (rc >= 0) rc = pdf_write_bytes(w, body.data(), int64_t(body.size()));
    if (rc >= 0) rc = put(w, "\r\nendstream\r\n");
    return rc;
}

int pdf_set_fill_colour(PdfWriter* w, int pen)
{
    if (pen == w->fill_pen) return 0;
    double r = 0, g = 0, b = 0;
    sheet_pen_colour(w->base.model, w->base.sheet, pen, &r, &g, &b);
    content(w, "%.3f %.3f %.3f sc ", r, g, b);
    w->fill_pen = pen;
    return 0;
}

namespace {

// The page object of the page being begun, numbers n .. n + 2 kept for it on first use.
int pdf_write_page(PdfWriter* w, int sheet)
{
    double W = 0, H = 0;
    sheet_paper_size(w->base.model, sheet, &W, &H);
    W *= kPt, H *= kPt;
    if (w->page_index >= int(w->pages.size())) w->pages.resize(size_t(w->page_index) + 1, 0);
    uint64_t& n = w->pages[size_t(w->page_index)];
    if (n == 0) {
        n = w->counter + 1;
        w->counter += 3;
    }
    const auto page = static_cast<unsigned long long>(n);
    int rc = object_start(w, n);
    if (rc >= 0)
        rc = put(w,
                 "<<\r\n/Type /Page\r\n/Parent %llu 0 R\r\n/MediaBox [0 0 %.3f %.3f]\r\n/CropBox [0 0 %.3f %.3f]\r\n"
                 "/TrimBox [0 0 %.3f %.3f]\r\n/Resources %llu 0 R\r\n/Contents %llu 0 R\r\n>>\r\nendobj\r\n",
                 static_cast<unsigned long long>(w->pages_object), W, H, W, H, W, H, page + 1, page + 2);
    return rc;
}

// The font dictionary's entries: every font of the document, in key order.
int pdf_font_entry(PdfWriter* w)
{
    int rc = 0;
    for (const auto& entry : w->fonts) {
        const PdfFont& f = entry.second;
        if (rc >= 0) rc = put(w, "  /F%d %llu 0 R\r\n", f.id, static_cast<unsigned long long>(f.object));
    }
    return rc;
}

// The page's resources and its content stream; the next page follows.
int pdf_write_fonts_and_content(PdfWriter* w)
{
    if (w->page_index >= int(w->pages.size())) return 0;
    const uint64_t n = w->pages[size_t(w->page_index)];
    int rc = object_start(w, n + 1);
    if (rc >= 0) rc = put(w, "<<\r\n/Font\r\n  <<\r\n");
    if (rc >= 0) rc = pdf_font_entry(w);
    if (rc >= 0) rc = put(w, "  >>\r\n>>\r\nendobj\r\n");
    if (rc >= 0) rc = object_start(w, n + 2);
    const std::string_view page(w->content.data ? w->content.data : "", size_t(w->content.length));
    if (rc >= 0) rc = pdf_write_stream(w, page, false);
    if (rc >= 0) rc = put(w, "endobj\r\n");
    w->content.length = 0;
    ++w->page_index;
    return rc;
}

}  // namespace

int pdf_begin_page(PlotContext* c, int sheet)
{
    PdfWriter* w = pw(c);
    pdf_write_page(w, sheet);
    w->content.length = 0;
    content(w, "1 J 1 j /DeviceRGB CS /DeviceRGB cs ");
    w->fill_pen = w->stroke_pen = 0;
    return plotdev_begin_page(c, sheet);
}

void pdf_end_page(PlotContext* c, int sheet)
{
    plotdev_end_page(c, sheet);
    pdf_write_fonts_and_content(pw(c));
}

void pdf_select_pen(PlotContext* c, int pen)
{
    PdfWriter* w = pw(c);
    c->pen = pen;
    if (pen == w->stroke_pen) return;
    double r = 0, g = 0, b = 0;
    sheet_pen_colour(c->model, c->sheet, pen, &r, &g, &b);
    const double width = sheet_pen_width(c->model, c->sheet, pen) * kMm;
    if (!finite({width, r, g, b})) return;
    content(w, "%.3f w %.3f %.3f %.3f SC ", width, r, g, b);
    w->stroke_pen = pen;
}

void pdf_move(PlotContext* c, double x, double y)
{
    if (finite({x, y})) content(pw(c), "%.3f %.3f m ", x * kPt, y * kPt);
}

void pdf_draw(PlotContext* c, double x, double y)
{
    if (finite({x, y})) content(pw(c), "%.3f %.3f l S ", x * kPt, y * kPt);
}

void pdf_dot(PlotContext* c, double x, double y)
{
    if (finite({x, y})) content(pw(c), "%.3f %.3f m %.3f %.3f l S ", x * kPt, y * kPt, x * kPt, y * kPt);
}

void pdf_fill_triangle(PlotContext* c, double x1, double y1, double x2, double y2, double x3, double y3,
                       const TriangleFill* fill)
{
    if (!fill || fill->texture || fill->image || !finite({x1, y1, x2, y2, x3, y3})) return;
    PdfWriter* w = pw(c);
    pdf_set_fill_colour(w, fill->pen);
    content(w, "%.3f %.3f m %.3f %.3f l %.3f %.3f l f ", x1 * kPt, y1 * kPt, x2 * kPt, y2 * kPt, x3 * kPt, y3 * kPt);
}

void pdf_text_run(PlotContext* c, double x, double y, const TextDrawParams* t, TextExtentCache*)
{
    if (!t || !t->text || !t->text[0] || t->pen == 0) return;
    double p = math_cos_deg(t->angle), q = math_sin_deg(t->angle), r = -q, s = p;
    if (t->axes_explicit) p = t->x_axis[0], q = t->x_axis[1], r = -t->y_axis[0], s = -t->y_axis[1];
    const FontMetrics m = text_metrics_get(t->face, t->bold, t->italic);
    const double k = text_width_stretch(t->width_value, m);
    const double X = x * kPt + (t->offset_x * p + t->offset_y * r) * kMm;
    const double Y = y * kPt + (t->offset_x * q + t->offset_y * s) * kMm;
    const double matrix[6] = {k * p, k * q, r, s, X, Y};
    text_object(pw(c), t->pen, matrix, [&](TextState* st) { return text_run_glyph_lines(t, glyph_line, st); });
}

void pdf_text_block(PlotContext* c, double x, double y, const TextBlockParams* t, TextExtentCache*)
{
    if (!t || !t->text || !t->text[0] || t->pen == 0) return;
    const double co = math_cos_deg(t->angle), si = math_sin_deg(t->angle);
    const FontMetrics m = text_metrics_get(t->face, t->bold, t->italic);
    const double k = text_width_stretch(t->width_value, m);
    const double matrix[6] = {k * co, k * si, -si, co, x * kPt, y * kPt};
    text_object(pw(c), t->pen, matrix, [&](TextState* st) { return text_block_glyph_lines(t, glyph_line, st); });
}

const PlotDevice* plotdev_pdf()
{
    static const PlotDevice table = [] {
        PlotDevice d = *plotdev_generic();
        // Partial views and picture files stay out of the page.
        d.kind = plotdev_paper_kind;
        d.partial_view_element = nullptr;
        d.image_file = nullptr;
        d.begin_page = pdf_begin_page;
        d.end_page = pdf_end_page;
        d.pen = pdf_select_pen;
        d.device_move = pdf_move;
        d.device_line = pdf_draw;
        d.dot = pdf_dot;
        d.fill_triangle = pdf_fill_triangle;
        d.text_run = pdf_text_run;
        d.text_block = pdf_text_block;
        return d;
    }();
    return &table;
}

int pdf_document_begin(PdfWriter* w, ProjectModel* model, const PlotOutput& out, int page_count)
{
    plotdev_init_base(&w->base, model);
    w->base.device = plotdev_pdf();
    w->sink = StrSink{out.write, out.user, 0};
    w->catalog_object = 1;
    w->pages_object = 2;
    w->counter = 2;
    w->pages.assign(size_t(std::max(page_count, 0)), 0);
    // The second line's bytes above 127 tell transfer programs that the file is binary.
    return put(w, "%%PDF-1.4\r\n%%\xE2\xE3\xCF\xD3\r\n");
}

int pdf_document_end(PdfWriter* w, const char16_t* title)
{
    int rc = w->status;
    for (const auto& entry : w->fonts)
        if (rc >= 0) rc = write_font(w, entry.second);
    std::string kids;
    int count = 0;
    for (uint64_t n : w->pages)
        if (n) kids += std::to_string(n) + " 0 R ", ++count;
    if (rc >= 0) rc = object_start(w, w->pages_object);
    if (rc >= 0) rc = put(w, "<<\r\n/Type /Pages\r\n/Kids [%s]\r\n/Count %d\r\n>>\r\nendobj\r\n", kids.c_str(), count);
    if (rc >= 0) rc = object_start(w, w->catalog_object);
    if (rc >= 0)
        rc = put(w, "<<\r\n/Type /Catalog\r\n/Pages %llu 0 R\r\n>>\r\nendobj\r\n",
                 static_cast<unsigned long long>(w->pages_object));
    const uint64_t info = ++w->counter;
    const std::string t = text_string(title);
    if (rc >= 0) rc = object_start(w, info);
    if (rc >= 0) rc = put(w, "<<\r\n/Title ");
    if (rc >= 0) rc = pdf_write_bytes(w, t.data(), int64_t(t.size()));
    if (rc >= 0) rc = put(w, "\r\n>>\r\nendobj\r\n");
    if (rc < 0) return rc;

    // The table by object number; numbers given out but never written are free, each
    // pointing at the next free one.
    std::vector<PdfObjectOffset> sorted = w->offsets;
    std::sort(sorted.begin(), sorted.end(),
              [](const PdfObjectOffset& a, const PdfObjectOffset& b) { return a.object < b.object; });
    const uint64_t size = w->counter + 1;
    std::vector<int64_t> at(size, -1);
    for (const PdfObjectOffset& o : sorted)
        if (o.object < size) at[o.object] = int64_t(o.offset);
    std::vector<uint64_t> free_next(size, 0);
    uint64_t next_free = 0;
    for (uint64_t k = size; k-- > 0;)
        if (k == 0 || at[k] < 0) free_next[k] = next_free, next_free = k;
    const uint64_t xref = w->sink.total;
    rc = put(w, "xref\r\n0 %llu\r\n", static_cast<unsigned long long>(size));
    for (uint64_t k = 0; k < size && rc >= 0; ++k) {
        if (k > 0 && at[k] >= 0) rc = put(w, "%010lld 00000 n\r\n", static_cast<long long>(at[k]));
        else rc = put(w, "%010llu %05d f\r\n", static_cast<unsigned long long>(free_next[k]), k == 0 ? 65535 : 1);
    }
    if (rc >= 0)
        rc = put(w, "trailer\r\n<<\r\n/Size %llu\r\n/Root %llu 0 R\r\n/Info %llu 0 R\r\n>>\r\nstartxref\r\n%llu\r\n%%%%EOF\r\n",
                 static_cast<unsigned long long>(size), static_cast<unsigned long long>(w->catalog_object),
                 static_cast<unsigned long long>(info), static_cast<unsigned long long>(xref));
    plotdev_free_base(&w->base);
    return rc < 0 ? rc : w->status;
}
