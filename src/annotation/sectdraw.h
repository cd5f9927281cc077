// Section markers and titles through a draw sink: the line (whole or its two end
// pieces), an end symbol and a label at each end, and the title of a section. The
// view drawers sect_lines_draw and sect_titles_draw are in annotation/annview.h.
#pragma once

struct DrawSink;
struct ProjectModel;
struct ViewTransform;

// One marker of section i in view kind k of the view (sheet, entity); sheet 0 is the
// 3D view window.
void sink_draw_section_line(ProjectModel* model, int i, int kind, DrawSink* sink, const ViewTransform* vt,
                            int sheet, int entity);
void sink_draw_section_title(ProjectModel* model, int i, int kind, DrawSink* sink, const ViewTransform* vt,
                             int sheet, int entity);
// A label or title at a model point (point[1..3]); highlighted: special pen 16, bold.
void sink_draw_section_text(ProjectModel* model, int i, const ViewTransform* vt, const double* point,
                            int highlighted, const char16_t* text, double angle, int anchor, DrawSink* sink,
                            int sheet, int entity);
