// Parts-list definitions written as the project reader reads them: one value per list or
// per column in list order (columns of the first list first), runs of the same field
// after each other, texts as lengths plus one text block.
#include "support/projscene.h"

namespace {

// Appends one value per item, converted to the block's element type, so a size_t count can go into
// an int32 block. Repeated calls on one vector put whole runs behind each other.
template <class T, class V, class Get>
void per_list(std::vector<V>& out, const std::vector<T>& items, Get get)
{
    for (const T& item : items) out.push_back(V(get(item)));
}

// Flattens the columns of all lists into one run without marks between lists; the counts in
// SL_LISTE_SPALTENZAHL tell where each list ends. Lists of 2 and 3 columns give 5 values.
template <class V, class Get>
void per_column(std::vector<V>& out, const std::vector<SceneList>& lists, Get get)
{
    for (const SceneList& l : lists)
        for (const SceneListColumn& c : l.columns) out.push_back(V(get(c)));
}

// Every block here is sized by n, the columns of all lists together, and follows the same column
// order.
void columns_write(const std::vector<SceneList>& lists, ProjWriter& w)
{
    size_t n = 0;
    for (const SceneList& l : lists) n += l.columns.size();
    std::vector<int32_t> ids, attrs, types, zeros(n, 0);
    std::vector<std::u16string> titles;
    std::vector<double> widths;
    per_column(ids, lists, [](const SceneListColumn& c) { return c.id; });
    per_column(attrs, lists, [](const SceneListColumn& c) { return c.attr; });
    per_column(types, lists, [](const SceneListColumn& c) { return c.value_type; });
    // Resizing keeps the n types in front and adds two zero runs, so it has to come after the
    // types are filled: 5 columns give 15 values.
    types.resize(3 * n, 0);  // decimals, then aggregations
    per_column(titles, lists, [](const SceneListColumn& c) { return c.title; });
    titles.resize(2 * n);  // no second title lines
    per_column(widths, lists, [](const SceneListColumn& c) { return c.width; });
    w.int32s("SL_SPALTE_PID", ids);
    w.int32s("SL_SPALTE_FLAGS", zeros);
    w.int32s("SL_SPALTE_ATTR_ID", attrs);
    w.int32s("SL_SPALTE_TYP", types);
    w.int32s("SL_SPALTE_SORT_ORDER", zeros);
    w.int32s("SL_SPALTE_FIL_FLAG", zeros);
    w.doubles("SL_SPALTE_FIL_LIM", std::vector<double>(2 * n, 0.0));
    w.int32s("SL_SPALTE_FIL_TLANG", zeros);
    w.text_pair("SL_SPALTE_TITEL_LANG", "SL_SPALTE_TITEL", titles);
    w.int32s("SL_SPALTE_TFLAGS", std::vector<int32_t>(4 * n, 0));
    w.doubles("SL_SPALTE_BREITE", widths);
}

// Objects of all lists are joined into two parallel runs, split again by the counts.
void object_sets_write(const std::vector<SceneList>& lists, ProjWriter& w)
{
    std::vector<int32_t> counts, ids, kinds;
    for (const SceneList& l : lists) {
        // A list without objects still adds its 0, which keeps the counts aligned with the lists.
        counts.push_back(int32_t(l.objects.size()));
        for (const auto& [id, kind] : l.objects) ids.push_back(id), kinds.push_back(kind);
    }
    // No list is restricted, so all three blocks are left out; a single object in any list brings
    // them all in.
    if (ids.empty()) return;
    w.int32s("SL_MENGEN_ANZ", counts);
    w.int32s("SL_MENGEN_PIDS", ids);
    w.int32s("SL_MENGEN_TYPES", kinds);
}

}  // namespace

void projscene_lists_write(const std::vector<SceneList>& lists, ProjWriter& w)
{
    if (lists.empty()) return;
    const size_t n = lists.size();
    std::vector<int32_t> ids, flags, columns, pens;
    std::vector<std::u16string> names, texts, fonts;
    std::vector<double> heights, pads;
    per_list(ids, lists, [](const SceneList& l) { return l.id; });
    per_list(flags, lists, [](const SceneList& l) { return l.flags; });
    // Has to use the same list order as per_column, since these counts divide the column runs.
    per_list(columns, lists, [](const SceneList& l) { return l.columns.size(); });
    // One run per pen: all first pens, then all second ones, 4n values in total.
    for (int k = 0; k < 4; ++k) per_list(pens, lists, [k](const SceneList& l) { return l.pens[k]; });
    per_list(names, lists, [](const SceneList& l) { return l.name; });
    per_list(texts, lists, [](const SceneList& l) { return l.heading; });
    // The headings fill the first n places and the added empty texts the rest, so two lists give
    // four texts.
    texts.resize(2 * n);  // no texts below the tables
    per_list(fonts, lists, [](const SceneList& l) { return l.font; });
    per_list(heights, lists, [](const SceneList& l) { return l.font_height; });
    per_list(pads, lists, [](const SceneList& l) { return l.cell_pad; });
    w.int32s("SL_ANZAHL_INT", {int32_t(n)});
    w.int32s("SL_LISTE_PID", ids);
    w.text_pair("SL_LISTE_NAME_LANG", "SL_LISTE_NAME", names);
    w.int32s("SL_LISTE_FLAGS", flags);
    w.int32s("SL_LISTE_SPALTENZAHL", columns);
    w.text_pair("SL_LISTE_TEXTLANG", "SL_LISTE_TEXT", texts);
    w.int32s("SL_LISTE_TEXTFLAGS", std::vector<int32_t>(2 * n, 0));
    w.int32s("SL_LISTE_STIFTE", pens);
    w.text_pair("SL_LISTE_FONT_LANG", "SL_LISTE_FONT", fonts);
    w.doubles("SL_LISTE_FONT_ASCENT", heights);
    w.doubles("SL_LISTE_CELL_PAD", pads);
    columns_write(lists, w);
    object_sets_write(lists, w);
}
