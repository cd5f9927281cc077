// Appearance blocks of a project file: layers, hatchings, pens' default colours,
// materials, camera, render settings, background and saved views.
#pragma once
#include <cstdio>

#include "appearance/layer.h"
#include "appearance/pen.h"

struct ProjectModel;
struct ProjFileReader;

// The layer blocks: switches, pens, line types, names and layer sets. Blocks that are
// missing or damaged leave the defaults; always 0.
int layer_blocks_read(FILE* stream, ProjectModel* model, int wide_part_texts, ProjFileReader* reader);
int hatch_blocks_read(FILE* stream, ProjectModel* model, int* def_count, int* pattern_count, ProjFileReader* reader);
void hatch_pattern_cache_release_all(ProjectModel* model);
int hatch_type8_fixup(ProjectModel* model);
int mat_project_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
void mat_resolve_unresolved(ProjectModel* model);
void mat_unresolved_check(ProjectModel* model);
int scene_camera_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int scene_render_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int scene_background_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// The saved views: their count, data and the kind and sheet of the view shown last.
int scene_view_blocks_read(FILE* stream, ProjectModel* model, int* view_count, void** view_data, int* kind_and_sheet, ProjFileReader* reader);
