// Stand-in until texts carry their layers.
#include "annotation/anntables.h"

int text_layer_get(ProjectModel*, int) { return 0; }
