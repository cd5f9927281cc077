#include "model/modelframe.h"

#include "geometry/localframe.h"

// Until the record carries the frame as a region of its own, one frame serves
// every model.
LocalFrame* model_local_frame(ProjectModel*)
{
    static LocalFrame frame;
    return &frame;
}
