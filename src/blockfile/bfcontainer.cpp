// Reader context, magic line, header, directory and element-size check.
#include "blockfile/bfcontainer.h"

#include <cstring>

#include "blockfile/bfreader_internal.h"

namespace {

// None until start-up installs the viewer's: a file exported for the viewer ("OM_VIEWER")
// is then refused as the modeller refuses it.
ProjMagicHook g_magic_hook = nullptr;

size_t default_read(void* buffer, size_t size, size_t count, FILE* stream, ProjFileReader*)
{
    return fread(buffer, size, count, stream);
}

int default_seek(FILE* stream, int64_t offset, int origin, ProjFileReader*)
{
    return fseeko(stream, static_cast<off_t>(offset), origin);
}

int64_t default_tell(FILE* stream, ProjFileReader*)
{
    return static_cast<int64_t>(ftello(stream));
}

// Indexed by type number; entry 0 stands for no type. projfile_check_datatypes compares entries 1
// to 9 with the sizes a file states, so a change here changes which files are accepted.
const int kTypeSizes[PF_TYPE_COUNT + 1] = {0, 1, 1, 2, 4, 4, 4, 8, 2, 8};

// Reads a value of size bytes in the file's byte order.
int read_value(FILE* stream, void* value, int size, ProjFileReader* r)
{
    if (projfile_io_read(value, static_cast<size_t>(size), 1, stream, r) != 1) return -1;
    if (r->big_endian) projfile_swap_bytes(value, size);
    return 0;
}

// Copies first because the fields lie unaligned in a record, such as a count at byte 2.
void decode(void* value, const unsigned char* bytes, int size, bool big_endian)
{
    memcpy(value, bytes, static_cast<size_t>(size));
    if (big_endian) projfile_swap_bytes(value, size);
}

// Measures by seeking to the end and then returns to the old position, so it can be called in the
// middle of a header. On failure the result is -1, which switches the extent check off.
int64_t stream_length(FILE* stream, ProjFileReader* r)
{
    int64_t pos = projfile_io_tell(stream, r);
    if (pos < 0 || projfile_io_seek(stream, 0, SEEK_END, r) != 0) return -1;
    int64_t size = projfile_io_tell(stream, r);
    if (projfile_io_seek(stream, pos, SEEK_SET, r) != 0) return -1;
    return size;
}

// A block whose data cannot lie inside the file. One that holds elements means that the
// file was cut or damaged: with cut_is_corrupt the file is corrupt (-1) rather than read
// as if the block were missing. Otherwise, and for an empty block, the block is dropped
// from the directory, so that it reads as absent and no count sizes more than the file holds.
int check_block_extents(ProjFileReader* r, int slots, bool cut_is_corrupt)
{
    if (r->file_size < 0) return 0;
    for (int id = 1; id <= slots; ++id) {
        BlockEntry& e = r->directory[id];
        if (!e.name[0]) continue;
        int64_t size = projfile_type_size(e.type);
        // A type without a known size is counted as one byte per element, the least it could
        // occupy.
        if (size == 0) size = 1;
        if (e.offset <= r->file_size) {
            // The stored name comes before the data. In a file of 1000 bytes, offset 900 and name
            // length 20 leave 80 bytes: 10 doubles fit, 11 do not. Dividing the room instead of
            // multiplying the count keeps a huge count from overflowing.
            const int64_t room = r->file_size - e.offset - r->name_length;
            if (room >= 0 && e.count <= room / size) continue;
        }
        if (cut_is_corrupt && e.count > 0) return -1;
        e = BlockEntry{};
    }
    return 0;
}

// Searches from the slot after the last match and then wraps round to the front, so a directory in
// table order finds each name at the first comparison. Returns 0 for a name the table does not
// have.
int find_slot(ProjFileReader* r, const char* name, int n, int start)
{
    // After a match in the last slot the caller's start is n + 1, which begins again at 1.
    if (start < 1 || start > n) start = 1;
    for (int id = start; id <= n; ++id)
        if (strcmp(r->names[id], name) == 0) return id;
    for (int id = 1; id < start; ++id)
        if (strcmp(r->names[id], name) == 0) return id;
    if (strcmp(name, "PART_ATTR2I2") == 0 && n >= PF_ALIAS_PART_ATTRI2) return PF_ALIAS_PART_ATTRI2;
    // This name is accepted by position: only when the search starts at the STIFTZAHL_PLOTTER
    // slot, that is, when the record matched before it filled the slot in front.
    if (strcmp(name, "STIFTZAHL_OBJEKT") == 0 && strcmp(r->names[start], "STIFTZAHL_PLOTTER") == 0)
        return start;
    return 0;
}

// Clamps a caller's name count to what the reader's table and directory hold.
int slot_count(ProjFileReader* r, int name_count)
{
    int n = name_count;
    if (n > r->name_count) n = r->name_count;
    if (n > PROJFILE_DIRECTORY_SLOTS) n = PROJFILE_DIRECTORY_SLOTS;
    return n < 0 ? 0 : n;
}

}  // namespace

