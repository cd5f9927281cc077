// Attribute blocks of a project file: part texts and part properties.
#pragma once
#include <cstdio>
struct ProjectModel;
struct ProjFileReader;

int attr_read_part_texts(FILE* stream, ProjectModel* model, int parts, int wide_texts, int legacy_width, ProjFileReader* reader);
int attr_read_part_properties(FILE* stream, ProjectModel* model, int parts, int wide_texts, int with_props, ProjFileReader* reader);
