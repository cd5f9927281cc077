// Keyboard accelerators: the global key list built once at start-up, split into the
// table of plain keys and the table of Ctrl/Alt/F2..F23 keys, the lookups that give a
// command's key for tooltips and menus, and the tables of input sessions.
#pragma once
#include <cstdint>

// Flags: 0x01 virtual key, 0x02 no menu highlight, 0x04 Shift, 0x08 Ctrl, 0x10 Alt.
struct AccelEntry {
    uint8_t flags;
    uint8_t pad;
    uint16_t key;
    uint16_t command;
};
static_assert(sizeof(AccelEntry) == 6);

enum : uint8_t { ACCEL_VIRTKEY = 0x01, ACCEL_SHIFT = 0x04, ACCEL_CONTROL = 0x08, ACCEL_ALT = 0x10 };

// A translation table made from entries (owned copy).
struct AccelTable {
    int count;
    AccelEntry* entries;
};

struct AccelList {
    AccelEntry* entries;  // owned (mem_heap)
    int32_t count;
    int32_t capacity;
};

// Mode 1: the user table, else the defaults; mode 0: the defaults; else -1 and nothing.
int accel_defaults_build(int mode);
// Appends and normalises: 0, -8001 (no memory) or -8002 (too large).
int accel_entry_add(uint8_t flags, uint16_t key, uint16_t command, AccelList* list);
void accel_entry_normalise(AccelEntry* entry);
// 1 for Ctrl or Alt, or a virtual F2..F23 key.
int accel_entry_is_modified(const AccelEntry* entry);
const AccelEntry* accel_find_by_key(uint8_t flags, uint16_t key);
// The entry that stands for a command in tooltips and menus; null when none.
const AccelEntry* accel_find_by_command(uint16_t command);
const AccelTable* accel_plain_table_get();
const AccelTable* accel_modified_table_get();
void accel_free();
int accel_list_reserve(AccelEntry** entries, int32_t* capacity, int64_t wanted);
// The global list (sorted by command; the filler lies beyond count).
const AccelList* accel_list_get();

// text, then " (" key ")" when the command has a key; into size units.
void accel_tooltip_text(const char16_t* text, uint16_t command, char16_t* out, int size);

// Session and frame tables: a normalised copy; null for count <= 0 or no memory.
AccelTable* accel_table_create(const AccelEntry* entries, int count);
void accel_table_destroy(AccelTable* table);
// The command of the key (flags as in the entries), 0 when the table has none.
int accel_table_translate(const AccelTable* table, uint8_t flags, uint16_t key);

// The user-table reader of the frame: always fails (-1) in this program.
int ogl2_accel_user_table_load(AccelList* list);
