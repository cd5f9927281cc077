// Folders of the application on the XDG layout: the per-user settings of the current
// and the previous version (copied over on first use), the machine folders, the
// temporary folder, and the small marker files of the user.
//   RoamingAppData -> $XDG_CONFIG_HOME/ormix-viewer/ORMIX26.0/
//   LocalAppData   -> $XDG_DATA_HOME/ormix-viewer/ORMIX26.0/
//   ProgramData    -> first of $XDG_DATA_DIRS (/usr/local/share)/ormix-viewer/ORMIX26.0/
//   Documents      -> $XDG_DOCUMENTS_DIR, else ~/Documents;  Public -> ~/Public/ORMIX
// The previous version uses ORMIX25.0. Results end with '/'.
#pragma once
#include <cstdio>

enum DirsFolderId : int {
    DIRS_LOCAL_APPDATA = 1,
    DIRS_ROAMING_APPDATA = 2,
    DIRS_PROGRAM_DATA = 3,
    DIRS_DOCUMENTS = 4,
    DIRS_PUBLIC = 5,
};

// The folder (creating a missing current-version folder when create is 1) into buffer
// and the cache; null with the buffer emptied when it does not exist.
const char16_t* dirs_known_folder(char16_t* buffer, int size, int create, int previous, int id);
const char16_t* dirs_known_folder_shared(int id, int previous);
// kind 0 LocalAppData, 2 ProgramData, other RoamingAppData.
int dirs_folder_id(int kind);
// The profile key of this version's undo folder, "Undo_pfad_26.0" (a shared buffer).
const char16_t* dirs_undo_key_name();
// Forgets the folders and the installation folder found so far.
void dirs_cache_clear();
// The temporary folder (TEMP, TMPDIR, TMP, "/tmp"), copied into buffer when given.
const char16_t* dirs_temp_get(char16_t* buffer);
// 0 the file is present (or was copied from the previous version), 2 not available,
// -1 for a null result.
int dirs_settings_file(char16_t* result, int size, const char16_t* name, int migrate, int kind);
int dirs_settings_subfolder_find(char16_t* result, int size, const char16_t* relative, int migrate, int kind);
int dirs_settings_subfolder(char16_t* result, int size, const char16_t* relative, int migrate, int kind);
// Copies the files of from into to, never overwriting; sub folders (not ".*") when
// recurse is set. 0, or -1 when from cannot be listed.
int dirs_copy_tree(const char16_t* from, const char16_t* to, int recurse);
int dirs_mkdir_p(const char16_t* path);
int dirs_is_directory(const char16_t* path);
// path and text are 260 units: path receives the user's texture-folder file
// ("viewer_textur_pfad.txt" in LocalAppData, copied from the previous version when
// allowed), text its first line. 0, or -1 for a null path.
int dirs_texture_folder_read(char16_t* path, char16_t* text);

// The user's texture folder (the first line of the texture-folder file) in a shared
// buffer of 260 units; "" when none is kept.
const char16_t* file_library_folder();

// A new mem_heap text with environment variables expanded ($NAME, ${NAME} and the
// %NAME% of settings written on Windows); unknown variables stay as written. Null
// for a null text or no memory.
char16_t* dirs_path_expand(const char16_t* text);
// Keeps path (at most 259 units) as the settings-folder override when the folder exists;
// null forgets the override.
void dirs_settings_override_set(const char16_t* path);
// The override, or "" when none was kept.
const char16_t* dirs_settings_override_get();
// The per-user settings folder, ending in a separator; null when there is none.
const char16_t* dirs_user_settings_folder(int known_folder, int flag);

// Reads lines of at most 2047 units, drops the line feed and blanks and tabs at both
// ends, and gives the first non-empty line (any line with accept_empty) cut to size
// units ("" when it does not fit). 0 with the line, -1 at the end of the file.
int file_read_line(FILE* file, char16_t* buffer, int size, int accept_empty);
// Marker files "<name>.txt" in the user's settings folder (RoamingAppData, created when
// missing): 0, or -1 (missing, empty, not written, or not a plain file of this user).
int dirs_marker_write(const char16_t* name, const char16_t* text);
int dirs_marker_read(const char16_t* name, char16_t* text);
// The per-machine settings folder (ProgramData), ending in a separator; null when
// there is none.
const char16_t* dirs_machine_settings_folder();
// The installation folder with a separator: "Installationsverzeichnis" (else
// "Installation_directory") of the machine's product keys, newest first (only the
// current version unless all_versions), cut at ";"; else the variables "ORMIX26.0" ...;
// "" when nothing is found.
const char16_t* dirs_install_folder(int all_versions);
// The material library: the machine's "Biblio_Material_Verzeichnis" without a trailing
// separator, else the Public folder + "ORMIX" when it exists; a new heap text in
// *result. 0, -8006 when there is none, -8001 without memory.
int dirs_material_library_folder(char16_t** result);
// Lower case and backslashes, in place (keys of the texture cache).
void path_lower_backslash(char16_t* path);
// Command "texture folder": the folder picker starting at the stored texture folder;
// a chosen folder is written to the texture-folder file.
int dirs_texture_folder_cmd();
// The folder picker of that command, as ui2's dlg_folder_browse: 0 with the chosen folder
// in folder, -1 otherwise. Installed by the app at start-up (app/appstart.cpp); without it
// no folder is chosen.
using DirsFolderPick = int (*)(char16_t* folder, int capacity, const char16_t* title);
DirsFolderPick dirs_folder_pick_set(DirsFolderPick pick);
