// Hatch blocks of a project file: the per-face records, the definitions and the symbol
// patterns, in the current form or converted from the two older per-face forms.
#pragma once
#include <cstdint>
#include <cstdio>

struct HatchFaceRecord;
struct HatchDef;
struct HatchPattern;
struct ProjectModel;
struct ProjFileReader;

// Reads every hatch block into the face records (grown to faces 1..face_count, 1-based)
// and the model's definition and pattern tables, whose counts and arrays come back
// through the out values. 1, or 0 when the face records cannot be had. A file without
// per-face hatch blocks gives no records: *records comes back null, every face unhatched.
int hatch_blocks_read(FILE* stream, ProjectModel* model, int part_count, int covering_flag, int face_count,
                      HatchFaceRecord** records, int* capacity, int* def_count, HatchDef** defs,
                      int* pattern_count, HatchPattern** patterns, ProjFileReader* reader);
// The definition blocks into the model's table; 0 or -1 (what was read stays).
int hatch_def_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// The pattern blocks into the model's table; 0 or -1.
int hatch_pattern_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
