// The load driver: opens a project file, runs the read sequence over every block
// reader in its fixed order, repairs what a load can leave inconsistent, and reports
// failures to the user with a clean document left behind.
#pragma once
#include <cstdint>
#include <cstdio>

#include "geometry/oglview.h"

struct ProjectModel;
struct ProjFileReader;
class ReadSoundness;

// The views saved in a file, passed through to the view code.
struct ProjSavedViews {
    int count;              // 0..5
    ViewRecord views[5];
    int32_t display[5];     // display data, as stored
    int kind_and_sheet[2];  // kind of the view shown last, its album sheet
};

enum : int {
    PROJFILE_EVENT_OPEN = 27007,
    PROJFILE_EVENT_READ = 27008,
    PROJFILE_EVENT_FACES_REBUILT = 27102,
    PROJFILE_EVENT_BAD_FACES = 27103,
    PROJFILE_EVENT_BAD_EDGES = 27104,
    PROJFILE_EVENT_RANGES_REBUILT = 27105,
    PROJFILE_EVENT_UNOWNED = 27106,
    PROJFILE_EVENT_CATEGORY = 2,
};

// view_mode 0 leaves the views, 1 only notifies, 2 restores the views stored in the file.
// 0, or the negative code of the failed open (the document is then reset).
int projfile_load(ProjectModel* model, const char16_t* path, int view_mode, int part_props, int resolve_materials,
                  int lights, int header_fill, int* sheet_shown);
// projfile_load in two halves, for a read on another thread into a record that thread
// alone touches. The read shows nothing and reaches no view: its result and the saved
// views go to the apply, which the thread of the views runs on the open document once
// the read's record is in it: the messages (the newer-version warning first), the
// notices and the views, as projfile_load gives them.
int projfile_load_read(ProjectModel* model, const char16_t* path, int part_props, int lights, ProjSavedViews* views);
int projfile_load_apply(ProjectModel* model, const char16_t* path, int rc, const ProjSavedViews& views, int view_mode,
                        int resolve_materials, int header_fill, int* sheet_shown);
// The text a failed open (-8006) shows before the path, from the open's errno value:
// 6389 not found, 6390 a folder, 6391 anything else that keeps the file from being read.
int projfile_open_failure_text(int error);
// -8006 when the file cannot be opened, else the first fatal code of the read sequence
// or of the repairs, else 0.
int projfile_open(const char16_t* path, ProjectModel* model, int skip_dimensions, int skip_album, int warn_newer,
                  int expert_mode, int part_props, ProjSavedViews* views, int lights, int header_fill);
// sound, when given, is started once the part ranges are read and checks the edges and
// faces as they pass (pfsound.h).
int projfile_read_project(FILE* stream, ProjFileReader* reader, ProjectModel* model, int skip_dimensions,
                          int skip_album, int warn_newer, int expert_mode, int part_props, ProjSavedViews* views,
                          int lights, int* album_upgraded, ReadSoundness* sound = nullptr);
// A level-6 event of the repairs and readers: the number and, when given, a part.
void projfile_event(int number, int level, int part);
