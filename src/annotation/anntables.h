// Dimensions, texts and leaders, associative sections and 2-D symbols of the document.
#pragma once
#include <cstdint>

#include "annotation/dimtab.h"
#include "annotation/sectgeom.h"
#include "annotation/secttab.h"
#include "annotation/symtab.h"
#include "annotation/texttab.h"

struct ProjectModel;

struct AnnotationTables {
    // Dimensions: three parallel 1-based tables, each with its own last allocated index.
    int32_t dim_count;
    int32_t dim_last_id;
    int32_t dim_capacity;
    DimRecord* dim_records;
    int32_t dim_records_last;
    DimTextSlots* dim_text_slots;
    int32_t dim_text_slots_last;
    DimDrawCache* dim_draw_caches;
    int32_t dim_draw_caches_last;

    // Texts and leaders; the leader columns wait in staging until the texts are in place.
    int32_t text_count;
    int32_t leader_count;
    TextItem* texts;
    int32_t texts_last;
    TextExtentCache* text_extents;
    int32_t text_extents_last;
    TextGpuSlot* text_gpu_slots;
    int32_t text_gpu_slots_last;
    Leader* leaders;
    int32_t leaders_last;
    int32_t last_text_id;
    LeaderStaging leader_staging;

    int32_t section_count;
    AssocSection* sections;
    int32_t sections_last;
    SectionGeomCache* section_geoms;  // parallel to sections
    int32_t section_geoms_last;
    int32_t last_section_id;
    int32_t symbol_count;
    Symbol2D* symbols;
    int32_t symbols_last;

    // Full paths of the model and plot dimension-settings files, built at the first load.
    char16_t dim_settings_paths[2][260];
};

void symbol_table_free(ProjectModel* model);

// Marks for recomputation every dimension whose references touch the part.
void dim_invalidate_for_parts(ProjectModel* model, int part);
void dim_invalidate_all(ProjectModel* model);
// Dimensions that reference a reference point of the group.
void dim_invalidate_for_group(ProjectModel* model, int group);
// Dimensions made in the associative section whose body holds the part.
void dim_invalidate_for_section_part(ProjectModel* model, int part);

// Layer of dimension i of the model (not of an album view); 0 when it is deleted or missing.
int dim_model_layer_get(ProjectModel* model, int dim);
