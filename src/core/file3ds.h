// lib3ds 2.0 I/O record filled with callbacks on a C stream of this program, for
// 3DS-import plug-ins that look lib3ds_fileio_init up in the executable.
#pragma once
#include <cstddef>
#include <cstdio>

extern "C" {

// The I/O record as lib3ds 2.0 declares it (its enums are plain ints here).
enum { LIB3DS_SEEK_SET = 0, LIB3DS_SEEK_CUR = 1, LIB3DS_SEEK_END = 2 };

typedef struct Lib3dsIo {
    void* impl;
    void* self;
    long (*seek_func)(void* self, long offset, int origin);
    long (*tell_func)(void* self);
    size_t (*read_func)(void* self, void* buffer, size_t size);
    size_t (*write_func)(void* self, const void* buffer, size_t size);
    void (*log_func)(void* self, int level, int indent, const char* msg);
} Lib3dsIo;

__attribute__((visibility("default"))) void lib3ds_fileio_init(Lib3dsIo* io, FILE* stream);
}

long file3ds_seek(void* stream, long offset, int origin);
long file3ds_tell(void* stream);
size_t file3ds_read(void* stream, void* buffer, size_t size);
size_t file3ds_write(void* stream, const void* buffer, size_t size);
