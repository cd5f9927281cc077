// Appearance blocks of a project file: layers, hatchings, pens' default colours,
// materials, camera, render settings, background and saved views.
#pragma once
#include <cstdint>
#include <cstdio>

#include "appearance/layer.h"
#include "appearance/mat.h"
#include "appearance/pen.h"

struct ProjectModel;
struct ProjFileReader;
struct ViewRecord;

// The layer blocks: switches, pens, line types, names and layer sets. Blocks that are
// missing or damaged leave the defaults; always 0.
int layer_blocks_read(FILE* stream, ProjectModel* model, int wide_part_texts, ProjFileReader* reader);
// Camera, renderer settings and render background: 0, or -1 when a required block is
// missing or cannot be read (nothing changed then).
int scene_camera_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int scene_render_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int scene_background_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// The saved views (count 0..5, five records) and display data (five values), then the
// clip box; always 0.
int scene_view_blocks_read(ProjectModel* model, FILE* stream, int* view_count, ViewRecord* views, int32_t* display,
                           ProjFileReader* reader);
