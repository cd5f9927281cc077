// Least bodies until the view drawers of the annotations land: nothing is drawn and
// each call is reported to the recorder.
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

int symbol_draw_all(ProjectModel*, DrawSink* sink, const ViewRecord*, int, int) { return note("symbol_draw_all", sink); }
int text_draw_all(ProjectModel*, DrawSink* sink, const ViewRecord*, int, int) { return note("text_draw_all", sink); }
int leader_draw_all(ProjectModel*, DrawSink* sink, const ViewRecord*, int, int) { return note("leader_draw_all", sink); }
