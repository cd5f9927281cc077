/*
 * Reads single elements of a 2-D symbol for drawing: segment end points, pens, line types and
 * texts. Segment queries share one lookup that checks symbol, array and index, and texts get the
 * same checks in place. Nothing here changes the symbol table; results are returned or written to
 * the caller's variables.
 */
#include "annotation/symelem.h"

#include <cmath>

namespace {

const SymbolSegment* segment_at(ProjectModel* model, int symbol, int segment)
{
    const Symbol2D* s = symbol_get(model, symbol);
    if (!s || !s->segments || segment < 1 || segment > s->segment_count) return nullptr;
    return &s->segments[segment];
}

}  // namespace

bool symbol_segment_point(ProjectModel* model, int symbol, int segment, int end, double* x, double* y, double scale)
{
    const SymbolSegment* seg = segment_at(model, symbol, segment);
    if (!seg || (end != 1 && end != 2)) return false;
    const double* p = end == 1 ? seg->start : seg->end;
    // Not null here, since segment_at has already found the symbol. With scale 2, start (3, 4) and
    // first point (10, 20) the result is (16, 28): the first point itself is not scaled.
    const Symbol2D* s = symbol_get(model, symbol);
    *x = scale * p[0] + s->origin[0];
    *y = scale * p[1] + s->origin[1];
    return true;
}

void symbol_point(ProjectModel* model, int symbol, int which, double* x, double* y)
{
    const Symbol2D* s = symbol_get(model, symbol);
    const double* p = !s ? nullptr : which == 1 ? s->origin : which == 2 ? s->second : nullptr;
    *x = p ? p[0] : 0;
    *y = p ? p[1] : 0;
}

int symbol_segment_pen(ProjectModel* model, int symbol, int segment)
{
    const SymbolSegment* seg = segment_at(model, symbol, segment);
    return seg ? seg->pen : 0;
}

int symbol_segment_linetype(ProjectModel* model, int symbol, int segment)
{
    const SymbolSegment* seg = segment_at(model, symbol, segment);
    return seg ? seg->line_type : 0;
}

bool symbol_text_get(ProjectModel* model, int symbol, int text, SymbolTextElement* out)
{
    const Symbol2D* s = symbol_get(model, symbol);
    if (!s || !s->texts || text < 1 || text > s->text_count) return false;
    out->fields = s->texts[text];
    // Works on the copy in out, so a stored height of -3.5 reads as 3.5 while the table keeps its
    // sign.
    out->fields.height = std::fabs(out->fields.height);
    // The strings come from a file: keep them terminated inside their fields.
    out->fields.text[SYMBOL_STRING_UNITS - 1] = 0;
    out->fields.face[SYMBOL_STRING_UNITS - 1] = 0;
    out->font_size = 12;
    return true;
}

int symbol_view_kind(ProjectModel* model, int symbol) { return symbol_view_kind_get(model, symbol); }
