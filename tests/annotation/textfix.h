// Free texts, leaders and symbols on DimFix's part (id 7), drawn into a recording sink
// that also logs text blocks.
#pragma once
#include <string>
#include <vector>

#include "annotation/dimunit.h"
#include "annotation/leadertab.h"
#include "annotation/symtab.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"
#include "dimfix.h"
#include "geometry/oglview.h"
#include "model/header.h"
#include "model/options.h"

struct TextFix : DimFix {
    explicit TextFix(const std::vector<Point3>& pts = {}) : DimFix(pts)
    {
        model_unit_set(m, u"mm");
        model_scale_set(m, 1);
        opt_show_texts_set(m, 1);
    }
    // A text with id 10 i in plan views, layer 1, pen 3, 2.5 high.
    int text(const std::u16string& s, int kind = 1, double x = 0, double y = 0)
    {
        const int i = text_count_get(m) + 1;
        text_tables_reserve(m, 1);
        text_count_set(m, i);
        text_id_set(m, i, 10 * i);
        text_view_kind_set(m, i, kind);
        text_layer_set(m, i, 1);
        text_pen_set(m, i, 3);
        text_anchor_set(m, i, 1);
        text_height_set(m, i, 2.5);
        text_font_set(m, i, u"DejaVu Sans");
        text_pos_set(m, i, x, y);
        text_string_set(m, i, s.c_str());
        return i;
    }
    int leader(int text, double ex, double ey, double arrow = 3, double knee = 0, int side = 1)
    {
        return leader_append(m, text_id_get(m, text), 0, 0, ex, ey, side, LeaderStyle{4, 1, knee, arrow});
    }
};

// RecSink with text blocks logged as "block" {x, y, pen, height, block width}.
struct BlockSink : RecSink {
    BlockSink()
    {
        table.text_block = [](DrawSink* s, double x, double y, const TextBlockParams* p, TextExtentCache*) {
            of(s)->calls.push_back({"block", {x, y, double(p->pen), p->height, p->block_width}, p->text});
        };
    }
    std::vector<SinkCall> of_op(const std::string& op) const
    {
        std::vector<SinkCall> v;
        for (const SinkCall& c : calls)
            if (c.op == op) v.push_back(c);
        return v;
    }
};

inline ViewRecord view_of_kind(int kind)
{
    ViewRecord v;
    ogl2_view_record_init(&v);
    v.kind = kind;
    return v;
}
