/*
 * Writes one list of SceneDim descriptions into a ProjWriter in whichever block layout the scene
 * asks for. projscene_dims_write picks the layout's writer from dim_layout, while plot dimensions
 * take the column form under their own prefix. The integer and double blocks of the newer layouts
 * are built as runs, one field for all dimensions and then the next field, so the order of the
 * append calls is the block format itself. projscene_dims_info fills in the counts that the
 * written blocks have to match. The last two functions build scenes that exercise these writers.
 */
#include "support/projscene_dims.h"

#include "support/projscene.h"
#include "support/projwriter.h"

#include <cstdlib>

namespace {

// Appends fn(d) for every dimension: one column of a columnar block.
template <class T, class Fn>
void column(std::vector<T>& out, const std::vector<SceneDim>& dims, Fn fn)
{
    // The callback gets the output vector and may append several values, which keeps a dimension's
    // values together: edges {1, 2} and {3, 4} come out as 1, 2, 3, 4.
    for (const SceneDim& d : dims) fn(d, out);
}

// Appends exactly one value per dimension, converted to the block's type. A getter that returns a
// constant therefore makes a filler run, which keeps the later runs at their places.
template <class T, class Get>
void values(std::vector<T>& out, const std::vector<SceneDim>& dims, Get get)
{
    for (const SceneDim& d : dims) out.push_back(T(get(d)));
}

// The columnar form of reference j (0 or 1): kind, id, owner.
std::array<int32_t, 3> column_ref(const StoredRef& r)
{
    // The stored order is part, dimension, point, reference point, type. sref_point(10, 2) is {2,
    // 0, 10, 0, 1} and becomes {1, 10, 2}: the id moves in front of its owner.
    if (r[4] == 1) return {1, r[2], r[0]};
    // Here the id comes from the reference point slot: sref_refpoint(1, 1) becomes {16, 1, 1}.
    if (r[4] == 2) return {16, r[3], r[0]};
    // A default reference has type 0 and ends here as an empty one.
    return {0, 0, 0};
}

// The four style texts of the column layout: lengths of all, then the non-empty ones.
void column_texts(ProjWriter& w, const std::string& prefix, const std::vector<SceneDim>& dims)
{
    // The position in this array is the digit in the block name, so font goes to STIL0 and under
    // to STIL3.
    const std::u16string SceneDim::*groups[4] = {&SceneDim::font, &SceneDim::prefix, &SceneDim::suffix, &SceneDim::under};
    for (int g = 0; g < 4; ++g) {
        std::vector<int32_t> lengths;
        std::u16string text;
        for (const SceneDim& d : dims) {
            // Empty texts keep their zero length. The joined text has no separators, so the
            // lengths alone tell whose text is whose: prefixes "W " and "" give lengths 2, 0 and
            // the text "W ".
            lengths.push_back(int32_t((d.*groups[g]).size()));
            text += d.*groups[g];
        }
        const std::string name = prefix + "STIL" + std::to_string(g);
        w.int32s(name + "_UNI_LEN", lengths);
        w.utf16(name + "_UNI_TXT", text);
    }
}

}  // namespace

