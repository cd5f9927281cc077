// The file-information blocks and the three header records of a project file.
#pragma once
#include <cstdint>
#include <cstdio>

struct ProjectModel;
struct ProjFileReader;

enum : int {
    PROJFILE_INFO_COUNT = 19,
    PROJFILE_INTINFOS_COUNT = 20,
    PROJFILE_DOUBINFOS_COUNT = 20,
    PROJFILE_VERSION_BUFFER = 128,
};

// Version, creation date, unit name and scale of the file; the newer-version warning
// when warn_newer is set. Always 0: a missing block leaves its default.
int projfile_read_file_info(FILE* stream, ProjectModel* model, int warn_newer, ProjFileReader* reader);
// Whole records; 0, or -1 with the record left as the caller cleared it. A block shorter
// than the record fills its leading elements.
int projfile_read_info(FILE* stream, int32_t* record, ProjFileReader* reader);
int projfile_read_intinfos(FILE* stream, int32_t* record, ProjFileReader* reader);
int projfile_read_doubinfos(FILE* stream, double* record, ProjFileReader* reader);
// The text of a "four-digit length, then text" block into a buffer of
// PROJFILE_VERSION_BUFFER bytes (extra: bytes beyond the length that belong to the text);
// the text is cut to fit. 0, or -1 when the block is missing or unreadable.
int projfile_read_counted_text(FILE* stream, int id, int extra, char* buffer, ProjFileReader* reader);