// Callers that pass no reader all share one static context, set up on first use with the material
// table. Its directory, byte order and name length are those of the last header read that way, so
// two files cannot be read in turn through it.
ProjFileReader* projfile_context(ProjFileReader* reader)
{
    if (reader) return reader;
    static ProjFileReader* fallback = [] {
        static ProjFileReader state;
        state.read = default_read;
        state.seek = default_seek;
        state.tell = default_tell;
        state.names = projfile_material_block_names();
        state.name_count = projfile_material_block_name_count();
        state.file_size = -1;
        return &state;
    }();
    return fallback;
}

int projfile_type_size(int type)
{
    return type >= 1 && type <= PF_TYPE_COUNT ? kTypeSizes[type] : 0;
}

// Sets up the project name table, whereas the fallback context uses the material one. The reader
// must not be null here. Clearing first also resets the byte order, the name length and the
// directory, so a reader can be used again for another file.
void projfile_reader_init(ProjFileReader* reader)
{
    memset(reader, 0, sizeof *reader);
    reader->read = default_read;
    reader->seek = default_seek;
    reader->tell = default_tell;
    reader->names = projfile_block_names();
    reader->name_count = projfile_block_name_count();
    reader->file_size = -1;
}

// Also clears the hooks and the name table: the projfile_io functions then go to stdio, and each
// block id is refused because name_count is 0. Whatever io points to is not released.
void projfile_reader_clear(ProjFileReader* reader)
{
    memset(reader, 0, sizeof *reader);
}

BlockEntry* projfile_reader_directory(ProjFileReader* reader)
{
    return projfile_context(reader)->directory;
}

// Without a reader or a hook this is plain fread; the result counts whole elements, so callers
// compare it with count and not with bytes.
size_t projfile_io_read(void* buffer, size_t size, size_t count, FILE* stream, ProjFileReader* reader)
{
    if (reader && reader->read) return reader->read(buffer, size, count, stream, reader);
    return fread(buffer, size, count, stream);
}

int projfile_io_seek(FILE* stream, int64_t offset, int origin, ProjFileReader* reader)
{
    if (reader && reader->seek) return reader->seek(stream, offset, origin, reader);
    return fseeko(stream, static_cast<off_t>(offset), origin);
}

int64_t projfile_io_tell(FILE* stream, ProjFileReader* reader)
{
    if (reader && reader->tell) return reader->tell(stream, reader);
    return static_cast<int64_t>(ftello(stream));
}

// The hook is one global for all readers. The returned value lets a caller put the previous hook
// back.
ProjMagicHook projfile_install_magic_hook(ProjMagicHook hook)
{
    ProjMagicHook old = g_magic_hook;
    g_magic_hook = hook;
    return old;
}

void projfile_set_magic_hook() { g_magic_hook = projfile_viewer_magic_hook; }

int projfile_viewer_magic_hook(char* magic, ProjFileReader* reader)
{
    if (strcmp(magic, "OM_VIEWER") == 0) {
        // The replacement is one character shorter, so it fits the caller's buffer;
        // projfile_read_magic then goes on as for a project file.
        strcpy(magic, "ORMIX_OB");
        projfile_context(reader)->viewer_file = 1;
    }
    return 0;
}

// Returns the length of the line, 0 for an empty or an over-long one, or -1 when the stream ends
// first. The buffer needs n + 1 bytes. Reading byte by byte leaves the stream just after the
// terminator, where the byte order mark follows.
int projfile_read_magic_line(FILE* stream, char* buffer, int n, ProjFileReader* reader)
{
    if (!stream || !buffer || n < 0) return -1;
    ProjFileReader* r = projfile_context(reader);
    // Runs to n inclusive so that a line of exactly n characters still finds its terminator; a
    // further character at that place is dropped.
    for (int i = 0; i <= n; ++i) {
        unsigned char c;
        if (projfile_io_read(&c, 1, 1, stream, r) != 1) return -1;
        if (c == 0 || c == '\n') {
            buffer[i] = 0;
            return i;
        }
        if (i < n) buffer[i] = static_cast<char>(c);
    }
    buffer[n] = 0;
    // An over-long line is cut; the rest up to the next NUL belongs to it (an LF does not end it).
    for (;;) {
        unsigned char c;
        if (projfile_io_read(&c, 1, 1, stream, r) != 1) return -1;
        if (c == 0) return 0;
    }
}

