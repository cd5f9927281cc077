/*
 * Checks the dimension records a loaded model holds: first its own, by 1-based index, then those
 * hanging on album sheet entities, both against the same bounds. A value out of bounds is reported
 * and the walk goes on. A bad count or a missing record ends it at once, because the loop and the
 * reads rely on them.
 */
#include "pfdimsound.h"

#include <gtest/gtest.h>

#include <string>

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "annotation/dimcols.h"
#include "annotation/dimtab.h"

namespace {

size_t units(const char16_t* s) { return s ? std::char_traits<char16_t>::length(s) : 0; }

void expect_sound_record(const DimRecord* r)
{
    // Strictly less leaves room for the terminating zero: with a cap of 32, 31 units pass and 32
    // fail.
    EXPECT_LT(units(dim_style_font(&r->style)), size_t(DIM_FONT_CAP));
    for (const char16_t* t : {dim_style_prefix(&r->style_texts), dim_style_suffix(&r->style_texts),
                              dim_style_undertext(&r->style_texts)})
        EXPECT_LT(units(t), size_t(DIM_STYLE_TEXT_CAP));
    for (int pen : {r->style.mass_text_stift, r->style.mass_linien_stift, r->style.mass_hilfslinien_stift,
                    r->style.mass_begrenzungs_stift}) {
        EXPECT_GE(pen, 0);  // 0: no layout could fill the record
        EXPECT_LE(pen, 128);
    }
    EXPECT_GE(r->style.mass_dezimalen, 0);
    EXPECT_LE(r->style.mass_dezimalen, 9);
    const DimParam& p = r->param;
    EXPECT_GE(p.position_count, 0);
    EXPECT_TRUE(p.position_count == 0 || p.positions);
    EXPECT_GE(p.param_parts.count, 0);
    EXPECT_TRUE(p.param_parts.count == 0 || p.param_parts.items);
}

}  // namespace

void pf_expect_sound_dims(ProjectModel* m)
{
    const int n = dim_count_get(m);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, dim_capacity_get(m));
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(i);
        const DimRecord* r = dim_record_get(m, 0, i);
        ASSERT_NE(r, nullptr);
        expect_sound_record(r);
        // Ids name one dimension each when the file gave any.
        if (r->id != 0 && r->kind != -1) { EXPECT_GE(dim_index_of_id(m, r->id, 0), 1); }
    }
    // Entities without a dimension are skipped, and the id lookup above is not repeated for album
    // records.
    for (int s = 1; s <= sheet_count(m); ++s)
        for (int e = 1; e <= sheet_entity_count(m, s); ++e)
            if (const SheetEntity* ent = sheet_entity(m, s, e); ent && ent->dim) expect_sound_record(ent->dim);
}
