// The album blocks of a project file.
#pragma once
#include <cstdio>
struct ProjectModel;
struct ProjFileReader;

// The album blocks; positions is the section reader's flag (1: title positions stored);
// *upgraded receives the format (3, 2, 1, or 0) the views' reference lists came in.
int album_read(FILE* stream, ProjectModel* model, int positions, int points_per_dim, int* upgraded,
               ProjFileReader* reader);
