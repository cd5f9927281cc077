// Least bodies until the view drawers of the annotations land: nothing is drawn, each
// call is reported to the recorder, and the display options of the labels and marks
// read as off.
#include "annotation/annview.h"

namespace {

AnnotDrawRecorder recorder;

int note(const char* name, const DrawSink* sink)
{
    if (recorder) recorder(name, sink);
    return 0;
}

} // namespace

void annot_draw_note(const char* name, const DrawSink* sink) { note(name, sink); }

AnnotDrawRecorder annot_draw_recorder_set(AnnotDrawRecorder fn)
{
    AnnotDrawRecorder old = recorder;
    recorder = fn;
    return old;
}

int sect_lines_draw(ProjectModel*, DrawSink* sink, const ViewRecord*, const ViewTransform*, int, int)
{
    return note("sect_lines_draw", sink);
}
int sect_titles_draw(ProjectModel*, DrawSink* sink, const ViewRecord*, const ViewTransform*, int, int, int)
{
    return note("sect_titles_draw", sink);
}
int annot_part_labels_build(ProjectModel*, const ViewRecord*, const ViewTransform*, int, int)
{
    return note("annot_part_labels_build", nullptr);
}
void annot_part_labels_draw(ProjectModel*, DrawSink* sink, const ViewTransform*) { note("annot_part_labels_draw", sink); }
void annot_part_labels_free(ProjectModel*) { note("annot_part_labels_free", nullptr); }
int annot_banding_labels_needed(ProjectModel*) { return 0; }
void annot_banding_labels_draw(ProjectModel*, DrawSink* sink, const ViewTransform*) { note("annot_banding_labels_draw", sink); }
int annot_process_marks_needed(ProjectModel*) { return 0; }
void annot_process_marks_draw(ProjectModel*, DrawSink* sink, const ViewTransform*) { note("annot_process_marks_draw", sink); }
void annot_measure_arrows_draw(ProjectModel*, DrawSink* sink, const ViewTransform*)
{
    note("annot_measure_arrows_draw", sink);
}
