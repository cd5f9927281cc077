/*
 * Lays out a block file in memory in either byte order and puts it on disk for a reader to open.
 * ProjWriter collects blocks, each a list of chunks in native byte order, and a separate list of
 * entries that sets the order of the directory and of the data. Nothing is placed or swapped until
 * build(), which sizes the directory, assigns offsets and then emits both, so one writer can be
 * built in both orders. PwStream and PwOpened take the finished bytes through a file in a
 * temporary folder that lives as long as the program.
 */
#include "support/projwriter.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "blockfile/bfcontainer.h"

// Values are copied with memcpy and reversed only for big-endian output, which is right only on a
// little-endian host.
static_assert(std::endian::native == std::endian::little, "the writer lays out little-endian data");

namespace {

// Bytes per element of block types 1 to 9, indexed by type - 1. The constructor also writes this
// table into the file as DATATYPES.
const int16_t kTypeSizes[] = {1, 1, 2, 4, 4, 4, 8, 2, 8};

int type_size(int type)
{
    // Any other type gives 0, which build() takes as a sign to count the block in bytes.
    return type >= 1 && type <= 9 ? kTypeSizes[type - 1] : 0;
}

template <class T>
PwChunk chunk_of(const std::vector<T>& v)
{
    PwChunk c;
    // The element size travels with the bytes, because it is all that tells Out::chunk how wide a
    // swap must be.
    c.unit = static_cast<int>(sizeof(T));
    c.bytes.resize(v.size() * sizeof(T));
    if (!v.empty()) memcpy(c.bytes.data(), v.data(), c.bytes.size());
    return c;
}

// The output buffer. With big set, value() and chunk() reverse each number, while raw() and name()
// write bytes as they are.
struct Out {
    std::vector<uint8_t> bytes;
    bool big = false;

