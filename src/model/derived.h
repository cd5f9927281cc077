// Records of the project file reader that the model keeps: the five derived arrays
// and the per-part auxiliary records.
#pragma once
#include <cstdint>

struct ProjectModel;

// Per part: four owned texts of the reader.
struct PartAuxRecord {
    char16_t* texts[4];
};

void projfile_derived_arrays_free(ProjectModel* model);
// Zeroes a record without freeing.
void projfile_part_record_init(PartAuxRecord* record);
// Frees the texts of part i's record and zeroes it.
void projfile_part_record_free(ProjectModel* model, int part);
// Frees the texts of every part's record.
void projfile_part_records_free(ProjectModel* model);
// Moves the four texts to destination (whose texts must be gone) and zeroes the source.
void projfile_part_record_move(PartAuxRecord* destination, PartAuxRecord* source);