// PLOTTERDATEN1 gets 44 integers per dimension and NEUMASS2 14 doubles, with no header in either.
// A field is found only by its position, so adding, dropping or moving a run shifts everything
// behind it.
void pw_plotterdaten(ProjWriter& w, const std::vector<SceneDim>& dims, bool ansi)
{
    std::vector<int32_t> v;
    values(v, dims, [](const SceneDim& d) { return d.kind; });
    values(v, dims, [](const SceneDim& d) { return d.view; });
    values(v, dims, [](const SceneDim& d) { return d.decimals; });
    // Four separate runs, one per pen: two dimensions with the default pens give 2, 2, 3, 3, 4, 4,
    // 3, 3.
    for (int k = 0; k < 4; ++k) values(v, dims, [k](const SceneDim& d) { return d.pens[k]; });
    values(v, dims, [](const SceneDim& d) { return d.ext_type; });
    values(v, dims, [](const SceneDim& d) { return d.term_type; });
    values(v, dims, [](const SceneDim& d) { return d.layer; });
    // Unlike the pens, both references of a dimension stay together, ten integers before the next
    // dimension starts.
    column(v, dims, [](const SceneDim& d, auto& out) { for (const StoredRef& r : d.refs) out.insert(out.end(), r.begin(), r.end()); });
    column(v, dims, [](const SceneDim& d, auto& out) { for (const StoredRef& r : d.refs_again) out.insert(out.end(), r.begin(), r.end()); });
    column(v, dims, [](const SceneDim& d, auto& out) { out.insert(out.end(), {d.points45[0], d.points45[1]}); });
    values(v, dims, [](const SceneDim& d) { return d.diameter; });
    values(v, dims, [](const SceneDim& d) { return d.lage; });
    column(v, dims, [](const SceneDim& d, auto& out) { out.insert(out.end(), {d.edges[0], d.edges[1]}); });
    values(v, dims, [](const SceneDim& d) { return d.angle_sub; });
    values(v, dims, [](const SceneDim& d) { return d.circ_mode; });
    values(v, dims, [](const SceneDim& d) { return d.circ_sub; });
    column(v, dims, [](const SceneDim& d, auto& out) { out.insert(out.end(), {d.circle[0], d.circle[1], d.circle[2]}); });
    // A filler run: ext_dist_type has to stay the last of the 44 values.
    values(v, dims, [](const SceneDim&) { return 0; });
    values(v, dims, [](const SceneDim& d) { return d.ext_dist_type; });
    w.int32s("PLOTTERDATEN1", v);

    std::vector<double> x;
    values(x, dims, [](const SceneDim& d) { return d.height; });
    values(x, dims, [](const SceneDim& d) { return d.bzuh; });
    values(x, dims, [](const SceneDim& d) { return d.distance; });
    values(x, dims, [](const SceneDim&) { return 0; });
    values(x, dims, [](const SceneDim& d) { return d.term; });
    values(x, dims, [](const SceneDim& d) { return d.along; });
    values(x, dims, [](const SceneDim& d) { return d.tol_plus; });
    values(x, dims, [](const SceneDim& d) { return d.tol_minus; });
    values(x, dims, [](const SceneDim& d) { return d.offset; });
    // The zero is interleaved with ext for each dimension (5, 0, 5, 0), not a run of its own.
    column(x, dims, [](const SceneDim& d, auto& out) { out.insert(out.end(), {d.ext, 0.0}); });
    values(x, dims, [](const SceneDim& d) { return d.arc; });
    values(x, dims, [](const SceneDim& d) { return d.circ_factor; });
    values(x, dims, [](const SceneDim& d) { return d.circ_angle; });
    w.doubles("NEUMASS2", x);

    // The null entry holds the place of a fourth text group, for which every dimension writes an
    // empty text. Both text forms below go through the same six groups.
    const std::u16string SceneDim::*groups[6] = {&SceneDim::font, &SceneDim::prefix, &SceneDim::suffix,
                                                 nullptr,          &SceneDim::under,  &SceneDim::text};
    if (!ansi) {
        std::vector<std::u16string> texts;
        // Group by group, so all fonts come before the first prefix; c dimensions give 6c texts.
        for (auto g : groups)
            for (const SceneDim& d : dims) texts.push_back(g ? d.*g : u"");
        w.text_pair("NEUMASS_UNI_LEN", "NEUMASS_UNI_TXT", texts);
        return;
    }
    // Field widths in bytes, in the order of groups. This form writes no lengths, so the widths
    // take their place: they add up to 672 bytes per dimension.
    const int widths[6] = {100, 128, 128, 128, 128, 60};
    std::string bytes;
    for (int g = 0; g < 6; ++g)
        for (const SceneDim& d : dims) bytes += pw_ansi_field(groups[g] ? d.*groups[g] : u"", size_t(widths[g]));
    w.ansi("NEUMASS3", bytes);
}

