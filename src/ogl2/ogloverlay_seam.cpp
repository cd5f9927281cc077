// Stand-in until the interactive overlays land: nothing follows the mouse yet.
#include "ogl2/ogloverlay.h"

int ogl2_view_overlay_draw(ProjectModel*, DisplayRecord*, FrameBufferBinding&, OverlayCanvas&, ViewRef,
                           const ViewRect&, ViewRecord&, ViewTransform&, ViewAxes&, int*)
{
    return 0;
}
