// Stand-in until dimensions and texts carry their layers.
#include "annotation/anntables.h"

int dim_model_layer_get(ProjectModel*, int) { return 0; }
int text_layer_get(ProjectModel*, int) { return 0; }
