// Test-side writer of block-container files (the program itself never writes them).
// A test describes the blocks by name with typed payloads; the writer lays out the
// magic line, byte-order mark, name length, directory and data in either byte order,
// and can damage any of it on purpose.
//
//   ProjWriter w;                                   // "ORMIX_OB", name length 20, DATATYPES
//   w.int32s("INFO", {1, 0, 0});
//   w.text_pair("MAKATTR_UNI_LEN", "MAKATTR_UNI_TXT", {u"Box"});
//   w.attr_family("PART_", {{pw_attr_double(7, 1.5)}});
//   w.find("INFO")->count = 1000;                   // damage: more than the file holds
//   PwOpened f(w, PwOrder::Big);                    // f.rc, then read with f.stream, f.r()
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

enum class PwOrder { Little, Big };

// A text of a scene as one fixed ANSI field of older files: width bytes, zero padded, at most
// width - 1 characters so a terminator remains. Scene texts are Latin-1, which Windows-1252
// shares; anything else becomes '?'.
std::string pw_ansi_field(const std::u16string& text, size_t width);

// One run of payload bytes; unit is the width that the big-endian form reverses
// (1 = stored as is: ANSI characters and raw bytes).
struct PwChunk {
    std::vector<uint8_t> bytes;
    int unit = 1;
};

struct PwBlock {
    std::string name;  // as written in the directory record
    int type = 0;      // directory data type
    std::vector<PwChunk> chunks;

    // Deliberate damage and special forms; -1 means "computed".
    std::string data_name;     // name written before the data (empty: the record's name)
    bool data_name_set = false;
    int64_t count = -1;        // directory element count
    int64_t offset = -1;       // directory data offset
    bool has_data = true;      // false: a directory record only (offset 0 unless set)
    bool x64 = false;          // an "X64" record follows the ordinary record
    int64_t x64_count = -1;    // values of the X64 record
    int64_t x64_offset = -1;

    PwBlock& add_int16(const std::vector<int16_t>& v);
    PwBlock& add_int32(const std::vector<int32_t>& v);
    PwBlock& add_int64(const std::vector<int64_t>& v);
    PwBlock& add_double(const std::vector<double>& v);
    PwBlock& add_utf16(const std::u16string& v);
    PwBlock& add_bytes(const std::vector<uint8_t>& v);
    PwBlock& add_ansi(const std::string& v);
    int64_t payload_bytes() const;
};

// One value of an attribute-store block family.
struct PwAttr {
    int32_t key = 0;
    uint32_t type_word = 0;
    double d = 0;
    int64_t i = 0;
    std::u16string s;
    int32_t str_index = 0;  // 1-based string-table index; 0 = a new table entry for s
};

uint32_t pw_type_word(int type, int code = 0, int row = 0);
PwAttr pw_attr_double(int32_t key, double x, int row = 0, int code = 0);
PwAttr pw_attr_int64(int32_t key, int64_t v, int row = 0, int code = 0);
PwAttr pw_attr_string(int32_t key, const std::u16string& s, int row = 0, int code = 0);
PwAttr pw_attr_word(int32_t key, uint32_t type_word);  // control words only, no payload

class ProjWriter {
public:
    ProjWriter();  // "ORMIX_OB", name length 20, a correct DATATYPES block first

    // Header. magic() writes the line and a NUL; magic_bytes() writes exactly the bytes given.
    ProjWriter& magic(const std::string& line);
    ProjWriter& magic_bytes(const std::string& raw);
    ProjWriter& byte_order_mark(const std::string& two);  // replaces "II"/"MM"
    ProjWriter& name_length(int length);
    ProjWriter& version26_second_byte(int value);  // the header of "ORMIX_OBX26" files
    ProjWriter& fixed_directory(bool on);  // legacy material-library layout (30-byte records)

    // Blocks, appended in directory order. DATATYPES exists from the start.
    PwBlock& block(const std::string& name, int type);
    PwBlock& int16s(const std::string& name, const std::vector<int16_t>& v);
    PwBlock& int32s(const std::string& name, const std::vector<int32_t>& v);
    PwBlock& int64s(const std::string& name, const std::vector<int64_t>& v);
    PwBlock& doubles(const std::string& name, const std::vector<double>& v);
    PwBlock& utf16(const std::string& name, const std::u16string& v);
    PwBlock& ansi(const std::string& name, const std::string& v);
    PwBlock& bytes(const std::string& name, const std::vector<uint8_t>& v);
    // Fixed-width ANSI fields, each cut or NUL-padded to width bytes.
    PwBlock& ansi_fields(const std::string& name, const std::vector<std::string>& fields, int width);
    // A LEN block of int32 lengths and a TXT block of the texts without terminators.
    void text_pair(const std::string& len_name, const std::string& txt_name,
                   const std::vector<std::u16string>& texts);
    // A raw record block: int32 record count, then the bytes; the directory counts the bytes.
    PwBlock& raw_records(const std::string& name, int32_t records, const std::vector<uint8_t>& data);
    // The seven blocks of an attribute store ("PART_", "GROUP_", "UML_", ...), entity by entity.
    void attr_family(const std::string& prefix, const std::vector<std::vector<PwAttr>>& entities);
    // A stand-alone "X64" record at this place of the directory.
    void x64_record(int64_t count, int64_t offset);

    PwBlock* find(const std::string& name, int nth = 1);
    void remove(const std::string& name);  // every block of that name
    // DATATYPES sizes for types 1, 2, ... (the correct ones by default).
    void datatypes(const std::vector<int16_t>& sizes);

    std::vector<uint8_t> build(PwOrder order) const;
    // Writes the file into the test temp folder and returns its path.
    std::string write(const std::string& file_name, PwOrder order) const;
    // Writes the file to exactly this path (the sample-project generator); false on failure.
    bool write_path(const std::string& path, PwOrder order) const;

private:
    struct Entry {
        int block = -1;  // index into blocks_, or -1 for a stand-alone X64 record
        int64_t count = 0, offset = 0;
    };
    std::string magic_ = std::string("ORMIX_OB") + '\0';
    std::string bom_;  // empty: from the byte order
    int name_length_ = 20;
    int v26_second_ = 4;
    bool fixed_ = false;
    std::deque<PwBlock> blocks_;  // a deque keeps returned references valid
    std::vector<Entry> entries_;
};

// The per-process temp folder of test fixtures (removed at exit).
std::string pw_temp_dir();
// An empty file name picks a new unique one.
std::string pw_write_bytes(const std::string& file_name, const std::vector<uint8_t>& bytes);

// An open read stream on bytes written to the temp folder; closed by the destructor.
struct PwStream {
    FILE* f = nullptr;
    PwStream() = default;
    explicit PwStream(const std::vector<uint8_t>& bytes, const std::string& file_name = "");
    explicit PwStream(const std::string& path);
    ~PwStream();
    PwStream(const PwStream&) = delete;
    PwStream& operator=(const PwStream&) = delete;
    operator FILE*() const { return f; }
};

struct ProjFileReader;

// A fixture opened as the program opens a project: a fresh reader, then the magic line,
// header and directory; rc is what that returned. The installed magic hook is set aside
// unless with_hook is set.
struct PwOpened {
    PwStream stream;
    std::unique_ptr<ProjFileReader> reader;
    int rc;
    PwOpened(const ProjWriter& w, PwOrder order, bool with_hook = false);
    explicit PwOpened(const std::vector<uint8_t>& bytes, bool with_hook = false);
    ~PwOpened();
    ProjFileReader* r() const { return reader.get(); }
};
