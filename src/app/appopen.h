// Opening projects: the open routine shared by the Open command, the recent files,
// dropped files and the command line.
#pragma once

struct ProjectModel;

// The open routine without the cursor and keep-flag handling (command line): the load
// driver's result, negative on failure. asked_album: set when the file asks for the album.
int app_open_project_path(ProjectModel* model, const char16_t* path, int* asked_album);
