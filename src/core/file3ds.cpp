/*
 * Lets lib3ds read and write through a C stream: lib3ds_fileio_init stores the stream in self and
 * installs four callbacks that cast it back to FILE*. The stream is not closed here, so it must
 * stay open while the record is in use.
 */
#include "core/file3ds.h"

long file3ds_seek(void* stream, long offset, int origin)
{
    int whence;
    switch (origin) {
    case LIB3DS_SEEK_SET: whence = SEEK_SET; break;
    case LIB3DS_SEEK_CUR: whence = SEEK_CUR; break;
    case LIB3DS_SEEK_END: whence = SEEK_END; break;
    default: return 0;
    }
    return std::fseek(static_cast<FILE*>(stream), offset, whence);
}

long file3ds_tell(void* stream) { return std::ftell(static_cast<FILE*>(stream)); }

size_t file3ds_read(void* stream, void* buffer, size_t size)
{
    // Element size 1 makes the result a byte count.
    return std::fread(buffer, 1, size, static_cast<FILE*>(stream));
}

size_t file3ds_write(void* stream, const void* buffer, size_t size)
{
    return std::fwrite(buffer, 1, size, static_cast<FILE*>(stream));
}

extern "C" void lib3ds_fileio_init(Lib3dsIo* io, FILE* stream)
{
    if (!io) return;
    io->impl = nullptr;
    io->self = stream;
    io->seek_func = file3ds_seek;
    io->tell_func = file3ds_tell;
    io->read_func = file3ds_read;
    io->write_func = file3ds_write;
    io->log_func = nullptr;
}
