// Material table: records, names, previews, attributes, update bits, the release queue,
// the project blocks and resolution from a legacy library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appearance/img.h"
#include "appearance/mat.h"
#include "apptest.h"
#include "attributes/partprops.h"
#include "model/header.h"
#include "model/partappend.h"
#include "blockfile/bfcontainer.h"
#include "core/memheap.h"
#include "core/pixels.h"
#include "support/evlogring.h"
#include "support/failalloc.h"
#include "support/inputfiles.h"
#include "support/projwriter.h"
#include "support/scratchdir.h"

namespace {

// Widens byte by byte instead of decoding UTF-8, so it gives the right text for ASCII input; the
// names and temporary paths passed through it have to be ASCII.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Adds the release of the material table to the base model. A derived destructor body runs before
// the base destructor, so the model still exists when its table is freed.
struct MatModel : AppModel {
    ~MatModel() { mat_table_free(m); }
    // Returns the 1-based index of the new material. A negative red, the default, leaves the
    // colour out, and the resolution tests rely on that: a material without a colour counts there
    // as unresolved. Otherwise three values go under the one colour key in the order red, green,
    // blue, so add(u"x", 0.75) reads back as 0.75, 0.5, 0.25.
    int add(const char16_t* name, double red = -1)
    {
        int i;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns int.
        EXPECT_EQ(mat_add(m, &i, 1), 0);
        mat_name_set(m, i, name);
        if (red >= 0)
            for (double c : {red, 0.5, 0.25}) mat_attr_append_double(m, i, MAT_KEY_COLOR, 0, c, 0);
        return i;
    }
};

TEST(Mat, IdsNamesAndLookups)
{
    MatModel m;
    // The first name has blanks at both ends, which the stored name loses. The third material gets
    // a null name, which reads back as an empty string.
    const int a = m.add(u"  C:\\lib.ommat\\Oak  "), b = m.add(u"D:/x/y.mat\\Red"), c = m.add(nullptr);
    EXPECT_EQ(mat_count(m), 3);
    EXPECT_EQ(mat_id_get(m, a), 1);
    EXPECT_EQ(mat_find_by_id(m, 2), b);
    // Id 0 means no material. It stays unfound even after the third record is given that very id,
    // so a reference of 0 can't land on a record by chance.
    EXPECT_EQ(mat_find_by_id(m, 0), 0);
    mat_id_set(m, c, 0);
    EXPECT_EQ(mat_find_by_id(m, 0), 0);
    EXPECT_EQ(std::u16string(mat_name_get(m, a)), u"C:\\lib.ommat\\Oak");
    EXPECT_EQ(std::u16string(mat_name_display(m, a)), u"Oak");
    EXPECT_EQ(std::u16string(mat_name_get(m, c)), u"");
    // Index 4 is past the three records and gives null, unlike an existing record without a name,
    // which gives an empty string. Callers can tell the two apart.
    EXPECT_EQ(mat_name_get(m, 4), nullptr);
    // This lookup compares the part after the last backslash, the next one the whole stored name.
    // Both ignore case: "red" and "d:/x/y.MAT\red" find the same record.
    EXPECT_EQ(mat_find_by_name(m, u"red"), b);
    EXPECT_EQ(mat_find_by_raw_name(m, u"d:/x/y.MAT\\red"), b);
    EXPECT_EQ(mat_name_set(m, 9, u"x"), -8002);

    ASSERT_EQ(mat_name_set_joined(m, c, u"C:\\lib.ommat", u"Oak"), 0);
    EXPECT_EQ(std::u16string(mat_name_get(m, c)), u"C:\\lib.ommat\\Oak");
    EXPECT_EQ(std::u16string(mat_name_display(m, c)), u"Oak");
    // With an empty library part the separator is left out as well, so the name is "Oak" and not
    // "\Oak". When both parts are empty the record holds a null pointer instead of an empty
    // string.
    mat_name_set_joined(m, c, u"", u"Oak");
    EXPECT_EQ(std::u16string(mat_name_get(m, c)), u"Oak");
    mat_name_set_joined(m, c, u"", u"");
    EXPECT_EQ(m->appearance.materials.items[c].name, nullptr);
}

TEST(Mat, PreviewsBestSize)
{
    MatModel m;
    const int i = m.add(u"x");
    const uint8_t data[3] = {1, 2, 3};
    // All four previews have the same three bytes, and size 128 occurs at positions 0 and 3. The
    // loop below therefore identifies a preview by its pointer, as its contents would not tell
    // them apart.
    for (int size : {128, 64, 256, 128}) ASSERT_EQ(mat_preview_add(m, i, size, 3, data, 0), 0);
    int bytes;
    // The best preview is the smallest one not below the wanted size, and if none is that large,
    // the largest there is: 100 gives 128, 300 gives 256, and 1 gives 64.
    const struct {
        int wanted, size;
    } rows[] = {{100, 128}, {300, 256}, {64, 64}, {1, 64}};
    for (const auto& row : rows) {
        const uint8_t* p = mat_preview_best(m, i, row.wanted, &bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(bytes, 3);
        // The one found has the expected size: the first preview of that size.
        int k = 0;
        while (mat_preview_data(m, i, k, nullptr) != p) ++k;
        EXPECT_EQ(mat_preview_size_get(m, i, k), row.size) << row.wanted;
        // Of the two previews of 128, at positions 0 and 3, the earlier one must win.
        if (row.size == 128) {
            EXPECT_EQ(k, 0);
        }
    }
    // A bad index gives null and also sets the byte count to 0, so the 3 left from the loop above
    // does not survive.
    EXPECT_EQ(mat_preview_best(m, 7, 10, &bytes), nullptr);
    EXPECT_EQ(bytes, 0);
    // Index 0 is no record, as indices start at 1, and a negative byte count is refused with the
    // same code.
    EXPECT_EQ(mat_preview_add(m, 0, 1, 1, data, 0), -8002);
    EXPECT_EQ(mat_preview_add(m, i, 1, -1, data, 0), -8002);
}

TEST(Mat, AttributesAndClamps)
{
    MatModel m;
    const int i = m.add(u"x", 0.75);
    double r, g, b;
    EXPECT_EQ(mat_color_get(m, i, &r, &g, &b), 0);
    EXPECT_EQ(g, 0.5);
    const int bare = m.add(u"y");
    // A missing attribute gives -8010 and still writes the outputs: r held 0.75 from the call
    // before and is 0 afterwards.
    EXPECT_EQ(mat_color_get(m, bare, &r, &g, &b), -8010);
    EXPECT_EQ(r, 0);

    // The setter stores a clamped angle: -5 becomes 0, 120 becomes 89, and 45 passes unchanged.
    const struct {
        double in, out;
    } angles[] = {{-5, 0}, {120, 89}, {45, 45}};
    for (const auto& a : angles) {
        mat_bumpmap_angle_set(m, i, a.in);
        double v;
        ASSERT_EQ(mat_attr_get_double(m, i, MAT_KEY_BUMP_ANGLE, &v), 0);
        EXPECT_EQ(v, a.out);
    }
    MatTextureParams p;
    // The attribute itself takes any of these integers; the correction comes on reading the
    // parameters, where 0 and 4 turn into mapping 1 and 2 stays 2.
    for (int mapping : {0, 4, 2}) {
        mat_attr_set_int(m, i, MAT_KEY_MAPPING, mapping);
        ASSERT_EQ(mat_texture_params_get(m, &p, i), 0);
        EXPECT_EQ(p.mapping, mapping == 2 ? 2 : 1);
    }
    EXPECT_EQ(mat_texture_params_get(m, &p, bare), -8010);

    EXPECT_EQ(mat_texture_asset_get(m, i), 0);
    mat_texture_asset_set(m, i, 17);
    EXPECT_EQ(mat_texture_asset_get(m, i), 17);
    mat_core_hatching_set(m, i, 5);
    EXPECT_EQ(mat_core_hatching_get(m, i), 5);
    // The bump map has its own reference: setting the texture asset to 17 and the hatching to 5
    // leaves it at 0.
    EXPECT_EQ(mat_bumpmap_asset_get(m, i), 0);
    mat_texture_asset_set(m, i, 0);
    EXPECT_EQ(mat_texture_asset_get(m, i), 0);
    // A reference of another kind reads as none.
    mat_attr_set_ref(m, i, MAT_KEY_LINK_A, 0, 33, 4, 0);
    EXPECT_EQ(mat_link_a_get(m, i), 0);
}

// Deletion closes the gap, so whatever is kept per index has to move down with the record: name,
// id, update bits, buffer handle and attributes. If one of these stayed behind, material c would
// take over a value of b.
TEST(Mat, DeleteMovesRecordsBitsHandlesAndAttributes)
{
    MatModel m;
    m.add(u"a", 0.1);
    m.add(u"b", 0.2);
    m.add(u"c", 0.3);
    mat_dirty_set(m, 3, 5);
    mat_gpu_buffer_set(m, 2, 22);
    mat_gpu_buffer_set(m, 3, 33);
    // Material c moves from index 3 to 2 and keeps its id 3, so references by id stay good while
    // indices held from before the call do not.
    mat_delete(m, 2);
    ASSERT_EQ(mat_count(m), 2);
    EXPECT_EQ(std::u16string(mat_name_get(m, 2)), u"c");
    EXPECT_EQ(mat_id_get(m, 2), 3);
    EXPECT_EQ(mat_dirty_get(m, 2), 5);
    EXPECT_EQ(mat_gpu_buffer_get(m, 2), 33u);
    double r, g, b;
    mat_color_get(m, 2, &r, &g, &b);
    EXPECT_EQ(r, 0.3);
    int n;
    const uint32_t* queued;
    mat_gpu_released_take(m, &n, &queued);
    // The handle of the deleted material, 22, is queued for release, whereas 33 is still in use by
    // the moved record and must not appear here.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(queued[0], 22u);

    // Deleting a list: repeats and bad indices skipped.
    m.add(u"d");
    m.add(u"e");
    // The table is now a, c, d, e, and the list counts by these positions from before the call: 1
    // and 3 remove a and d, leaving c and e. Deleting one by one in list order would instead hit e
    // at position 3, once a was gone.
    const int list[] = {1, 3, 3, 9, 0};
    mat_delete_list(m, 5, list);
    ASSERT_EQ(mat_count(m), 2);
    EXPECT_EQ(std::u16string(mat_name_get(m, 1)), u"c");
    EXPECT_EQ(std::u16string(mat_name_get(m, 2)), u"e");
}

TEST(Mat, UpdateBitsAndReleaseQueue)
{
    MatModel m;
    const int i = m.add(u"a");
    // 7 sets the bits 1, 2 and 4, on the table here and on the material in the next line.
    mat_table_dirty_set(m, 7);
    mat_dirty_set(m, i, 7);
    mat_attr_set_double(m, i, MAT_KEY_DIFFUSE, 0.5);  // a changed attribute clears bit 1
    EXPECT_EQ(mat_dirty_get(m, i), 6);
    EXPECT_EQ(mat_table_dirty_get(m), 6);
    m.add(u"b");  // an append clears table bits 1 and 4
    // From 6 the append takes bit 4, and bit 1 was already clear, which leaves 2.
    EXPECT_EQ(mat_table_dirty_get(m), 2);
    // Index 99 is no material, yet the bit is cleared on the table all the same.
    mat_dirty_clear(m, 99, 2);
    EXPECT_EQ(mat_table_dirty_get(m), 0);

    // The queue grows: no handle is dropped.
    for (uint32_t h = 1; h <= 100; ++h) ASSERT_EQ(mat_gpu_buffer_release(m, h), 0);
    // Handle 0 stands for no buffer and is not queued, so the count below stays at 100.
    mat_gpu_buffer_release(m, 0);
    int n;
    const uint32_t* q;
    mat_gpu_released_take(m, &n, &q);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(q[99], 100u);
    EXPECT_EQ(mat_gpu_slots_grow(m), 0);
}

TEST(Mat, CopyAndCompare)
{
    MatModel m, other;
    const int a = m.add(u"lib\\A", 0.5);
    const uint8_t data[2] = {9, 9};
    mat_preview_add(m, a, 64, 2, data, 0);
    int c;
    // The copy goes into another model and brings the id, the preview and the attributes along, so
    // that the two compare as equal until one of them is changed.
    ASSERT_EQ(mat_add_copy(other, &c, m, a, 1), 0);
    EXPECT_EQ(mat_id_get(other, c), mat_id_get(m, a));
    EXPECT_EQ(mat_preview_count(other, c), 1);
    EXPECT_EQ(mat_compare(m, a, other, c, nullptr), 0);
    mat_attr_set_double(other, c, MAT_KEY_DIFFUSE, 0.1);
    EXPECT_NE(mat_compare(m, a, other, c, nullptr), 0);
    // Two materials that refer to each other compare and end.
    const int b = m.add(u"lib\\B", 0.5);
    // References hold the id of the target and not its index, hence mat_id_get here. With both
    // links in place, a comparison that follows references goes from a to b and back to a, and
    // needs a way to stop.
    mat_attr_set_ref(m, a, MAT_KEY_LINK_A, 0, MAT_KIND, mat_id_get(m, b), 0);
    mat_attr_set_ref(m, b, MAT_KEY_LINK_A, 0, MAT_KIND, mat_id_get(m, a), 0);
    EXPECT_NE(mat_compare(m, a, m, b, nullptr), 0);
}

// A project file's material blocks.
ProjWriter material_blocks(std::vector<int32_t> thumb_counts)
{
    ProjWriter w;
    // The ids 4 and 9 differ from the indices 1 and 2, so a test that mixes up id and index fails.
    w.int32s("MAT_OWN_PID", {4, 9});
    w.text_pair("MAT_PATH_UNI_LEN", "MAT_PATH_UNI_TXT", {u"C:\\libs\\wood.mat\\Oak", u"Red"});
    w.int32s("MAT_THUMB_COUNT", thumb_counts);
    // Sizes, lengths and bytes run on across all materials, and the counts divide them. With
    // counts 2 and 1, the first material takes sizes 64 and 128 with bytes 1 2 and 3 4 5, and the
    // second takes size 32 with byte 6. The lengths 2, 3 and 1 add up to the six bytes.
    w.int32s("MAT_THUMB_SIZE", {64, 128, 32});
    w.int32s("MAT_THUMB_PNG_LEN", {2, 3, 1});
    w.bytes("MAT_THUMB_PNG", {1, 2, 3, 4, 5, 6});
    return w;
}

TEST(MatBlocks, IdsNamesAndPreviews)
{
    // The same blocks are written in both byte orders, and the reader has to give equal results
    // for the two.
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        MatModel m;
        PwOpened f(material_blocks({2, 1}), order);
        ASSERT_EQ(f.rc, 0);
        EXPECT_EQ(mat_project_blocks_read(f.stream, m, f.r()), 0);
        ASSERT_EQ(mat_count(m), 2);
        EXPECT_EQ(mat_find_by_id(m, 9), 2);
        EXPECT_EQ(std::u16string(mat_name_display(m, 1)), u"Oak");
        ASSERT_EQ(mat_preview_count(m, 1), 2);
        int bytes;
        const uint8_t* p = mat_preview_data(m, 2, 0, &bytes);
        ASSERT_EQ(bytes, 1);
        // The second material's preview starts after the 2 + 3 bytes of the first material, at
        // offset 5, where the value is 6.
        EXPECT_EQ(p[0], 6);
        EXPECT_EQ(mat_preview_size_get(m, 1, 1), 128);
        EXPECT_EQ(attrstore_entity_count(mat_attr_store(m)) >= 2, true);
    }
    // The counts -1 and 4 add up to 3, the number of sizes, so a check of the sum alone would let
    // them pass; the sign of a count has to be tested too. The counts 2 and 5 ask for 7 previews
    // where there are 3.
    const struct {
        const char* what;
        std::vector<int32_t> counts;
    } bad[] = {{"negative count", {-1, 4}}, {"more previews than sizes", {2, 5}}};
    for (const auto& row : bad) {
        MatModel m;
        PwOpened f(material_blocks(row.counts), PwOrder::Little);
        EXPECT_LT(mat_project_blocks_read(f.stream, m, f.r()), 0) << row.what;
        // The refusal concerns the previews. Both materials are kept, and the first gets no
        // preview even where its own count of 2 could have been met.
        EXPECT_EQ(mat_count(m), 2) << row.what;
        EXPECT_EQ(mat_preview_count(m, 1), 0) << row.what;
    }
}

// A legacy library of the given material names (all 18 directory records, in order).
struct LegacyLib {
    std::vector<std::u16string> names;
    std::vector<double> koeff;  // 21 per material; default colour 0.2, 0.4, 0.6 and k[7] 0.5
    std::vector<std::string> textures;
    // Written for all materials alike, as the second half of TEXART.
    int16_t flags = 1;
    // -1 writes the true number of names. Any other value is written as it is while the other
    // blocks keep their real length, which lets a test claim a count that does not fit.
    int nmat = -1;
    bool wide_names = true;
    bool long_names = false;  // the names in MATLONGNAMES, each ended by a NUL
    bool previews = true;
    ProjWriter writer() const
    {
        const int n = int(names.size());
        ProjWriter w;
        w.fixed_directory(true);
        // A block without data still takes its directory record, so the records after it keep
        // their places.
        w.block("FILETYPE", 1).has_data = false;
        w.block("OTHERINFO", 1).has_data = false;
        w.int16s("NMAT", {int16_t(nmat >= 0 ? nmat : n)});
        std::vector<std::string> fields;
        for (const auto& s : names) fields.emplace_back(s.begin(), s.end());
        w.ansi_fields("MATNAMES", fields, 20);
        std::vector<double> k = koeff;
        if (k.empty())
            for (int i = 0; i < n; ++i) {
                // KOEFF is stored material by material: the 21 values of material i, counted from
                // 0, start at 21 * i.
                std::vector<double> row(21, 0.1);
                row[0] = 0.2, row[1] = 0.4, row[2] = 0.6, row[7] = 0.5;
                k.insert(k.end(), row.begin(), row.end());
            }
        w.doubles("KOEFF", k);
        // TEXART is stored column by column, unlike KOEFF: first one value for each material, then
        // the flags. Two materials with flags 1 give 2, 2, 1, 1.
        std::vector<int16_t> art(size_t(2 * n), 0);
        for (int i = 0; i < n; ++i) art[size_t(i)] = 2, art[size_t(n + i)] = flags;
        w.int16s("TEXART", art);
        // Twice as many fields as materials. The given textures fill the first half in material
        // order, and what is left stays empty.
        std::vector<std::string> tex(size_t(2 * n));
        for (size_t i = 0; i < textures.size() && i < size_t(n); ++i) tex[i] = textures[i];
        w.ansi_fields("TEXNAMES", tex, 256);
        w.doubles("TEXPARS", std::vector<double>(size_t(n), 95));
        PwBlock& ext = w.block("EXTPARS", 5);
        // 43 values per material, again by column: the first n are 0x10, one for each material,
        // and the rest are zero.
        std::vector<int32_t> four(size_t(43 * n), 0);
        for (int i = 0; i < n; ++i) four[size_t(i)] = 0x10;
        ext.add_int32(four);
        w.block("MINIMAT_SIZE", 4).has_data = false;
        if (previews) {
            // A preview takes 172 * 128 pixels of 3 bytes, which is 66048 bytes. Setting the first
            // byte of each marks one corner, so that a test can see which way up the image was
            // read.
            std::vector<uint8_t> px(size_t(66048) * size_t(n), 0);
            for (int i = 0; i < n; ++i) px[size_t(66048) * size_t(i)] = 200;  // top-left red
            w.bytes("MINIMAT_DATA", px);
        } else {
            w.block("MINIMAT_DATA", 2).has_data = false;  // previews stay black
        }
        w.int16s("TEXMAT1", std::vector<int16_t>(size_t(n), 1));
        if (long_names) {
            std::string all;
            // Names of any length follow one another here, and the NUL after each is what
            // separates them; the 20-byte fields of MATNAMES have no such marks to rely on.
            for (const auto& s : names) all.append(s.begin(), s.end()).push_back('\0');
            w.ansi("MATLONGNAMES", all);
        } else {
            w.block("MATLONGNAMES", 1).has_data = false;
        }
        if (wide_names) {
            w.text_pair("MATNAMES_UNI_LEN", "MATNAMES_UNI_TXT", names);
        } else {
            PwBlock& lengths = w.block("MATNAMES_UNI_LEN", 4);
            lengths.has_data = false;
            if (long_names) lengths.offset = int64_t(1) << 30;  // past the file: read as absent
            w.block("MATNAMES_UNI_TXT", 8).has_data = false;
        }
        w.block("TEXNAMES_UNI_LEN", 4).has_data = false;
        w.block("TEXNAMES_UNI_TXT", 8).has_data = false;
        return w;
    }
    // Writes the library in little-endian order and returns its path in the form the readers take.
    std::u16string write(const std::string& file) const { return wide(writer().write(file, PwOrder::Little)); }
};

TEST(MatLegacy, Materials)
{
    LegacyLib lib;
    lib.names = {u"Oak", u"Twentyfive characters ok"};
    lib.textures = {"*oak.jpg", "plain.jpg"};
    const std::u16string path = lib.write("wood.mat");
    MatModel m;
    ASSERT_EQ(mat_library_read(m, path.c_str()), 0);
    ASSERT_EQ(mat_count(m), 2);
    EXPECT_EQ(std::u16string(mat_name_get(m, 1)), path + u"\\Oak");
    EXPECT_EQ(std::u16string(mat_name_get(m, 2)), path + u"\\");  // 25 characters: no name
    double v;
    ASSERT_EQ(mat_attr_get_double(m, 1, MAT_KEY_REFRACTION, &v), 0);
    EXPECT_EQ(v, 1.0);
    // The result -8010 says the attribute was not stored at all, which is different from an angle
    // of 0.
    ASSERT_EQ(mat_attr_get_double(m, 1, MAT_KEY_BUMP_ANGLE, &v), -8010);
    EXPECT_NE(mat_texture_asset_get(m, 1), 0);
    EXPECT_EQ(mat_texture_asset_get(m, 2), 0);  // no '*': no asset and no mapping
    int64_t mapping = 0;
    EXPECT_EQ(mat_attr_get_int(m, 2, MAT_KEY_MAPPING, &mapping), -8010);
    EXPECT_EQ(mat_texture_multiply_get(m, 1), 1);
    ASSERT_EQ(mat_attr_get_double_at(m, 1, MAT_KEY_TEXTURE_SIZE, 2, &v), 0);
    EXPECT_EQ(attrstore_key_count(mat_attr_store(m), 1, MAT_KEY_GLOSS), 13);

    // The preview: a 172 x 128 PNG whose first row is the stored first (top) row.
    int bytes;
    const uint8_t* png = mat_preview_best(m, 1, 172, &bytes);
    ASSERT_NE(png, nullptr);
    ImageInfo info;
    void* px;
    ASSERT_EQ(img_memory_png_read_image(png, size_t(bytes), &info, &px), 0);
    EXPECT_EQ(info.width, 172);
    // The decoded image has its bottom row first, so the top row is number 127, at 127 * 172 * 4
    // bytes. A pixel is four bytes with red at position 2, which is where the stored 200 has to
    // appear.
    const uint8_t* top_left = static_cast<uint8_t*>(px) + size_t(127) * 172 * 4;
    EXPECT_EQ(top_left[2], 200);
    // The pixels belong to the caller and came from the aligned allocator, so they have to go back
    // through its own free function.
    mem_aligned_free(px);
}

TEST(MatLegacy, RefusedFilesAndLimits)
{
    MatModel m;
    LegacyLib zero;
    zero.names = {u"Glass"};
    zero.koeff = std::vector<double>(21, 0.0);  // k[7] = 0: no division
    ASSERT_EQ(mat_library_read(m, zero.write("zero.mat").c_str()), 0);
    double v = -1;
    mat_attr_get_double(m, 1, MAT_KEY_REFRACTION, &v);
    EXPECT_EQ(v, 0.0);

    LegacyLib no_names;
    no_names.names = {u"A"};
    no_names.wide_names = false;  // only MATNAMES: refused
    EXPECT_LT(mat_library_read(m, no_names.write("nonames.mat").c_str()), 0);

    LegacyLib too_many;
    too_many.names = {u"A"};
    // One above the largest count accepted; the test with ten thousand materials covers the other
    // side of this limit.
    too_many.nmat = 10001;
    EXPECT_LT(mat_library_read(m, too_many.write("many.mat").c_str()), 0);
    too_many.nmat = 0;
    EXPECT_LT(mat_library_read(m, too_many.write("none.mat").c_str()), 0);
    // The one material is Glass from the first library. The four refused readings share this
    // model, and none of them left a record behind.
    EXPECT_EQ(mat_count(m), 1);

    EXPECT_EQ(mat_library_read(m, u"/nonexistent/x.mat"), -8006);
    // The file ending is judged before the file is looked for: neither path exists, but .mat gives
    // the code for a missing file and .txt the one for an unknown kind.
    EXPECT_EQ(mat_library_read(m, u"/nonexistent/x.txt"), -8008);
    // A second folder is tried with the file name; failures write event 27000.
    const std::u16string good = zero.write("second.mat");
    const std::u16string folder = good.substr(0, good.rfind(u'/'));
    // The folder of the stored path does not exist, so the part after its last backslash,
    // second.mat, is looked for in the given folder.
    EXPECT_EQ(mat_library_load(m, u"C:\\gone\\second.mat", folder.c_str()), 0);
    // Created after the successful load, so the first record it holds comes from the failing one
    // below.
    EvlogTestRing ring;
    EXPECT_EQ(mat_library_load(m, u"C:\\gone\\absent.mat", folder.c_str()), -8006);
    ASSERT_FALSE(ring.records().empty());
    EXPECT_EQ(ring.records()[0].message(), MAT_EVENT_LIBRARY);
}

// 8-bit names are cut to 19 characters, however long: one of 28 or more was left on the
// heap and read as empty.
TEST(MatLegacy, LongNamesOfTheEightBitBlockAreCut)
{
    LegacyLib lib;
    // Lengths 5, 19, 28 and 300: below the limit, exactly at it, and two beyond. The cut is
    // expected to keep the first 19 characters, so the third name ends in "charact".
    lib.names = {u"Short", u"Nineteen characters", u"Twentyeight characters long!", std::u16string(300, u'x')};
    lib.wide_names = false;
    lib.long_names = true;
    const std::u16string path = lib.write("long.mat");
    MatModel m;
    ASSERT_EQ(mat_legacy_read(m, path.c_str()), 0);
    ASSERT_EQ(mat_count(m), 4);
    const std::u16string want[] = {u"Short", u"Nineteen characters", u"Twentyeight charact", std::u16string(19, u'x')};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(std::u16string(mat_name_get(m, i)), path + u"\\" + want[i - 1]) << i;
}

// Libraries that once misread, kept as found: each is refused (a block whose stored name
// does not match), after its names were read; LeakSanitizer checks that they were freed.
TEST(MatLegacy, KeptInputsAreRefusedCleanly)
{
    std::vector<InputFile> files;
    const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "appearance" / "fuzz-crashers" / "matlegacy";
    ASSERT_TRUE(input_files_read(folder, &files));
    // Without this check an empty folder would let the test pass with nothing read.
    ASSERT_FALSE(files.empty());
    for (const InputFile& f : files) {
        SCOPED_TRACE(f.name);
        // The reader takes a path, so the kept bytes are first written to a temporary file. A new
        // model for each input keeps the count of 0 meaningful.
        const std::u16string path = wide(pw_write_bytes(f.name, f.bytes));
        MatModel m;
        EXPECT_LT(mat_legacy_read(m, path.c_str()), 0);
        EXPECT_EQ(mat_count(m), 0);
    }
}

TEST(MatLegacy, TenThousandMaterialsRead)
{
    LegacyLib lib;
    lib.names.assign(10000, u"M");
    // With previews the library would take 10000 * 66048 bytes, about 660 MB, for a test that is
    // about the count.
    lib.previews = false;
    MatModel m;
    ASSERT_EQ(mat_legacy_read(m, lib.write("big.mat").c_str()), 0);
    EXPECT_EQ(mat_count(m), 10000);
}

TEST(MatResolve, OneReadingPerLibrary)
{
    LegacyLib lib;
    lib.names = {u"Red", u"Blue"};
    lib.textures = {"*/textures/red.jpg"};
    // The library in Lib/, and beside it an empty LIB/: the name in other case finds no
    // file, so only a reading shared with the name as written resolves it.
    namespace fs = std::filesystem;
    const fs::path root = fs::path(pw_temp_dir()) / "case-lib";
    fs::create_directories(root / "Lib");
    fs::create_directories(root / "LIB");
    ASSERT_TRUE(lib.writer().write_path((root / "Lib" / "colours.mat").string(), PwOrder::Little));
    const std::u16string path = wide((root / "Lib" / "colours.mat").string());
    const std::u16string upper = wide((root / "LIB" / "COLOURS.MAT").string());
    MatModel m;
    const int red = m.add((upper + u"\\Red").c_str());
    // It has a colour already, so it must be passed over: its 0.9 is checked below, and the
    // library in its name does not exist.
    const int done = m.add(u"other\\Done", 0.9);
    const int blue = m.add((path + u"\\blue").c_str());
    const int green = m.add((path + u"\\Green").c_str());
    // The result goes with the single library read and not with the materials filled, which are
    // two here, Red and Blue.
    EXPECT_EQ(mat_resolve_unresolved(m), 1);
    // The definitions are copied into the records that asked for them; the library's own materials
    // are not added to the project.
    EXPECT_EQ(mat_count(m), 4);
    double r, g, b;
    EXPECT_EQ(mat_color_get(m, red, &r, &g, &b), 0);
    EXPECT_EQ(g, 0.4);
    EXPECT_EQ(mat_color_get(m, blue, &r, &g, &b), 0);
    EXPECT_EQ(std::u16string(mat_name_display(m, blue)), u"blue");  // keeps its name and id
    EXPECT_EQ(mat_id_get(m, blue), 3);
    EXPECT_EQ(mat_color_get(m, done, &r, &g, &b), 0);
    EXPECT_EQ(r, 0.9);
    EXPECT_EQ(mat_color_get(m, green, &r, &g, &b), -8010);  // not in the library
    // The texture's file reference came along with the definition.
    char16_t tex[261];
    EXPECT_EQ(mat_texture_path_get(m, red, tex, 261), 0);
    EXPECT_EQ(std::u16string(tex), u"/textures/red.jpg");
    // Blue has no texture in the library. That is reported as 1 and not as an error, with the
    // buffer emptied so that the path of Red does not remain in it.
    EXPECT_EQ(mat_texture_path_get(m, blue, tex, 261), 1);
    EXPECT_EQ(tex[0], 0);
    EXPECT_EQ(mat_texture_load(m, red), 0u);  // nothing in the renderer's cache
    int n, *list;
    ASSERT_EQ(mat_unresolved_list(m, &n, &list), 0);
    EXPECT_EQ(n, 1);
    // The list, which holds the one material not found, Green, is allocated for the caller, who
    // has to free it.
    mem_heap_free(list);
}

// A project with no points and no texts keeps its unit when a library fills its materials.
TEST(MatResolve, ProjectKeepsItsUnit)
{
    LegacyLib lib;
    lib.names = {u"Red", u"Blue"};
    const std::u16string path = lib.write("units.mat");
    for (const char16_t* unit : {u"inch", u"cm"}) {
        MatModel m;
        model_unit_set(m, unit);
        const double metres = model_unit_meters(m);
        m.add(u"other\\Done", 0.9);
        const int blue = m.add((path + u"\\Blue").c_str());
        EXPECT_EQ(mat_resolve_unresolved(m), 1);
        double r, g, b;
        EXPECT_EQ(mat_color_get(m, blue, &r, &g, &b), 0);
        // Name and factor are compared separately, since one could change without the other.
        EXPECT_EQ(std::u16string(model_unit_name(m)), unit);
        EXPECT_EQ(model_unit_meters(m), metres);
    }
}

// A library that travels with the project is found in the project's folder, an XML
// library as a legacy one: the stored name's folder is where the project was made.
TEST(MatResolve, ALibraryBesideTheProjectFillsItsMaterials)
{
    const std::filesystem::path dir = scratch_dir_make("ormix_matbeside");
    ASSERT_FALSE(dir.empty());
    for (const char* file : {"beside.mat", "beside.ommat"}) {
        SCOPED_TRACE(file);
        const std::filesystem::path lib = dir / file;
        if (std::string(file).ends_with(".mat")) {
            LegacyLib legacy;
            legacy.names = {u"Oak"};
            // The writer puts its file in its own folder and returns the path, so the library is
            // copied from there to stand beside the project.
            std::filesystem::copy_file(legacy.writer().write(file, PwOrder::Little), lib);
        } else {
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before it is read. The value id is given three times, for red, green and
            // blue in that order.
            std::ofstream(lib) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<ommat xmlns=\"http://xml.example.org/materials/1.0\"><materials>"
                                  "<material id=\"1\" name=\"Oak\">"
                                  "<attributes xmlns=\"http://xml.example.org/attributes/1.0\">"
                                  "<v id=\"1000001\" t=\"d\">0.7</v><v id=\"1000001\" t=\"d\">0.4</v>"
                                  "<v id=\"1000001\" t=\"d\">0.2</v></attributes></material></materials></ommat>";
        }
        MatModel m;
        // The project file itself is not created; its path is set because the folder in it is
        // where the library is looked for.
        model_doc_path_set(m, wide((dir / "plan.omo").string()).c_str());
        // Made in a folder this machine does not have.
        const int oak = m.add((u"/made/elsewhere/" + wide(file) + u"\\Oak").c_str());
        EXPECT_EQ(mat_resolve_unresolved(m), 1);
        double r, g, b;
        EXPECT_EQ(mat_color_get(m, oak, &r, &g, &b), 0) << "the library beside the project was not read";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(MatParts, MaterialByNameIsSharedAcrossCase)
{
    MatModel m;
    const int oak = m.add(u"lib\\wood.mat\\Oak", 0.5);
    const int a = model_part_append_empty(m), b = model_part_append_empty(m), c = model_part_append_empty(m);
    ASSERT_EQ(attr_part_material_by_name_set(m, a, u"oak", 0, 0), 0);  // display name, any case
    EXPECT_EQ(attr_part_material_id_get(m, a), mat_id_get(m, oak));
    // This library does not exist, so the name can't be resolved and a material is added under it.
    // The next call differs in case alone and must find that material instead of adding another.
    ASSERT_EQ(attr_part_material_by_name_set(m, b, u"/no/such/lib.mat\\Red", 0, 0), 0);
    ASSERT_EQ(attr_part_material_by_name_set(m, c, u"/NO/SUCH/LIB.MAT\\red", 0, 0), 0);
    EXPECT_EQ(mat_count(m), 2);  // one new material for both spellings
    EXPECT_EQ(attr_part_material_id_get(m, b), attr_part_material_id_get(m, c));
    // Part 99 does not exist, and that is reported as -1 even though the material name could be
    // found.
    EXPECT_EQ(attr_part_material_by_name_set(m, 99, u"oak", 0, 0), -1);
}

}  // namespace