int projfile_read_magic(FILE* stream, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    char magic[21];
    if (projfile_read_magic_line(stream, magic, 20, r) < 0) return -1;
    // The hook runs before the comparisons because it may rewrite the magic; a negative result
    // from it ends the read.
    if (g_magic_hook) {
        int rc = g_magic_hook(magic, r);
        if (rc < 0) return rc;
    }
    // Reached only when no hook has rewritten the name. The code -8011 sets such a file apart from
    // an unknown format, which gives -8008.
    if (strcmp(magic, "OM_VIEWER") == 0) {
        r->header_version = 0;
        return -8011;
    }
    if (strcmp(magic, "ORMIX_OB") == 0)
        r->header_version = 0;
    else if (strcmp(magic, "ORMIX_OBX26") == 0)
        r->header_version = 26;
    else
        return -8008;
    return projfile_read_header(stream, projfile_block_name_count(), r);
}

int projfile_read_header(FILE* stream, int name_count, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    unsigned char bom[2];
    if (!stream || projfile_io_read(bom, 1, 2, stream, r) != 2) return -1;
    // The mark is II for little-endian or MM for big-endian. It must be evaluated before the name
    // length, whose two bytes are decoded by it.
    if (bom[0] != bom[1] || (bom[0] != 'I' && bom[0] != 'M')) return -8008;
    r->big_endian = bom[0] == 'M';
    if (r->header_version == 26) {
        unsigned char field[2];
        if (projfile_io_read(field, 1, 2, stream, r) != 2) return -1;
        // Both fields are single bytes, so byte order plays no part here.
        if (field[0] < 20 || field[1] != 4) return -8008;
        r->name_length = field[0];
    } else {
        int16_t length;
        if (read_value(stream, &length, 2, r) != 0) return -1;
        // projfile_scan_directory skips name length - 20 bytes in each record, which must not
        // become negative.
        if (length < 20) return -8008;
        r->name_length = length;
        int rc = projfile_scan_directory(stream, name_count, r);
        if (rc < 0) return rc;
    }
    return projfile_check_datatypes(stream, r);
}

// Walks records of name length + 10 bytes: the name, a 2-byte type, a 4-byte count and a 4-byte
// offset. No record count is stored; the directory ends where the first block's data begins, so
// the smallest offset seen so far is the stop mark. If that is 330 and the records start at 30
// with length 30, ten are read.
int projfile_scan_directory(FILE* stream, int name_count, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (!stream || !r->names || r->name_length < 20) return -1;
    const int n = slot_count(r, name_count);
    for (int id = 1; id <= n; ++id) r->directory[id] = BlockEntry{};
    const int L = r->name_length;
    r->file_size = stream_length(stream, r);
    int64_t pos = projfile_io_tell(stream, r);
    if (pos < 0) return -1;
    int64_t smallest = INT64_MAX;
    int start = 1;
    int previous = 0;  // slot filled by the preceding ordinary record, 0 when none
    for (int records = 0; records < PROJFILE_MAX_RECORDS && pos < smallest; ++records) {
        unsigned char head[4];
        if (projfile_io_read(head, 1, 4, stream, r) != 4) return -1;
        // Four bytes are compared, including the NUL, so an ordinary name that merely starts with
        // X64 is not taken for this record. It holds 64-bit values for the record before it.
        if (memcmp(head, "X64", 4) == 0) {
            unsigned char body[16];
            if (projfile_io_read(body, 1, 16, stream, r) != 16) return -1;
            // 4 + 16 bytes are already read, so L - 10 more complete the L + 10 of a record.
            if (projfile_io_seek(stream, L - 10, SEEK_CUR, r) != 0) return -1;
            int64_t count, offset;
            decode(&count, body, 8, r->big_endian);
            decode(&offset, body + 8, 8, r->big_endian);
            // When the preceding name was not in the table there is no slot to correct, and the
            // values are dropped. Negative ones become 0, which keeps the rule of BlockEntry.
            if (previous) {
                r->directory[previous].count = count > 0 ? count : 0;
                r->directory[previous].offset = offset > 0 ? offset : 0;
                if (offset > 0 && offset < smallest) smallest = offset;
            }
        } else {
            char name[21] = {};
            memcpy(name, head, 4);
            if (projfile_io_read(name + 4, 1, 16, stream, r) != 16) return -1;
            if (L > 20 && projfile_io_seek(stream, L - 20, SEEK_CUR, r) != 0) return -1;
            unsigned char body[10];
            if (projfile_io_read(body, 1, 10, stream, r) != 10) return -1;
            int16_t type;
            // Unsigned, so that values from 2 GB up to 4 GB do not turn negative when stored as
            // int64_t.
            uint32_t count, offset;
            decode(&type, body, 2, r->big_endian);
            decode(&count, body + 2, 4, r->big_endian);
            decode(&offset, body + 6, 4, r->big_endian);
            name[20] = 0;
            int id = find_slot(r, name, n, start);
            previous = id;
            if (id) {
                BlockEntry& e = r->directory[id];
                memcpy(e.name, name, sizeof e.name);
                e.type = type;
                e.count = count;
                e.offset = offset;
                if (offset > 0 && offset < smallest) smallest = offset;
                start = id + 1;
            }
        }
        pos += L + 10;
    }
    return check_block_extents(r, n, true);
}

