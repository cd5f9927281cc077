// The block container of project files and legacy material libraries: magic line,
// byte order, a directory of named typed blocks, and the typed block reads that every
// block reader calls. Block ids index the built-in name tables (see bfblockids.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : int {
    PROJFILE_BLOCK_NAMES = 962,
    PROJFILE_MATERIAL_BLOCK_NAMES = 18,
    PROJFILE_DIRECTORY_SLOTS = 964,
    PROJFILE_MAX_RECORDS = 10000,
};

// Data types of blocks and their element sizes.
enum : int {
    PF_TYPE_ANSI = 1,
    PF_TYPE_BYTE = 2,
    PF_TYPE_INT16 = 3,
    PF_TYPE_INT32 = 4,
    PF_TYPE_FOUR = 5,
    PF_TYPE_FOUR_UNUSED = 6,
    PF_TYPE_DOUBLE = 7,
    PF_TYPE_UTF16 = 8,
    PF_TYPE_INT64 = 9,
    PF_TYPE_COUNT = 9,
};

struct ProjFileReader;

using ProjReadFn = size_t (*)(void* buffer, size_t size, size_t count, FILE* stream,
                              ProjFileReader* reader);
using ProjSeekFn = int (*)(FILE* stream, int64_t offset, int origin, ProjFileReader* reader);
using ProjTellFn = int64_t (*)(FILE* stream, ProjFileReader* reader);
using ProjMagicHook = int (*)(char* magic, ProjFileReader* reader);

// One directory slot; an empty name means the file has no such block.
struct BlockEntry {
    char name[21];
    int type;
    int64_t count;   // never negative
    int64_t offset;  // never negative; 0 for an absent block
    int16_t name_read;  // the name length with which the stored name was read and matched, 0 before:
                        // later seeks with that length pass over the name
};

struct ProjFileReader {
    ProjReadFn read;
    ProjSeekFn seek;
    ProjTellFn tell;
    void* io;  // the state of the three hooks above when they keep one (bfpread.h)
    const char (*names)[21];  // the table that ids index; slot 0 unused
    int name_count;
    int viewer_file;      // 1 when the magic hook accepted a viewer-exported file
    int header_version;   // 0 for "ORMIX_OB", 26 for "ORMIX_OBX26"
    unsigned char big_endian;
    int16_t name_length;
    int64_t file_size;    // -1 when the stream could not tell its length
    BlockEntry directory[PROJFILE_DIRECTORY_SLOTS + 1];  // indexed by block id; slot 0 unused
};

// Element size of a data type (1..9), 0 for any other type.
int projfile_type_size(int type);

// Set-up.
void projfile_reader_init(ProjFileReader* reader);
void projfile_reader_clear(ProjFileReader* reader);
// The directory, indexed by block id (element 0 is unused); the fallback's without a reader.
BlockEntry* projfile_reader_directory(ProjFileReader* reader);
size_t projfile_io_read(void* buffer, size_t size, size_t count, FILE* stream, ProjFileReader* reader);
int projfile_io_seek(FILE* stream, int64_t offset, int origin, ProjFileReader* reader);
int64_t projfile_io_tell(FILE* stream, ProjFileReader* reader);

const char (*projfile_block_names())[21];
int projfile_block_name_count();
const char (*projfile_material_block_names())[21];
int projfile_material_block_name_count();

// Installs any hook (null removes it) and returns the previous one.
ProjMagicHook projfile_install_magic_hook(ProjMagicHook hook);
// Installs projfile_viewer_magic_hook, so files exported for the viewer open; start-up
// calls it before any file is opened.
void projfile_set_magic_hook();
int projfile_viewer_magic_hook(char* magic, ProjFileReader* reader);

// Header.
int projfile_read_magic(FILE* stream, ProjFileReader* reader);
int projfile_read_magic_line(FILE* stream, char* buffer, int n, ProjFileReader* reader);
int projfile_read_header(FILE* stream, int name_count, ProjFileReader* reader);
// 0, or -1 on a short read or when a listed block that holds elements runs past the end
// of the file (a cut file is corrupt; an empty block there is dropped and reads as absent).
int projfile_scan_directory(FILE* stream, int name_count, ProjFileReader* reader);
// Blocks of a material library that run past the end of the file read as absent.
int projfile_read_directory_fixed(FILE* stream, int record_count, ProjFileReader* reader);
int projfile_check_datatypes(FILE* stream, ProjFileReader* reader);

// Block access.
int projfile_block_check_name(FILE* stream, int id, ProjFileReader* reader);
int projfile_block_seek(FILE* stream, int id, ProjFileReader* reader);
int projfile_block_seek_checked(FILE* stream, int id, ProjFileReader* reader);
int projfile_block_read(FILE* stream, void* buffer, int n, int type, int id, ProjFileReader* reader);
int projfile_block_read_next(FILE* stream, void* buffer, int n, int type, int id,
                             ProjFileReader* reader);
int projfile_block_count(int id, ProjFileReader* reader);
int projfile_block_exists(int id, ProjFileReader* reader);
int projfile_block_read_int(FILE* stream, int id, ProjFileReader* reader);
// Copies the block's record bytes (after its leading int32 record count) into a buffer
// of capacity bytes; -1 when the block holds more than that.
int projfile_block_read_raw(FILE* stream, void* buffer, int64_t capacity, int id,
                            ProjFileReader* reader);
int projfile_block_read_text(FILE* stream, char* buffer, int n, int type, int id,
                             ProjFileReader* reader);
int projfile_block_read_wtext(FILE* stream, char16_t* buffer, int n, int type, int id,
                              ProjFileReader* reader);
int projfile_block_read_ansi_slots(FILE* stream, char16_t* slots, int count, int width, int type,
                                   int id, ProjFileReader* reader);
int projfile_block_read_ansi_slots_next(FILE* stream, char16_t* slots, int count, int width,
                                        int type, int id, ProjFileReader* reader);

void projfile_swap_bytes(void* value, int n);
// order 1: the values are in the machine's order already; anything else swaps.
void projfile_swap_array(void* values, int size, int n, int order);
