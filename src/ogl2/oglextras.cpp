// The extras stage: annotation drawers in their order, traced step by step.
#include "ogl2/oglextras.h"

#include "annotation/annview.h"
#include "annotation/partlabel.h"
#include "model/optload.h"
#include "model/options.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglsink.h"
#include "ogl2/ogltrace.h"

// Marker n is written before step n+1, so the last number in the trace tells which step was
// running when a render stopped. With a nonzero section number the trace ends at marker 4, because
// everything after the leaders is skipped.
int ogl2_easydraws_various_am_objekt_zeichnen(ProjectModel* model, const ViewRecord& record,
                                              const ViewTransform& transform, int section_number, DrawSink* sink,
                                              int sheet, int entity)
{
    ogl2_trace_marker("ogl2_easydraws_various_am_objekt_zeichnen 1");
    // A sectioned view draws no symbols but still passes through marker 2, so the numbering stays
    // the same for both kinds of view.
    if (section_number == 0) symbol_draw_all(model, sink, &record, sheet, entity);
    ogl2_trace_marker("ogl2_easydraws_various_am_objekt_zeichnen 2");
    text_draw_all(model, sink, &record, sheet, entity);
    ogl2_trace_marker("ogl2_easydraws_various_am_objekt_zeichnen 3");
    leader_draw_all(model, sink, &record, sheet, entity);
    ogl2_trace_marker("ogl2_easydraws_various_am_objekt_zeichnen 4");
    if (section_number != 0) return 0;
    // The list starts zeroed, is filled by the build step and must be freed after the draw. No
    // return lies between build and free, and a new one would have to free it too.
    PartLabelList labels{};
    annot_part_labels_build(model, &transform, record.kind, sheet, entity, 0, opt_label_text_mode_get(model), nullptr,
                            &labels);
    annot_part_labels_draw(sink, &transform, &record, &labels);
    annot_part_labels_free(&labels);
    ogl2_trace_marker("ogl2_easydraws_various_am_objekt_zeichnen 5");
    if (annot_banding_labels_needed(model, record.kind)) {
        // The text settings are read just when banding labels are due, so a view without them
        // skips the options lookup.
        FlatTextSettings settings{};
        opt_layflat_read(model, &settings);
        annot_banding_labels_draw(model, sink, &record, &transform, &settings, sheet, entity, 0);
    }
    ogl2_trace_marker("ogl2_easydraws_various_am_objekt_zeichnen 6");
    if (annot_process_marks_needed(model, record.kind))
        annot_process_marks_draw(model, sink, record.kind, &transform, 0, 0, sheet, entity);
    annot_arrow_marks_draw(model, sink, &transform);
    ogl2_trace_marker("ogl2_easydraws_various_am_objekt_zeichnen 7");
    return 0;
}

int ogl2_pass_extras(ProjectModel* model, const DisplayRecord& display, OverlayCanvas* canvas,
                     const ViewRecord& record, const ViewRect& rect, const ViewTransform& transform, int sheet,
                     int entity)
{
    // The sink lives on this stack frame and every drawer receives its base part. It must
    // therefore be initialised before the first draw and freed after the last, and no drawer may
    // keep the pointer.
    GlDrawSink sink;
    sink_gl_init(model, &sink, display, canvas, rect, transform);
    DrawSink* s = &sink.base;
    dim_draw_all(model, s, &record, &transform, sheet, entity);
    ogl2_trace_marker("render_ogl2_proj _one_sample 8 b");
    sect_lines_draw(model, s, &record, &transform, sheet, entity);
    ogl2_trace_marker("render_ogl2_proj _one_sample 8 c");
    sect_titles_draw(model, s, &record, &transform, display.section_number, sheet, entity);
    ogl2_trace_marker("render_ogl2_proj _one_sample 8 d");
    ogl2_easydraws_various_am_objekt_zeichnen(model, record, transform, display.section_number, s, sheet, entity);
    ogl2_trace_marker("render_ogl2_proj _one_sample 8 e");
    sink_gl_free(&sink);
    ogl2_trace_marker("render_ogl2_proj _one_sample 8 f");
    ogl2_trace_marker("render_ogl2_proj _one_sample 9");
    return 0;
}