// Here the record's position is the block id: record 3 fills slot 3 whatever its name says. The
// names are compared with the table only when a block is first sought. Each record has 30 bytes,
// independent of the name length, and records beyond the table are not read.
int projfile_read_directory_fixed(FILE* stream, int record_count, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    unsigned char order[2];
    if (!stream || projfile_io_read(order, 1, 2, stream, r) != 2) return -1;
    r->big_endian = order[0] != 'I';
    int16_t length;
    if (read_value(stream, &length, 2, r) != 0) return -1;
    if (length < 1) return -8008;
    r->name_length = length;
    const int n = slot_count(r, record_count);
    for (int id = 1; id <= n; ++id) r->directory[id] = BlockEntry{};
    r->file_size = stream_length(stream, r);
    for (int id = 1; id <= n; ++id) {
        unsigned char rec[30];
        if (projfile_io_read(rec, 1, 30, stream, r) != 30) return -1;
        BlockEntry& e = r->directory[id];
        memcpy(e.name, rec, 20);
        e.name[20] = 0;
        int16_t type;
        int32_t count, offset;
        decode(&type, rec + 20, 2, r->big_endian);
        decode(&count, rec + 22, 4, r->big_endian);
        decode(&offset, rec + 26, 4, r->big_endian);
        e.type = type;
        // The fields are signed here; negative values become 0.
        e.count = count > 0 ? count : 0;
        e.offset = offset > 0 ? offset : 0;
    }
    // Material libraries keep reading what is there.
    check_block_extents(r, n, false);
    return projfile_check_datatypes(stream, r);
}

// Block 1 lists the element sizes as int16 values, which must equal 1, 1, 2, 4, 4, 4, 8, 2, 8 in
// type order. It needs the directory, the byte order and the name length, so it runs last. A
// differing size gives -8008, since blocks would be read with the wrong stride.
int projfile_check_datatypes(FILE* stream, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (!stream || !r->names || r->name_count < 1 || r->name_length < 1) return -1;
    const BlockEntry& e = r->directory[1];
    if (projfile_io_seek(stream, e.offset, SEEK_SET, r) != 0) return -1;
    const int L = r->name_length;
    const int k = L < 20 ? L : 20;
    char name[21] = {};
    if (projfile_io_read(name, 1, static_cast<size_t>(k), stream, r) != static_cast<size_t>(k))
        return -1;
    if (L > 20 && projfile_io_seek(stream, L - 20, SEEK_CUR, r) != 0) return -1;
    if (strcmp(name, r->names[1]) != 0) return -1;
    int16_t sizes[PF_TYPE_COUNT];
    // A shorter list is accepted: with 7 entries only types 1 to 7 are compared. Entries after the
    // ninth are ignored.
    const int count = e.count < PF_TYPE_COUNT ? static_cast<int>(e.count) : PF_TYPE_COUNT;
    if (projfile_io_read(sizes, 2, static_cast<size_t>(count), stream, r) != static_cast<size_t>(count))
        return -1;
    for (int i = 0; i < count; ++i) {
        if (r->big_endian) projfile_swap_bytes(&sizes[i], 2);
        if (sizes[i] != kTypeSizes[i + 1]) return -8008;
    }
    return 0;
}
