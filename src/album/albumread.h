// The album blocks of a project file.
#pragma once
#include <cstdio>
struct ProjectModel;
struct ProjFileReader;

int album_read(FILE* stream, ProjectModel* model, int points_per_dim, int* upgraded, ProjFileReader* reader);
