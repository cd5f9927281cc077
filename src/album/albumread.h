// The album blocks of a project file.
#pragma once
#include <cstdio>
struct ProjectModel;
struct ProjFileReader;

// The album blocks; positions is the section reader's flag (1: title positions stored).
int album_read(FILE* stream, ProjectModel* model, int positions, int points_per_dim, int* upgraded,
               ProjFileReader* reader);
