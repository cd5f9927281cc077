// Fitting and drilling-pattern objects of a project file.
#pragma once
#include <cstdio>

struct ProjectModel;
struct ProjFileReader;

// Replaces the model's objects with the file's: 0, or -1 (no count block, a required
// block or the references failed, no memory); on -1 the model keeps no objects.
int projfile_read_foops(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// The typed reference lists of every object: 0 (also without the blocks) or -1.
int projfile_read_foop_refs(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// Files that store one type code: the code becomes the sub-type and its class is derived.
void projfile_map_foop_types(ProjectModel* model);
