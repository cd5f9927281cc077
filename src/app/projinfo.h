// Three read-only looks at project data: the information of a project file that is not
// open (read into a temporary document), the header of the open project, and the
// diagnostics of a file's block directory.
#pragma once
#include <cstdint>
#include <string>

#include "model/header.h"

struct ProjectModel;

struct ProjectInfoRecord {
    int32_t points, edges, faces, parts, dimensions;
    int32_t groups;  // never below 0
    int32_t texts, ngos;
    double lx, ly, lz;  // extents of all points, 0 when unknown
    char16_t size_text[16];
    char16_t size_unit[8];
};

// The file-information area of a document, copied by value for the dialog.
struct ProjectFileInfo {
    char16_t path[260];
    DocHeaderLine lines[12];
    char16_t captions[12][32];
    double version;
    char16_t compile_date[32];
    char16_t saved_date[32];
    char16_t create_date[64];  // the "not available" marker already in words
};

void projinfo_file_info_copy(ProjectModel* model, ProjectFileInfo* out);

// Reads the information of the file at path into temp (a zero-filled document the
// caller releases), record and description. 0: read; -1: the file
// cannot be opened ("File can not be opened:" shown with the path); 1: not a readable
// project file (nothing shown).
int projinfo_file_read(const char16_t* path, ProjectModel* temp, ProjectInfoRecord* record,
                       std::u16string* description);

// Command 43952: shows the information dialog for the file (nothing without a path).
void cmd_project_info_of_file(ProjectModel* model, const char16_t* path);
// Command 43953: reports the block with the most elements; the reader's code, or -1
// when the file cannot be opened.
int cmd_file_diagnostics(const char16_t* path);
// Command 41607: the open project's twelve header fields, read-only.
void app_project_header_cmd(ProjectModel* model);
// The default captions of the twelve header fields (strings 20805..20816).
void app_header_captions_load(ProjectModel* model);

// Handlers of the three commands on the dispatcher.
void projinfo_commands_install();
