// The settings store in place of the registry: the same roots, key paths, value names
// and types. The user root is the file "settings.ini" in $XDG_CONFIG_HOME/ormix-viewer/
// (else ~/.config/ormix-viewer/), written when a value is stored; the machine root is
// the same file name in the first folder of $XDG_CONFIG_DIRS (else /etc/xdg) +
// "ormix-viewer/", read only. A key path is a section "[Software\ORMIX\...]"; a value
// line is "name=text" for a string, "name=expand:text" for an expandable string and
// "name=dword:decimal" for a 32-bit number.
#pragma once

enum SettingsRoot : int { SETTINGS_USER = 1, SETTINGS_MACHINE = 2 };
enum SettingsType : int { SETTINGS_NONE = 0, SETTINGS_SZ = 1, SETTINGS_EXPAND_SZ = 2, SETTINGS_DWORD = 4 };

// The file of a root (a shared buffer of 512 units); null when no folder is known.
const char16_t* settings_root_file(int root);
// 1 when the root's file holds the key path (the key opens, even without values), else 0.
int settings_key_exists(int root, const char16_t* key_path);
// Reads a value: its type (SETTINGS_NONE when the key path or the value is missing) and
// its text, cut to size - 1 units (for a 32-bit value, its decimal text).
int settings_value_read(int root, const char16_t* key_path, const char16_t* name, char16_t* text, int size);
// The value's size in bytes as the registry gives it: a text's UTF-16 units with the
// terminator, 4 for a 32-bit number; 0 when the key path or the value is missing.
int settings_value_size(int root, const char16_t* key_path, const char16_t* name);
// Creates the key path in the user root when it is missing (the file and its folder are
// created); an existing key is left as it is. 0, or -8006 when the file cannot be written.
int settings_key_create(const char16_t* key_path);
// Writes a string value into the user root (the file and its folder are created). 0, or
// -8006 when the file cannot be written.
int settings_value_write(const char16_t* key_path, const char16_t* name, const char16_t* text);
