// The drawers' order recorder: each view drawer reports its stage here, so tests can
// follow the order in which the renderer and the plot devices call them.
#include "annotation/annview.h"

namespace {

AnnotDrawRecorder recorder;

}  // namespace

void annot_draw_note(const char* name, const DrawSink* sink)
{
    if (recorder) recorder(name, sink);
}

AnnotDrawRecorder annot_draw_recorder_set(AnnotDrawRecorder fn)
{
    AnnotDrawRecorder old = recorder;
    recorder = fn;
    return old;
}
