// Dimension, text, leader, symbol and section blocks of a project file: what the load
// driver calls, in its order.
#pragma once
#include <cstdint>
#include <cstdio>

#include "annotation/dimread.h"
#include "annotation/symtab.h"

struct ProjectModel;
struct ProjFileReader;

// The most dimensions the file's dimension blocks can describe: a count above it comes
// from a damaged info block and would only reserve empty slots.
int dim_blocks_room(ProjFileReader* reader);
// The first int32 of TEXT_ANZAHL, 0 when the block is missing.
int text_count_block_read(FILE* stream, ProjFileReader* reader);
// 1 when the current text blocks were read.
int text_blocks_read_current(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int text_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int leader_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int text_leader_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// -1, 0, 2 or 3; positions is set to 0 when the file stores no section title positions.
int sect_blocks_read(FILE* stream, ProjectModel* model, int* positions, ProjFileReader* reader);
// Builds the 2-D symbols from the file's streams (text runs of 256-character fields).
int symbol_streams_load(ProjectModel* model, int int_count, int double_count, int text_count, const int32_t* ints,
                        const double* doubles, const char16_t* faces, const char16_t* texts);
