// Stand-in until the scene builders make part meshes: no mesh is built.
#include "ogl2/partgpu.h"

int ogl2_part_mesh_build(ProjectModel*, int, PartMeshCache*) { return -1; }