// All blocks share the dimension order, so entry i of index and of attached belongs to dims[i].
// Model and plot dimensions differ only in the form passed in.
void pw_mass_columns(ProjWriter& w, const std::vector<SceneDim>& dims, const DimColumnsForm& form)
{
    const std::string& p = form.prefix;
    const int n = form.refs;
    const int c = int(dims.size());
    auto ref_column = [&](std::vector<int32_t>& out, int field) {
        for (const SceneDim& d : dims)
            for (int j = 0; j < n; ++j) out.push_back(j < 2 ? column_ref(d.refs[j])[size_t(field)] : 0);
    };

    // The count comes first, then a pair per dimension. Two dimensions without index entries give
    // 2, 0, 1, 0, 2.
    std::vector<int32_t> index = {c};
    for (int i = 0; i < c; ++i) {
        const std::array<int32_t, 2> pair = size_t(i) < form.index.size() ? form.index[size_t(i)] : std::array<int32_t, 2>{0, i + 1};
        index.insert(index.end(), pair.begin(), pair.end());
    }
    w.int32s(p + "INDEX", index);

    // The block starts with the number of references per dimension, which sets the length of the
    // reference runs. A head of 0 or more replaces only this value, not the n used for writing.
    std::vector<int32_t> ints = {form.head < 0 ? n : form.head};
    values(ints, dims, [](const SceneDim& d) { return d.kind; });
    values(ints, dims, [](const SceneDim& d) { return d.view; });
    values(ints, dims, [](const SceneDim& d) { return d.layer; });
    ref_column(ints, 0);
    values(ints, dims, [](const SceneDim& d) { return d.angle_sub; });
    values(ints, dims, [](const SceneDim& d) { return d.circ_mode; });
    values(ints, dims, [](const SceneDim& d) { return d.circ_sub; });
    w.int32s(p + "INT", ints);

    std::vector<int32_t> pids;
    values(pids, dims, [](const SceneDim& d) { return d.id; });
    values(pids, dims, [](const SceneDim&) { return 0; });  // world
    values(pids, dims, [](const SceneDim&) { return 0; });
    ref_column(pids, 1);
    ref_column(pids, 2);
    values(pids, dims, [](const SceneDim& d) { return d.section; });
    // Four values for each reference slot, all zero: two dimensions with six references take 48.
    // They must be there even when empty, because the attached pairs follow them.
    pids.resize(pids.size() + size_t(4 * n * c), 0);  // point links
    for (const auto& a : form.attached) pids.insert(pids.end(), a.begin(), a.end());
    w.int32s(p + "PID", pids);

    // Three coordinates per reference slot come before the named values. The round brackets
    // matter: they give a count and a fill value, where braces would make a list of two elements.
    std::vector<double> x(size_t(3 * n * c), 0.0);  // stored points
    values(x, dims, [](const SceneDim& d) { return d.along; });
    values(x, dims, [](const SceneDim& d) { return d.offset; });
    values(x, dims, [](const SceneDim& d) { return d.ext; });
    values(x, dims, [](const SceneDim&) { return 0; });
    values(x, dims, [](const SceneDim& d) { return d.arc; });
    values(x, dims, [](const SceneDim& d) { return d.circ_factor; });
    values(x, dims, [](const SceneDim& d) { return d.circ_angle; });
    w.doubles(p + "DOUBLE", x);

    std::vector<int32_t> style;
    // Only the magnitude is stored here; the sign goes into its own run below. Decimals of -2 give
    // 2 here and 1 there.
    values(style, dims, [](const SceneDim& d) { return std::abs(d.decimals); });
    for (int k = 0; k < 4; ++k) values(style, dims, [k](const SceneDim& d) { return d.pens[k]; });
    values(style, dims, [](const SceneDim& d) { return d.term_type; });
    values(style, dims, [](const SceneDim& d) { return d.ext_type; });
    values(style, dims, [](const SceneDim& d) { return d.lage; });
    values(style, dims, [](const SceneDim& d) { return d.decimals < 0; });
    values(style, dims, [](const SceneDim&) { return 0; });  // unit flag
    values(style, dims, [](const SceneDim& d) { return d.ext_dist_type; });
    values(style, dims, [](const SceneDim& d) { return d.diameter; });
    for (int k = 0; k < 3; ++k) values(style, dims, [](const SceneDim&) { return 0; });  // no extension lines, text flag, section display
    w.int32s(p + "STIL_INT", style);

    std::vector<double> sd;
    values(sd, dims, [](const SceneDim& d) { return d.height; });
    values(sd, dims, [](const SceneDim& d) { return d.bzuh; });
    values(sd, dims, [](const SceneDim& d) { return d.distance; });
    values(sd, dims, [](const SceneDim& d) { return d.term; });
    values(sd, dims, [](const SceneDim& d) { return d.ext; });
    for (int k = 0; k < 3; ++k) values(sd, dims, [](const SceneDim&) { return 0.8; });  // architectural and tolerance factors
    w.doubles(p + "STIL_DOUBLE", sd);
    column_texts(w, p, dims);

    // BEM_PARA_INTS carries no prefix, so writing it for plot dimensions too would put a second
    // block of that name into a scene that has both sorts.
    if (p != "MASS_") return;
    std::vector<int32_t> para;
    values(para, dims, [](const SceneDim&) { return 0; });
    values(para, dims, [](const SceneDim& d) { return d.name_mode; });
    values(para, dims, [](const SceneDim&) { return 0; });
    values(para, dims, [](const SceneDim& d) { return d.position_mode; });
    values(para, dims, [](const SceneDim& d) { return d.flags; });
    values(para, dims, [](const SceneDim&) { return 0; });  // no positions
    values(para, dims, [](const SceneDim& d) { return d.param_seq; });
    w.int32s("BEM_PARA_INTS", para);
}