    void raw(const void* p, size_t n)
    {
        auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    template <class T>
    void value(T v)
    {
        uint8_t b[sizeof(T)];
        memcpy(b, &v, sizeof(T));
        if (big) std::reverse(b, b + sizeof(T));
        raw(b, sizeof(T));
    }
    // A name in a field of width bytes, NUL-padded or cut.
    void name(const std::string& s, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes.push_back(i < static_cast<int>(s.size()) ? static_cast<uint8_t>(s[i]) : 0);
    }
    void chunk(const PwChunk& c)
    {
        if (!big || c.unit <= 1) {
            raw(c.bytes.data(), c.bytes.size());
            return;
        }
        // Each unit is reversed by itself, so the elements keep their order: 01 02 03 04 in units
        // of two becomes 02 01 04 03. The buffer limits a unit to 8 bytes.
        for (size_t i = 0; i + c.unit <= c.bytes.size(); i += c.unit) {
            uint8_t b[8];
            memcpy(b, c.bytes.data() + i, c.unit);
            std::reverse(b, b + c.unit);
            raw(b, c.unit);
        }
    }
};

struct TempDir {
    std::string path;
    TempDir()
    {
        // mkdtemp replaces the six X in place, so the string must be writable and holds the real
        // path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "ormix-fixtures-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create the fixture folder");
        path = pattern;
    }
    ~TempDir()
    {
        // The error code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

PwBlock& PwBlock::add_int16(const std::vector<int16_t>& v) { chunks.push_back(chunk_of(v)); return *this; }
PwBlock& PwBlock::add_int32(const std::vector<int32_t>& v) { chunks.push_back(chunk_of(v)); return *this; }
PwBlock& PwBlock::add_int64(const std::vector<int64_t>& v) { chunks.push_back(chunk_of(v)); return *this; }
PwBlock& PwBlock::add_double(const std::vector<double>& v) { chunks.push_back(chunk_of(v)); return *this; }
PwBlock& PwBlock::add_bytes(const std::vector<uint8_t>& v) { chunks.push_back(chunk_of(v)); return *this; }

PwBlock& PwBlock::add_utf16(const std::u16string& v)
{
    chunks.push_back(chunk_of(std::vector<char16_t>(v.begin(), v.end())));
    return *this;
}

PwBlock& PwBlock::add_ansi(const std::string& v)
{
    chunks.push_back(chunk_of(std::vector<char>(v.begin(), v.end())));
    return *this;
}

int64_t PwBlock::payload_bytes() const
{
    int64_t n = 0;
    for (const PwChunk& c : chunks) n += static_cast<int64_t>(c.bytes.size());
    return n;
}

uint32_t pw_type_word(int type, int code, int row)
{
    // Type goes in the low byte, code from bit 8 and row in bits 16 to 30. Type 2, code 5 and row
    // 3 give 0x30502. A code above 255 reaches into the bits of the row, where the two are merged
    // by or.
    return static_cast<uint32_t>(type) | ((static_cast<uint32_t>(code) & 0xFFFFFFu) << 8) |
           ((static_cast<uint32_t>(row) << 16) & 0x7FFF0000u);
}

PwAttr pw_attr_double(int32_t key, double x, int row, int code)
{
    PwAttr a;
    a.key = key;
    a.type_word = pw_type_word(2, code, row);
    a.d = x;
    return a;
}

PwAttr pw_attr_int64(int32_t key, int64_t v, int row, int code)
{
    PwAttr a;
    a.key = key;
    a.type_word = pw_type_word(3, code, row);
    a.i = v;
    return a;
}

PwAttr pw_attr_string(int32_t key, const std::u16string& s, int row, int code)
{
    PwAttr a;
    a.key = key;
    a.type_word = pw_type_word(1, code, row);
    a.s = s;
    return a;
}

PwAttr pw_attr_word(int32_t key, uint32_t type_word)
{
    // Takes the type word as given and sets no value, which allows types outside 1 to 3;
    // attr_family then stores just the key and the word.
    PwAttr a;
    a.key = key;
    a.type_word = type_word;
    return a;
}

ProjWriter::ProjWriter()
{
    datatypes(std::vector<int16_t>(std::begin(kTypeSizes), std::end(kTypeSizes)));
}

ProjWriter& ProjWriter::magic(const std::string& line)
{
    // The NUL is part of the magic and counts when build() compares it; magic_bytes() adds none.
    magic_ = line + '\0';
    return *this;
}

ProjWriter& ProjWriter::magic_bytes(const std::string& raw)
{
    magic_ = raw;
    return *this;
}

ProjWriter& ProjWriter::byte_order_mark(const std::string& two)
{
    bom_ = two;
    return *this;
}

ProjWriter& ProjWriter::name_length(int length)
{
    name_length_ = length;
    return *this;
}

ProjWriter& ProjWriter::version26_second_byte(int value)
{
    v26_second_ = value;
    return *this;
}

ProjWriter& ProjWriter::fixed_directory(bool on)
{
    fixed_ = on;
    return *this;
}

PwBlock& ProjWriter::block(const std::string& name, int type)
{
    blocks_.emplace_back();
    PwBlock& b = blocks_.back();
    b.name = name;
    b.type = type;
    Entry e;
    // Entries refer to blocks by index, so whatever inserts a block in front must shift them, as
    // datatypes() does.
    e.block = static_cast<int>(blocks_.size()) - 1;
    entries_.push_back(e);
    return b;
}

PwBlock& ProjWriter::int16s(const std::string& name, const std::vector<int16_t>& v) { return block(name, 3).add_int16(v); }
PwBlock& ProjWriter::int32s(const std::string& name, const std::vector<int32_t>& v) { return block(name, 4).add_int32(v); }
PwBlock& ProjWriter::int64s(const std::string& name, const std::vector<int64_t>& v) { return block(name, 9).add_int64(v); }
PwBlock& ProjWriter::doubles(const std::string& name, const std::vector<double>& v) { return block(name, 7).add_double(v); }
PwBlock& ProjWriter::utf16(const std::string& name, const std::u16string& v) { return block(name, 8).add_utf16(v); }
PwBlock& ProjWriter::ansi(const std::string& name, const std::string& v) { return block(name, 1).add_ansi(v); }
PwBlock& ProjWriter::bytes(const std::string& name, const std::vector<uint8_t>& v) { return block(name, 2).add_bytes(v); }

std::string pw_ansi_field(const std::u16string& text, size_t width)
{
    std::string field(width, '\0');
    // Stops one short of the width so that the field ends in a NUL: a width of 32 keeps 31
    // characters. Code units from 256 up become a question mark.
    for (size_t k = 0; k < text.size() && k + 1 < width; ++k) field[k] = text[k] < 256 ? char(text[k]) : '?';
    return field;
}

PwBlock& ProjWriter::ansi_fields(const std::string& name, const std::vector<std::string>& fields, int width)
{
    std::string all;
    for (const std::string& f : fields) {
        // Unlike pw_ansi_field, a string that fills the width is kept whole and has no NUL after
        // it.
        std::string field = f.substr(0, static_cast<size_t>(width));
        field.resize(static_cast<size_t>(width), '\0');
        all += field;
    }
    return ansi(name, all);
}

void ProjWriter::text_pair(const std::string& len_name, const std::string& txt_name,
                           const std::vector<std::u16string>& texts)
{
    std::vector<int32_t> lengths;
    std::u16string all;
    for (const std::u16string& t : texts) {
        // An empty string keeps its place as a length of 0: AB, an empty one and C give 2 0 1 and
        // the run ABC.
        lengths.push_back(static_cast<int32_t>(t.size()));
        all += t;
    }
    int32s(len_name, lengths);
    utf16(txt_name, all);
}

PwBlock& ProjWriter::raw_records(const std::string& name, int32_t records, const std::vector<uint8_t>& data)
{
    PwBlock& b = block(name, 2);
    // The record number is a chunk of its own so that it is swapped while the data is not. The
    // directory count leaves it out: 10 data bytes make a payload of 14 and a count of 10.
    b.add_int32({records});
    b.add_bytes(data);
    b.count = static_cast<int64_t>(data.size());
    return b;
}

void ProjWriter::attr_family(const std::string& prefix, const std::vector<std::vector<PwAttr>>& entities)
{
    std::vector<int32_t> ref, control, str_idx, str_len;
    std::vector<double> dbl;
    std::vector<int64_t> integer;
    std::u16string txt;
    for (const std::vector<PwAttr>& values : entities) {
        // One count per entity, even 0, so that the flat list of key and type word pairs can be
        // divided among the entities again. The values lie in one pool per type, in the order of
        // the pairs.
        ref.push_back(static_cast<int32_t>(values.size()));
        for (const PwAttr& a : values) {
            control.push_back(a.key);
            control.push_back(static_cast<int32_t>(a.type_word));
            switch (a.type_word & 0xFF) {
            case 1:
                // String indexes count from 1, and 0 asks for a new string. The first one stored
                // gets 1, and a later attribute with str_index 1 shares it without adding text.
                if (a.str_index != 0) {
                    str_idx.push_back(a.str_index);
                } else {
                    str_len.push_back(static_cast<int32_t>(a.s.size()));
                    txt += a.s;
                    str_idx.push_back(static_cast<int32_t>(str_len.size()));
                }
                break;
            case 2: dbl.push_back(a.d); break;
            case 3: integer.push_back(a.i); break;
            default: break;
            }
        }
    }
    int32s(prefix + "ATTR2_REF", ref);
    int32s(prefix + "ATTR2_CONTROL", control);
    doubles(prefix + "ATTR2_DOUBLE", dbl);
    int64s(prefix + "ATTR2_INTEGER", integer);
    int32s(prefix + (prefix == "UML_" ? "ATTR2_STR_INDEX" : "ATTR2_STR_IDX"), str_idx);
    int32s(prefix + "ATTR2_STR_LEN", str_len);
    utf16(prefix + "ATTR2_STR_TXT", txt);
}

void ProjWriter::x64_record(int64_t count, int64_t offset)
{
    Entry e;
    e.count = count;
    e.offset = offset;
    entries_.push_back(e);
}

PwBlock* ProjWriter::find(const std::string& name, int nth)
{
    for (const Entry& e : entries_)
        if (e.block >= 0 && blocks_[e.block].name == name && --nth == 0) return &blocks_[e.block];
    return nullptr;
}

void ProjWriter::remove(const std::string& name)
{
    // Only the entry goes. The block stays in blocks_, so the other indexes hold, and build()
    // writes neither a record nor data for it.
    std::erase_if(entries_, [&](const Entry& e) { return e.block >= 0 && blocks_[e.block].name == name; });
}

void ProjWriter::datatypes(const std::vector<int16_t>& sizes)
{
    PwBlock* b = find("DATATYPES");
    // A missing table is created in front, and every index moves up by one to match. An existing
    // one keeps its place and just gets new contents.
    if (!b) {
        blocks_.emplace_front();
        b = &blocks_.front();
        b->name = "DATATYPES";
        b->type = 3;
        for (Entry& e : entries_)
            if (e.block >= 0) ++e.block;
        Entry e;
        e.block = 0;
        entries_.insert(entries_.begin(), e);
    }
    b->chunks.clear();
    b->add_int16(sizes);
}

std::vector<uint8_t> ProjWriter::build(PwOrder order) const
{
    const bool big = order == PwOrder::Big;
    // Twelve characters are compared, the eleven of the name and the NUL, so a magic without the
    // NUL does not count as version 26.
    const bool v26 = magic_.compare(0, 12, std::string("ORMIX_OBX26") + '\0') == 0;
    const int L = name_length_;
    Out out;
    out.big = big;
    out.raw(magic_.data(), magic_.size());
    std::string bom = bom_.empty() ? (big ? "MM" : "II") : bom_;
    out.raw(bom.data(), bom.size());
    // Version 26 stores the name length in a single byte and a free second byte; otherwise it is
    // one 16-bit number in the file's byte order.
    if (v26 && !fixed_) {
        out.bytes.push_back(static_cast<uint8_t>(L));
        out.bytes.push_back(static_cast<uint8_t>(v26_second_));
    } else {
        out.value(static_cast<int16_t>(L));
    }

    // Directory size first, so that the data offsets are known.
    int64_t records = 0;
    for (const Entry& e : entries_) {
        if (e.block < 0) {
            records += fixed_ ? 0 : 1;
            continue;
        }
        records += 1 + (blocks_[e.block].x64 && !fixed_ ? 1 : 0);
    }
    // Fixed records take 20 + 2 + 4 + 4 bytes. Otherwise the name takes L, and an X64 record fills
    // the same L + 10 with 4 + 8 + 8 bytes and L - 10 of padding, so L must be at least 10 for it.
    int64_t record_size = fixed_ ? 30 : L + 10;
    if (v26 && !fixed_) records = 0;  // this writer gives version-26 files no directory
    int64_t pos = static_cast<int64_t>(out.bytes.size()) + records * record_size;

    struct Placed {
        int64_t count, offset;
    };
    std::vector<Placed> placed(blocks_.size(), Placed{0, 0});
    for (const Entry& e : entries_) {
        if (e.block < 0) continue;
        const PwBlock& b = blocks_[e.block];
        int size = type_size(b.type);
        int64_t payload = b.payload_bytes();
        placed[e.block].count = size ? payload / size : payload;
        placed[e.block].offset = b.has_data ? pos : 0;
        // An offset points at the name in front of the data, so the next block starts L + payload
        // further on. With L = 24 and 12 bytes of data that is 36.
        if (b.has_data) pos += L + payload;
    }

    if (!v26 || fixed_) {
        for (const Entry& e : entries_) {
            if (e.block < 0) {
                if (fixed_) continue;
                out.raw("X64", 4);
                out.value(e.count);
                out.value(e.offset);
                out.name("", L - 10);
                continue;
            }
            const PwBlock& b = blocks_[e.block];
            const int64_t real_count = placed[e.block].count;
            const int64_t real_offset = placed[e.block].offset;
            // A preset count or offset changes only what the directory says; the data stays where
            // it was placed.
            int64_t count = b.count >= 0 ? b.count : real_count;
            int64_t offset = b.offset >= 0 ? b.offset : real_offset;
            if (fixed_) {
                out.name(b.name, 20);
                out.value(static_cast<int16_t>(b.type));
                out.value(static_cast<int32_t>(count));
                out.value(static_cast<int32_t>(offset));
                continue;
            }
            out.name(b.name, L);
            out.value(static_cast<int16_t>(b.type));
            out.value(static_cast<uint32_t>(count));
            out.value(static_cast<uint32_t>(offset));
            if (b.x64) {
                out.raw("X64", 4);
                // Here -1 alone means the real value. Other negative numbers are written as they
                // are, so a record can carry them.
                out.value(b.x64_count >= 0 || b.x64_count < -1 ? b.x64_count : real_count);
                out.value(b.x64_offset >= 0 || b.x64_offset < -1 ? b.x64_offset : real_offset);
                out.name("", L - 10);
            }
        }
    }

    // Must visit the same entries in the same order as the placing loop and skip the same blocks,
    // or the offsets no longer match.
    for (const Entry& e : entries_) {
        if (e.block < 0) continue;
        const PwBlock& b = blocks_[e.block];
        if (!b.has_data) continue;
        out.name(b.data_name_set ? b.data_name : b.name, L);
        for (const PwChunk& c : b.chunks) out.chunk(c);
    }
    return out.bytes;
}

std::string ProjWriter::write(const std::string& file_name, PwOrder order) const
{
    return pw_write_bytes(file_name, build(order));
}

static bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a failed write. Its result counts
    // because buffered bytes may reach the disk only then.
    return fclose(f) == 0 && ok;
}

bool ProjWriter::write_path(const std::string& path, PwOrder order) const
{
    // Reports failure by returning false, where write() throws.
    return write_file(path, build(order));
}

std::string pw_temp_dir()
{
    // Created on the first call and removed at program exit, so returned paths stay good until
    // then.
    static TempDir dir;
    return dir.path;
}

std::string pw_write_bytes(const std::string& file_name, const std::vector<uint8_t>& bytes)
{
    static int serial = 0;
    // Only unnamed files draw a number; using a given name again overwrites the earlier file.
    std::string name = file_name.empty() ? "fixture-" + std::to_string(++serial) + ".omo" : file_name;
    std::string path = pw_temp_dir() + "/" + name;
    if (!write_file(path, bytes)) throw std::runtime_error("cannot write fixture " + path);
    return path;
}

PwStream::PwStream(const std::vector<uint8_t>& bytes, const std::string& file_name)
    : PwStream(pw_write_bytes(file_name, bytes))
{
}

// A file that cannot be opened leaves f null rather than throwing, which is why the destructor
// tests it.
PwStream::PwStream(const std::string& path) : f(fopen(path.c_str(), "rb")) {}

PwStream::~PwStream()
{
    if (f) fclose(f);
}

PwOpened::PwOpened(const ProjWriter& w, PwOrder order, bool with_hook) : PwOpened(w.build(order), with_hook) {}

PwOpened::PwOpened(const std::vector<uint8_t>& bytes, bool with_hook)
    : stream(bytes), reader(std::make_unique<ProjFileReader>())
{
    projfile_reader_init(reader.get());
    // The hook is shared by all readers, so it is taken out for this one read and put back
    // straight after. The result of the read is kept in rc for the caller to check.
    ProjMagicHook saved = with_hook ? nullptr : projfile_install_magic_hook(nullptr);
    rc = projfile_read_magic(stream, reader.get());
    if (!with_hook) projfile_install_magic_hook(saved);
}

PwOpened::~PwOpened() = default;
