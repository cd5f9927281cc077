#include "projfile/pfsize.h"

#include <memory>

#include "blockfile/bfcontainer.h"
#include "blockfile/bfpread.h"
#include "core/file.h"
#include "core/filenative.h"

int64_t projfile_content_bytes(const char16_t* path)
{
    // A pipe or device in the file's place is refused, not waited on; nothing is reported.
    FILE* stream = path ? file_native_open_read(file_native_path(path).c_str()) : nullptr;
    if (!stream) return -1;
    // The reader context is large: it lives on the heap.
    auto reader = std::make_unique<ProjFileReader>();
    projfile_reader_init(reader.get());
    BlockFileReads reads;
    reads.attach(reader.get(), fileno(stream));
    int64_t bytes = -1;
    if (projfile_read_magic(stream, reader.get()) == 0) {
        bytes = 0;
        const BlockEntry* directory = projfile_reader_directory(reader.get());
        for (int id = 1; id <= PROJFILE_DIRECTORY_SLOTS; ++id) {
            const BlockEntry& e = directory[id];
            if (!e.name[0]) continue;
            const int64_t size = projfile_type_size(e.type) > 0 ? projfile_type_size(e.type) : 1;
            // The directory's check keeps each block inside the file; blocks may overlap.
            bytes += e.count * size;
            if (reader->file_size >= 0 && bytes >= reader->file_size) {
                bytes = reader->file_size;
                break;
            }
        }
    }
    fclose(stream);
    projfile_reader_clear(reader.get());
    return bytes;
}
