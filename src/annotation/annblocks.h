// Dimension, text, leader, symbol and section blocks of a project file.
#pragma once
#include <cstdint>
#include <cstdio>
struct ProjectModel;
struct ProjFileReader;

void dim_count_set(ProjectModel* model, int n, int update_title);
int dim_slot_count(ProjectModel* model);
int dim_slots_prepare(ProjectModel* model, int n);
int dim_columns_read(FILE* stream, ProjectModel* model, int points_per_dim, ProjFileReader* reader);
int dim_attributes_read(FILE* stream, ProjectModel* model, int* convert, ProjFileReader* reader);
int symbol_count_set(ProjectModel* model, int n);
// Builds the 2-D symbols from the file's streams (text runs of 256-character fields).
int symbol_streams_load(ProjectModel* model, int int_count, int double_count, int text_count, const int32_t* ints,
                        const double* doubles, const char16_t* texts2, const char16_t* texts1);
int text_count_block_read(FILE* stream, ProjFileReader* reader);
// 1 when the current text blocks were read.
int text_blocks_v190_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int text_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int leader_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int text_leader_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int sect_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
