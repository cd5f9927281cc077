// Dimensions, texts and leaders, associative sections and 2-D symbols of the document.
#pragma once
#include <cstdint>

struct ProjectModel;

struct AnnotationTables {
    int32_t dim_count;
    int32_t last_dim_id;
    int32_t text_count;
    int32_t leader_count;
    int32_t text_slots;
    int32_t last_text_id;
    int32_t section_count;
    int32_t symbol_count;
};

void dim_tables_free(ProjectModel* model);
void leader_table_free(ProjectModel* model);
void sect_table_free(ProjectModel* model);
void symbol_table_free(ProjectModel* model);

// Marks for recomputation every dimension whose references touch the part.
void dim_invalidate_for_parts(ProjectModel* model, int part);

// Layer of dimension i of the model (not of an album view); 0 when it is deleted or missing.
int dim_model_layer_get(ProjectModel* model, int dim);
// Layer of text i; 0 when it is missing.
int text_layer_get(ProjectModel* model, int text);