// Here the doubles lie dimension by dimension, count values at a time, not in runs per field.
void pw_bemassung(ProjWriter& w, const std::vector<SceneDim>& dims, int count)
{
    std::vector<double> v;
    for (const SceneDim& d : dims) {
        std::vector<double> one(size_t(count), 0.0);
        // The guards let a caller ask for shorter records: with a count of 4 the kind is still
        // stored and the coordinate is left out.
        if (count > 3) one[3] = d.kind;
        if (count > 5) one[5] = 100;  // a coordinate that kinds 0, 1 and 2 need
        v.insert(v.end(), one.begin(), one.end());
    }
    w.doubles("BEMASSUNG1", v);
    w.ansi("BEMASSUNG5", std::string(60 * dims.size(), ' '));
    w.int32s("BEMASSUNG6", std::vector<int32_t>(38 * dims.size(), 0));
    // This list and the next have five values each, the sizes that projscene_dims_info announces;
    // a change of length has to be made in both places.
    w.int32s("BEMASSUNG2", {2, 1, 1, 1, 3});
    w.doubles("BEMASSUNG3", {3, 0.8, 1, 5, 3});
}

// info is indexed from 0, so element 18 is info[17], and the array needs at least 18 entries.
void projscene_dims_info(const ProjScene& s, int32_t* info)
{
    if (s.dimensions.empty()) return;
    // Set for every layout; the values after the layout check belong to the legacy one alone.
    info[7] = int32_t(s.dimensions.size());
    if (s.dim_layout != SceneDimLayout::Legacy) return;
    // Counted from 1 in this layout: elements 12 and 13 the sizes of BEMASSUNG2 and 3,
    // element 18 the values per dimension in BEMASSUNG1.
    info[11] = 5, info[12] = 5;
    // Equals the default count of pw_bemassung, which projscene_dims_write relies on by passing
    // none.
    info[17] = 25;
}

