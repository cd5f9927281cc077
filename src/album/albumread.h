// The album blocks of a project file.
#pragma once
#include <cstdio>
struct ProjectModel;
struct ProjFileReader;

// A sheet's paper no printer or screen can hold: a damaged album.
enum : int { ALBUM_READ_CORRUPT = -8008 };
// Paper sides beyond this (10 m in plot units of 0.025 mm) are damage.
inline constexpr double ALBUM_PAPER_MAX = 400000;

// The album blocks; positions is the section reader's flag (1: title positions stored);
// *upgraded receives the format (3, 2, 1, or 0) the views' reference lists came in.
// 0 or -1 (the album is then empty, the project readable); ALBUM_READ_CORRUPT when a
// sheet's paper width or height is not a finite size above 0 and up to ALBUM_PAPER_MAX:
// each such sheet is left out, the other sheets and the rest of the project stay, and
// the damaged sheets' names, in their order, are kept for the load's message
// (album_damaged_sheet_name).
// The names of the sheets the last read left out, ", " between them ("" when none).
const char16_t* album_damaged_sheet_name(ProjectModel* model);
// Forgets it, once it is reported.
void album_damaged_sheet_clear(ProjectModel* model);
int album_read(FILE* stream, ProjectModel* model, int positions, int points_per_dim, int* upgraded,
               ProjFileReader* reader);
