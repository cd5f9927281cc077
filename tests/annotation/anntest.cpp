/*
 * Writes dimensions into a test project: pw_plotterdaten lays a list of PdDim out as one integer
 * record, one record of doubles and the texts, and ann_scene_with_dims adds these to a small
 * scene. The records carry no field names, so the position of a value alone tells what it is.
 */
#include "anntest.h"

// Values go by column, not by dimension: with two dimensions the integers start kind, kind, view,
// view. Adding, dropping or moving a column shifts everything after it.
void pw_plotterdaten(ProjWriter& w, const std::vector<PdDim>& dims, bool ansi)
{
    std::vector<int32_t> v;
    auto column = [&](auto get) {
        for (const PdDim& d : dims) get(d);
    };
    column([&](const PdDim& d) { v.push_back(d.kind); });
    column([&](const PdDim& d) { v.push_back(d.view); });
    column([&](const PdDim& d) { v.push_back(d.decimals); });
    // Four separate columns: pen 0 of all dimensions, then pen 1 and so on.
    for (int k = 0; k < 4; ++k) column([&](const PdDim& d) { v.push_back(d.pens[k]); });
    column([&](const PdDim& d) { v.push_back(d.ext_type); });
    column([&](const PdDim& d) { v.push_back(d.term_type); });
    column([&](const PdDim& d) { v.push_back(d.layer); });
    // Here the numbers of one dimension stay together, all its references before those of the
    // next.
    column([&](const PdDim& d) { for (const StoredRef& r : d.refs) v.insert(v.end(), r.begin(), r.end()); });
    column([&](const PdDim& d) { for (const StoredRef& r : d.refs_again) v.insert(v.end(), r.begin(), r.end()); });
    column([&](const PdDim& d) { v.insert(v.end(), {d.points45[0], d.points45[1]}); });
    column([&](const PdDim& d) { v.push_back(d.diameter); });
    column([&](const PdDim& d) { v.push_back(d.lage); });
    column([&](const PdDim& d) { v.insert(v.end(), {d.edges[0], d.edges[1]}); });
    column([&](const PdDim& d) { v.push_back(d.angle_sub); });
    column([&](const PdDim& d) { v.push_back(d.circ_mode); });
    column([&](const PdDim& d) { v.push_back(d.circ_sub); });
    column([&](const PdDim& d) { v.insert(v.end(), {d.circle[0], d.circle[1], d.circle[2]}); });
    // A column of zeros holds the place, so that the one after it keeps its position.
    column([&](const PdDim&) { v.push_back(0); });
    column([&](const PdDim& d) { v.push_back(d.ext_dist_type); });
    w.int32s("PLOTTERDATEN1", v);

    std::vector<double> x;
    auto dcol = [&](auto get) {
        for (const PdDim& d : dims) get(d);
    };
    dcol([&](const PdDim& d) { x.push_back(d.height); });
    dcol([&](const PdDim& d) { x.push_back(d.bzuh); });
    dcol([&](const PdDim& d) { x.push_back(d.distance); });
    dcol([&](const PdDim&) { x.push_back(0); });
    dcol([&](const PdDim& d) { x.push_back(d.term); });
    dcol([&](const PdDim& d) { x.push_back(d.along); });
    dcol([&](const PdDim& d) { x.push_back(d.tol_plus); });
    dcol([&](const PdDim& d) { x.push_back(d.tol_minus); });
    dcol([&](const PdDim& d) { x.push_back(d.offset); });
    // Two values for each dimension, the second being 0.
    dcol([&](const PdDim& d) { x.insert(x.end(), {d.ext, 0}); });
    dcol([&](const PdDim& d) { x.push_back(d.arc); });
    dcol([&](const PdDim& d) { x.push_back(d.circ_factor); });
    dcol([&](const PdDim& d) { x.push_back(d.circ_angle); });
    w.doubles("NEUMASS2", x);

    // The order of the six texts, shared by both encodings. The null entry has no member and is
    // written as an empty text.
    const std::u16string PdDim::*groups[6] = {&PdDim::font, &PdDim::prefix, &PdDim::suffix, nullptr, &PdDim::under,
                                              &PdDim::text};
    if (!ansi) {
        std::vector<std::u16string> texts;
        for (auto g : groups)
            for (const PdDim& d : dims) texts.push_back(g ? d.*g : u"");
        w.text_pair("NEUMASS_UNI_LEN", "NEUMASS_UNI_TXT", texts);
        return;
    }
    // Field widths in bytes, 100 + 4 * 128 + 60 = 672 for each dimension.
    const int widths[6] = {100, 128, 128, 128, 128, 60};
    std::string bytes;
    for (int g = 0; g < 6; ++g)
        for (const PdDim& d : dims) {
            // Zeros fill the field; a longer text is cut at the width and then has no terminator.
            // Each character is narrowed to one byte.
            std::string field(size_t(widths[g]), '\0');
            if (groups[g])
                for (size_t k = 0; k < (d.*groups[g]).size() && k < field.size(); ++k) field[k] = char((d.*groups[g])[k]);
            bytes += field;
        }
    w.ansi("NEUMASS3", bytes);
}

ProjWriter ann_scene_with_dims(const std::vector<PdDim>& dims, bool ansi)
{
    ProjScene s = projscene_row(2);
    // Set before writer() is called, so the scene already has its dimension count when the writer
    // is made.
    s.dims = int(dims.size());
    ProjWriter w = s.writer();
    pw_plotterdaten(w, dims, ansi);
    return w;
}
