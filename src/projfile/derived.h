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

// The fields of a part's text-list record that the reader keeps up: the 0-based array of
// owned strings with its capacity (the record's other fields belong to the part data).
struct PartTextListStrings {
    int32_t header;
    int32_t count;
    int32_t string_capacity;
    int32_t int_capacity;
    char16_t** strings;
    int32_t* ints;
    int64_t reserved;
};
// Grows the string array of the part's text-list record to n entries: 0, -8001, -8002,
// or -8003 for a part without a record.
int partdata_textlist_strings_reserve(ProjectModel* model, int part, int n);