void projscene_dims_write(const ProjScene& s, ProjWriter& w)
{
    // Independent of dim_layout, and done before the check for model dimensions, so a scene with
    // plot dimensions alone still gets its blocks.
    if (!s.plot_dims.empty()) {
        std::vector<SceneDim> dims;
        DimColumnsForm form;
        form.prefix = "P_MASS_";
        for (const ScenePlotDim& p : s.plot_dims) {
            dims.push_back(p.dim);
            // dims, index and attached grow together, one entry per plot dimension, which keeps
            // them aligned.
            form.index.push_back({p.sheet, p.entity});
            form.attached.push_back(p.attached);
        }
        pw_mass_columns(w, dims, form);
    }
    if (s.dimensions.empty()) return;
    switch (s.dim_layout) {
    case SceneDimLayout::Columns: pw_mass_columns(w, s.dimensions); break;
    case SceneDimLayout::Plotterdaten: pw_plotterdaten(w, s.dimensions, false); break;
    case SceneDimLayout::PlotterdatenAnsi: pw_plotterdaten(w, s.dimensions, true); break;
    case SceneDimLayout::Legacy: pw_bemassung(w, s.dimensions); break;
    }
}

void projscene_kitchen_dims_add(ProjScene& s)
{
    // Box b's corner c is point 8b + c of part b + 1: the left and right sides of "Base 60"
    // are parts 1 and 2, the wall unit's left side part 20.
    SceneDim width;
    width.id = 1, width.layer = 1, width.offset = -80, width.prefix = u"W ";
    // Point 10 is 8 * 1 + 2, corner 2 of part 2.
    width.refs[0] = sref_point(1, 1), width.refs[1] = sref_point(10, 2);
    SceneDim height;
    height.id = 2, height.layer = 2, height.offset = 60, height.font = u"Courier", height.suffix = u" mm";
    // Points 153 and 157, corners 1 and 5 of part 20.
    height.refs[0] = sref_point(8 * 19 + 1, 20), height.refs[1] = sref_point(8 * 19 + 5, 20);
    // Replaces any dimensions the scene had, whereas the plot dimension below is appended.
    s.dimensions = {width, height};
    if (s.sheets.empty()) return;
    // Its lines come placed on the sheet through the view: the element stands at the origin.
    SceneEntity entity;
    entity.kind = -23;
    // Added before the size is read below, so that the size is this element's 1-based index.
    s.sheets[0].entities.push_back(entity);
    // Both ends attached to the first element, measured in its axonometry.
    ScenePlotDim plot{1, int(s.sheets[0].entities.size()), width, {101, 101}};
    // plot holds its own copy of width, so these changes leave the model dimension as it was. Id 3
    // follows the two model ids.
    plot.dim.id = 3, plot.dim.font = u"Courier", plot.dim.view = 5;
    s.plot_dims.push_back(plot);
}

// Adds eight seeds: four layouts, each in two byte orders.
void projscene_dims_seeds(const ProjScene& base, std::vector<std::vector<uint8_t>>& seeds)
{
    SceneDim linear;
    linear.id = 1, linear.text = u"??B/3(600)", linear.prefix = u"ca. ";
    linear.refs[0] = sref_point(1, 1), linear.refs[1] = sref_point(10, 2);
    // Only the two PLOTTERDATEN1 layouts store refs_again. The pair covers both reference types, a
    // part reference point and a point.
    linear.refs_again[0] = sref_refpoint(1, 1), linear.refs_again[1] = sref_point(2, 1);
    SceneDim angle;
    angle.id = 2, angle.kind = 3, angle.edges[0] = 1, angle.edges[1] = 2, angle.text = u"?A";
    SceneDim circle;
    circle.id = 3, circle.kind = 4, circle.circle[0] = 1, circle.circle[1] = 2, circle.circle[2] = 3;
    circle.font = u"Courier", circle.under = u"R";
    for (SceneDimLayout layout : {SceneDimLayout::Columns, SceneDimLayout::Plotterdaten,
                                  SceneDimLayout::PlotterdatenAnsi, SceneDimLayout::Legacy}) {
        // A fresh copy for each layout, so nothing set here reaches base or the next layout.
        ProjScene s = base;
        s.dimensions = {linear, angle, circle};
        s.dim_layout = layout;
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) seeds.push_back(s.writer().build(order));
    }
}
