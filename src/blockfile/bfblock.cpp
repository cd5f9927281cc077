// Typed block reads with name checks and byte swapping.
#include <climits>
#include <cstring>

#include "blockfile/bfcontainer.h"
#include "blockfile/bfreader_internal.h"

namespace {

// The directory has PROJFILE_DIRECTORY_SLOTS + 1 entries, so 964 is still a legal index while 0,
// the unused slot, is refused. The functions here that index the directory or the name table by id
// rely on this test, made by themselves or by the seek they call first.
bool valid_id(const ProjFileReader* r, int id)
{
    return id >= 1 && id <= r->name_count && id <= PROJFILE_DIRECTORY_SLOTS;
}

}  // namespace

// Reverses n bytes in place by swapping from both ends inwards: for n = 4, bytes 0 and 3 change
// places, then 1 and 2. With n below 2 nothing moves.
void projfile_swap_bytes(void* value, int n)
{
    auto* b = static_cast<unsigned char*>(value);
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        unsigned char t = b[i];
        b[i] = b[j];
        b[j] = t;
    }
}

void projfile_swap_array(void* values, int size, int n, int order)
{
    // Elements of one byte have no order, so text and byte blocks return here untouched.
    if (order == 1 || !values || size < 2) return;
    auto* b = static_cast<unsigned char*>(values);
    // The index is widened before the multiplication: 300,000,000 doubles span 2,400,000,000
    // bytes, more than an int can hold.
    for (int i = 0; i < n; ++i) projfile_swap_bytes(b + static_cast<size_t>(i) * size, size);
}

// Must be called with the stream at the block's offset. On success the stream has moved by the
// full name length and stands at the first data byte; on a mismatch it has moved as well, so the
// caller has to seek again.
int projfile_block_check_name(FILE* stream, int id, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    const int L = r->name_length;
    if (!stream || L < 1) return -1;
    // At most 20 bytes of a name are significant. With a name length of 32, 20 are read and
    // compared and the other 12 are passed over.
    const int k = L < 20 ? L : 20;
    char name[21] = {};
    if (projfile_io_read(name, 1, static_cast<size_t>(k), stream, r) != static_cast<size_t>(k))
        return -1;
    if (L > 20 && projfile_io_seek(stream, L - 20, SEEK_CUR, r) != 0) return -1;
    if (!r->names || !valid_id(r, id)) return -1;
    const char* expected = r->names[id];
    // An empty table entry matches nothing, not even an empty stored name.
    if (expected[0] && strcmp(name, expected) == 0) return 0;
    // The two alternative names hold only for the project table, because the same id means another
    // block in the material table.
    if (r->names == projfile_block_names()) {
        if (id == PF_ALIAS_PART_ATTRI2 && strcmp(name, "PART_ATTR2I2") == 0) return 0;
        if (id == PF_ALIAS_STIFTZAHL && strcmp(name, "STIFTZAHL_OBJEKT") == 0) return 0;
    }
    return -1;
}

// The first seek to a block reads its stored name and compares it; later ones jump straight to the
// data. With offset 1000 and name length 20 they go to 1020. If the reader's name length has
// changed since, the comparison is made again.
int projfile_block_seek(FILE* stream, int id, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (!stream || !valid_id(r, id)) return -1;
    BlockEntry& e = r->directory[id];
    // An absent or unreadable block has no place in the file.
    if (!e.name[0]) return -1;
    if (r->name_length > 0 && e.name_read == r->name_length)
        return projfile_io_seek(stream, e.offset + r->name_length, SEEK_SET, r);
    if (projfile_io_seek(stream, e.offset, SEEK_SET, r) != 0 || projfile_block_check_name(stream, id, r) != 0)
        return -1;
    // Set only after a match, so a block whose check failed is checked again on the next attempt.
    e.name_read = r->name_length;
    return 0;
}

int projfile_block_seek_checked(FILE* stream, int id, ProjFileReader* reader)
{
    if (!stream) return -1;
    return projfile_block_seek(stream, id, reader);
}

// Continues from wherever the stream stands, so a seek to the block or an earlier read of it must
// come first. The caller keeps n within the block's count, as projfile_columns_read does. A
// request for 0 elements succeeds before any argument is looked at, even with a null buffer.
int projfile_block_read_next(FILE* stream, void* buffer, int n, int type, int id,
                             ProjFileReader* reader)
{
    if (n == 0) return 0;
    ProjFileReader* r = projfile_context(reader);
    if (!stream || !buffer || n < 0 || !valid_id(r, id)) return -1;
    if (type != r->directory[id].type) return -1;
    const int size = projfile_type_size(type);
    // A directory can carry a type number outside 1..9; it may equal the requested type but has no
    // element size to read by.
    if (size == 0) return -1;
    if (projfile_io_read(buffer, static_cast<size_t>(size), static_cast<size_t>(n), stream, r) !=
        static_cast<size_t>(n))
        return -1;
    if (r->big_endian) projfile_swap_array(buffer, size, n, 0);
    return 0;
}

int projfile_block_read(FILE* stream, void* buffer, int n, int type, int id, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (!stream || !valid_id(r, id)) return -1;
    // Tested before the seek so that a wrong type leaves the stream where it was. With n = 0 the
    // type does not matter and the call only positions the stream at the block's data.
    if (n != 0 && type != r->directory[id].type) return -1;
    if (projfile_block_seek(stream, id, r) != 0) return -1;
    return projfile_block_read_next(stream, buffer, n, type, id, r);
}

