// Stand-in parts-list store until the parts lists land: the definitions are kept as
// given, per model, so that the project reader can be checked.
#include <map>

#include "album/albumtables.h"
#include "album/plistdef.h"
#include "album/plistdef_seam.h"

namespace {

std::map<const ProjectModel*, std::vector<PlistSeen>>& store()
{
    static std::map<const ProjectModel*, std::vector<PlistSeen>> lists;
    return lists;
}

PlistSeen* list_at(ProjectModel* model, int list)
{
    auto& v = store()[model];
    return list >= 1 && list <= int(v.size()) ? &v[size_t(list - 1)] : nullptr;
}

PlistColumnSeen* column_at(ProjectModel* model, int list, int column)
{
    PlistSeen* l = list_at(model, list);
    return l && column >= 1 && column <= int(l->columns.size()) ? &l->columns[size_t(column - 1)] : nullptr;
}

std::u16string text_of(const char16_t* t) { return t ? std::u16string(t) : std::u16string(); }

template <class F>
int on_list(ProjectModel* model, int list, F f)
{
    PlistSeen* l = list_at(model, list);
    if (!l) return -2;
    f(*l);
    return 0;
}

template <class F>
int on_column(ProjectModel* model, int list, int column, F f)
{
    PlistColumnSeen* c = column_at(model, list, column);
    if (!c) return -2;
    f(*c);
    return 0;
}

}  // namespace

const std::vector<PlistSeen>& plist_seam_lists(ProjectModel* model) { return store()[model]; }

void plist_free_all(ProjectModel* model) { store().erase(model); }

int plist_append(ProjectModel* model)
{
    auto& v = store()[model];
    v.emplace_back();
    return int(v.size());
}

int plist_column_append(ProjectModel* model, int list)
{
    PlistSeen* l = list_at(model, list);
    if (!l) return -2;
    l->columns.emplace_back();
    return int(l->columns.size());
}

int plist_count(ProjectModel* model) { return int(store()[model].size()); }

int plist_column_count(ProjectModel* model, int list)
{
    const PlistSeen* l = list_at(model, list);
    return l ? int(l->columns.size()) : 0;
}

int plist_delete(ProjectModel* model, int list)
{
    auto& v = store()[model];
    if (list < 1 || list > int(v.size())) return -2;
    v.erase(v.begin() + (list - 1));
    return 0;
}

int plist_index_by_id(ProjectModel* model, int id)
{
    const auto& v = store()[model];
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].id == id) return int(i) + 1;
    return 0;
}

int plist_column_id(ProjectModel* model, int list, int column)
{
    const PlistColumnSeen* c = column_at(model, list, column);
    return c ? c->id : 0;
}

double plist_column_width(ProjectModel* model, int list, int column)
{
    const PlistColumnSeen* c = column_at(model, list, column);
    return c ? c->width : -2.0;
}

int plist_objects_append(ProjectModel* model, int list, int id, int kind)
{
    return on_list(model, list, [&](PlistSeen& l) { l.objects.emplace_back(id, kind); });
}

int plist_set_id(ProjectModel* m, int list, int v) { return on_list(m, list, [&](PlistSeen& l) { l.id = v; }); }
int plist_set_name(ProjectModel* m, int list, const char16_t* t)
{
    return on_list(m, list, [&](PlistSeen& l) { l.name = text_of(t); });
}
int plist_set_flags(ProjectModel* m, int list, int v)
{
    return on_list(m, list, [&](PlistSeen& l) { l.flags = (uint32_t(v) & 0xffe0ffc0u) ? 0 : v; });
}
int plist_set_text1(ProjectModel* m, int list, const char16_t* t)
{
    return on_list(m, list, [&](PlistSeen& l) { l.text1 = text_of(t); });
}
int plist_set_text2(ProjectModel* m, int list, const char16_t* t)
{
    return on_list(m, list, [&](PlistSeen& l) { l.text2 = text_of(t); });
}
int plist_set_text1_flags(ProjectModel* m, int list, int v)
{
    return on_list(m, list, [&](PlistSeen& l) { l.text1_flags = v; });
}
int plist_set_text2_flags(ProjectModel* m, int list, int v)
{
    return on_list(m, list, [&](PlistSeen& l) { l.text2_flags = v; });
}
int plist_set_pen1(ProjectModel* m, int list, int pen) { return on_list(m, list, [&](PlistSeen& l) { l.pens[0] = pen; }); }
int plist_set_pen2(ProjectModel* m, int list, int pen) { return on_list(m, list, [&](PlistSeen& l) { l.pens[1] = pen; }); }
int plist_set_pen3(ProjectModel* m, int list, int pen) { return on_list(m, list, [&](PlistSeen& l) { l.pens[2] = pen; }); }
int plist_set_pen4(ProjectModel* m, int list, int pen) { return on_list(m, list, [&](PlistSeen& l) { l.pens[3] = pen; }); }
int plist_set_font(ProjectModel* m, int list, const char16_t* t)
{
    return on_list(m, list, [&](PlistSeen& l) { l.font = text_of(t).substr(0, 31); });
}
int plist_set_font_ascent(ProjectModel* m, int list, double v)
{
    return on_list(m, list, [&](PlistSeen& l) { l.font_ascent = v; });
}
int plist_set_cell_pad(ProjectModel* m, int list, double v)
{
    return on_list(m, list, [&](PlistSeen& l) { l.cell_pad = v; });
}
int plist_set_layers(ProjectModel* m, int list, const char* flags)
{
    return on_list(m, list, [&](PlistSeen& l) {
        l.has_layers = true;
        l.layers.assign(flags, 257);
    });
}

int plist_column_set_id(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.id = v; });
}
int plist_column_set_flags(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.flags = v; });
}
int plist_column_set_attr(ProjectModel* m, int l, int c, int v, int)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.attr = v; });
}
int plist_column_set_value_type(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.value_type = v; });
}
int plist_column_set_decimals(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.decimals = v; });
}
int plist_column_set_aggregation(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.aggregation = v; });
}
int plist_column_set_sort_order(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.sort_order = v; });
}
int plist_column_set_filter_flag(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.filter_flag = v; });
}
int plist_column_set_filter_limit1(ProjectModel* m, int l, int c, double v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.filter_limit1 = v; });
}
int plist_column_set_filter_limit2(ProjectModel* m, int l, int c, double v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.filter_limit2 = v; });
}
int plist_column_set_filter_text(ProjectModel* m, int l, int c, const char16_t* t)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.filter_text = text_of(t); });
}
int plist_column_set_title1(ProjectModel* m, int l, int c, const char16_t* t)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.title1 = text_of(t); });
}
int plist_column_set_title2(ProjectModel* m, int l, int c, const char16_t* t)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.title2 = text_of(t); });
}
int plist_column_set_title_flags1(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.title_flags[0] = v; });
}
int plist_column_set_title_flags2(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.title_flags[1] = v; });
}
int plist_column_set_title_flags3(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.title_flags[2] = v; });
}
int plist_column_set_title_flags4(ProjectModel* m, int l, int c, int v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.title_flags[3] = v; });
}
int plist_column_set_width(ProjectModel* m, int l, int c, double v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.width = v; });
}
int plist_column_set_factor(ProjectModel* m, int l, int c, double v)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.factor = v; });
}
int plist_column_set_formula(ProjectModel* m, int l, int c, const char16_t* t)
{
    return on_column(m, l, c, [&](PlistColumnSeen& k) { k.formula = text_of(t); });
}
