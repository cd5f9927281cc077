// A model with parts, groups and attribute-only objects for parts-list tests, and a list
// whose columns are given as rows of (attribute, value type, decimals, aggregation, sort).
#pragma once
#include "album/plistdef.h"
#include "album/plisteval.h"
#include "album/tablecell.h"
#include "attributes/attrcol.h"
#include "attributes/attrreg.h"
#include "attributes/partprops.h"
#include "attributes/variant.h"
#include "model/model.h"
#include "model/partappend.h"
#include "model/worldtab.h"
#include "support/albumfix.h"
#include "support/modelfix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct PlistCol {
    int attr, type, decimals, aggregation, sort;
};

// A list whose column c has id 100 + c, width 10 and the row's fields.
inline int plist_fix_list(ProjectModel* m, const std::vector<PlistCol>& cols, int flags = 0)
{
    const int a = plist_add(m);
    plist_set_flags(m, a, flags);
    for (const PlistCol& k : cols) {
        const int c = plist_column_add(m, a);
        plist_column_set_id(m, a, c, 100 + c);
        plist_column_set_attr(m, a, c, k.attr, 0);
        plist_column_set_value_type(m, a, c, k.type);
        plist_column_set_decimals(m, a, c, k.decimals);
        plist_column_set_aggregation(m, a, c, k.aggregation);
        plist_column_set_sort_order(m, a, c, k.sort);
        plist_column_set_width(m, a, c, 10);
    }
    return a;
}

struct PlistModel : HeapModel {
    PlistModel() { EXPECT_EQ(attr_registry_setup(), 0); }
    ~PlistModel() { plist_free_all(m); }

    // Groups 1..n (ids 10 g) below the groups of index parents; closed[g - 1] set closes g.
    void groups(const std::vector<int>& parents, const std::vector<int>& closed = {})
    {
        ASSERT_EQ(model_fix_groups(m, parents), 0);
        for (size_t g = 0; g < closed.size(); ++g)
            if (closed[g]) group_flag_bits_set(m, int(g) + 1, group_flag_bits_get(m, int(g) + 1) | 1);
    }
    int part(const char16_t* name, double multiplier = 1, int group = 0)
    {
        const int p = model_part_append_empty(m, 1);
        EXPECT_GT(p, 0);
        attr_part_name_set(m, p, name);
        if (multiplier != 1) attr_part_multiplier_set(m, p, multiplier);
        if (group) attr_part_group_set(m, p, 10 * group);
        return p;
    }
    int ngo(const char16_t* name, int group = 0)
    {
        const int o = model_ngo_append(m, 1);
        EXPECT_GT(o, 0);
        attr_name_set(m, 17, o, name);
        if (group) model_ngo_group_set(m, o, 10 * group);
        return o;
    }
    int list(const std::vector<PlistCol>& cols, int flags = 0) { return plist_fix_list(m, cols, flags); }
};

// Entity e of sheet s as a table of list a at (x, y), top left, in 2 mm text and no
// pens or fills.
inline SheetEntity* plist_fix_table(ProjectModel* m, int s, int e, int a, double x, double y)
{
    SheetEntity* t = album_fix_entity(m, s, e, -25);
    if (!t) return nullptr;
    t->list_table.plist_id = plist_id(m, a);
    t->list_table.font_height = 2;
    t->list_table.anchor = 3;
    t->pos[0] = x, t->pos[1] = y;
    for (int k = 0; k < 11; ++k) t->list_table.settings[k] = 0;
    return t;
}

// The rows in display order as (kind, id, footer) with their positions checked on the way.
struct ShownRow {
    int kind, id, footer;
    bool operator==(const ShownRow&) const = default;
};

inline std::vector<ShownRow> plist_shown(ProjectModel* m, int a)
{
    std::vector<ShownRow> out;
    int footer = 0;
    PartsListRow* r = plist_row_by_position(m, a, 1);
    for (int guard = 0; r && guard < 100000; ++guard) {
        out.push_back({r->kind, r->id, footer});
        r = plist_row_next(m, a, r, &footer);
    }
    return out;
}

// Cell text of column c for a row, as a table shows it.
inline std::u16string plist_cell_text(ProjectModel* m, int a, int c, PartsListRow* row)
{
    Variant v{};
    table_cell_compute_at(m, &v, a, c, row, 1, 0, 0);
    char16_t buf[128];
    table_cell_format(m, &v, a, c, buf, 128);
    std::u16string s = (v.flags & VARIANT_TEXT) && v.text ? v.text : u"";
    mem_variant_free(&v, nullptr);
    return s;
}