// Gives 0 both for an absent block and for an empty one; projfile_block_exists tells them apart.
// Counts beyond int are capped, so 3,000,000,000 elements are reported as 2147483647.
int projfile_block_count(int id, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (!valid_id(r, id)) return 0;
    int64_t count = r->directory[id].count;
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

int projfile_block_exists(int id, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    return valid_id(r, id) && r->directory[id].name[0] ? 1 : 0;
}

// Takes the first four data bytes as an int32 without looking at the block's type. A result of -1
// is either a failure or a stored -1; projfile_block_read reports the two separately.
int projfile_block_read_int(FILE* stream, int id, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (projfile_block_seek(stream, id, r) != 0) return -1;
    int32_t value;
    if (projfile_io_read(&value, 4, 1, stream, r) != 1) return -1;
    if (r->big_endian) projfile_swap_bytes(&value, 4);
    return value;
}

// Here the directory count is a number of bytes, not counting the leading int32. The bytes are
// copied in the file's order, so the caller swaps whatever fields they contain. An empty block is
// a failure.
int projfile_block_read_raw(FILE* stream, void* buffer, int64_t capacity, int id,
                            ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (!buffer || projfile_block_seek(stream, id, r) != 0) return -1;
    const int64_t count = r->directory[id].count;
    if (count == 0 || count > capacity) return -1;
    int32_t records;
    // Read only to move past it, which is why it is not swapped.
    if (projfile_io_read(&records, 4, 1, stream, r) != 1) return -1;
    if (projfile_io_read(buffer, 1, static_cast<size_t>(count), stream, r) != static_cast<size_t>(count))
        return -1;
    return 0;
}

// n characters of one width at the current position, terminated in buffer[n].
static int read_chars(FILE* stream, void* buffer, int n, int type, int want, int id, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (!stream || !buffer || n < 1 || type != want || !valid_id(r, id)) return -1;
    // A separate code for a block stored in another type, so that a caller can try the other text
    // width; bad arguments and short reads give -1.
    if (r->directory[id].type != want) return -2;
    const int size = projfile_type_size(want);
    if (projfile_io_read(buffer, static_cast<size_t>(size), static_cast<size_t>(n), stream, r) != static_cast<size_t>(n))
        return -1;
    if (r->big_endian) projfile_swap_array(buffer, size, n, 0);
    // Clears one whole element after the text, so the buffer needs room for n + 1 characters: for
    // n = 5 in UTF-16, bytes 10 and 11 become zero.
    memset(static_cast<char*>(buffer) + static_cast<size_t>(n) * size, 0, static_cast<size_t>(size));
    return 0;
}

// Does not seek: the stream must already stand at the text.
int projfile_block_read_text(FILE* stream, char* buffer, int n, int type, int id, ProjFileReader* reader)
{
    return read_chars(stream, buffer, n, type, PF_TYPE_ANSI, id, reader);
}

int projfile_block_read_wtext(FILE* stream, char16_t* buffer, int n, int type, int id, ProjFileReader* reader)
{
    return read_chars(stream, buffer, n, type, PF_TYPE_UTF16, id, reader);
}

// Each slot takes width bytes in the file and width char16_t in memory. Bytes are widened one to
// one, with no code page conversion. Returns -1 for bad arguments, -2 for a block of another type
// and -3 for a short read, after which the earlier slots are already filled.
int projfile_block_read_ansi_slots_next(FILE* stream, char16_t* slots, int count, int width,
                                        int type, int id, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (!stream || !slots || count < 1 || width < 1 || type != PF_TYPE_ANSI || !valid_id(r, id))
        return -1;
    if (r->directory[id].type != PF_TYPE_ANSI) return -2;
    for (int i = 0; i < count; ++i) {
        char16_t* slot = slots + static_cast<size_t>(i) * width;
        memset(slot, 0, sizeof(char16_t) * static_cast<size_t>(width));
        int length = 0;
        bool ended = false;
        // The whole slot is read even after its text has ended, so that the next slot starts at
        // the right byte. A width of 600 is read as 256, 256 and 88 bytes.
        for (int done = 0; done < width;) {
            unsigned char chunk[256];
            int k = width - done < 256 ? width - done : 256;
            if (projfile_io_read(chunk, 1, static_cast<size_t>(k), stream, r) != static_cast<size_t>(k))
                return -3;
            for (int j = 0; j < k && !ended; ++j) {
                // Text stops at the first NUL or after width - 1 characters, which leaves the last
                // element of the slot zero as terminator.
                if (chunk[j] == 0 || length == width - 1)
                    ended = true;
                else
                    slot[length++] = chunk[j];
            }
            done += k;
        }
    }
    return 0;
}

// Starts at the first slot of the block; further slots follow with
// projfile_block_read_ansi_slots_next, as long as nothing else moves the stream.
int projfile_block_read_ansi_slots(FILE* stream, char16_t* slots, int count, int width, int type,
                                   int id, ProjFileReader* reader)
{
    ProjFileReader* r = projfile_context(reader);
    if (!stream || !slots || count < 1 || width < 1 || type != PF_TYPE_ANSI) return -1;
    if (projfile_block_seek(stream, id, r) != 0) return -1;
    return projfile_block_read_ansi_slots_next(stream, slots, count, width, type, id, r);
}
