// The album blocks read after the texts: layer states, frame flags, explosions, design
// worlds, code texts, hidden section marks, fill areas, detail clips, printer settings
// and the reference lists of views in their three formats.
#include "album/albummore.h"

#include "album/albument.h"
#include "album/albumsheet.h"
#include "album/albumwalk.h"
#include "album/entfilter.h"
#include "album/sheetgfx.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "core/memheap.h"
#include "model/header.h"

#include <cstring>

namespace {

// read_ref_lists pairs each id with this kind; album_read_part_refs3 then overwrites it with the
// stored one.
constexpr int kKindPart = 4;
constexpr int kDevmodeMin = 220;
// The block is the wide form: after 32 characters of device name and two 16-bit
// versions come dmSize and dmDriverExtra (16-bit each).
constexpr int kDevmodeSizeAt = 68;

int open(BlockColumns* b, const AlbumReadCtx& c, int id, int type)
{
    return projfile_columns_open(b, c.stream, id, type, c.reader);
}

}  // namespace

void album_read_layer_states(const AlbumReadCtx& c)
{
    BlockColumns b;
    if (open(&b, c, BLK_PLOT_ALB_LAYER_STA, PF_TYPE_BYTE) != 0) return;
    album_each_entity(c.model, [&](SheetEntity* e) {
        BlockRun<uint8_t> v(&b, 256);
        // Any byte other than 1 or '1' becomes '0'. layers is filled from index 1, and a short run
        // leaves the entity's layers as they were.
        for (int k = 1; v && k <= 256; ++k) e->layers[k] = v[k - 1] == '1' || v[k - 1] == 1 ? '1' : '0';
    });
}

void album_read_frame_flags(const AlbumReadCtx& c)
{
    BlockColumns b;
    if (open(&b, c, BLK_PLOT_ALB_CLIP, PF_TYPE_BYTE) != 0) return;
    for (int s = 1; s <= sheet_count(c.model); ++s)
        sheet_entity_run<uint8_t>(&b, sheet_get(c.model, s), [](SheetEntity* e, uint8_t v) { e->frame_flags = v; });
}

int album_read_explosion(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_PLOT_ALB_EXPLOSION, PF_TYPE_DOUBLE, reader) != 0) return 0;
    for (int s = 1; s <= sheet_count(model); ++s) {
        AlbumSheet* sheet = sheet_get(model, s);
        // Values lie in triples per entity, not column by column: entity 2 has v[3] to v[5]. A
        // short run ends the reading, and the sheets before it keep their values.
        BlockRun<double> v(&b, 3 * int64_t(sheet->entity_count));
        if (!v) return -1;
        for (int e = 1; e <= sheet->entity_count; ++e)
            for (int k = 0; k < 3; ++k) {
                const double x = v[3 * (e - 1) + k];
                // Clamping turns -5 into 0 and 130 into 100.
                sheet->entities[e].explosion[k] = x < 0 ? 0 : x > 100 ? 100 : x;
            }
    }
    return 0;
}

int album_read_worlds(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    // A block that is there but empty counts as missing, not as failed.
    if (projfile_block_count(BLK_PLOT_ALB_MWLD_PID, reader) == 0 ||
        projfile_columns_open(&b, stream, BLK_PLOT_ALB_MWLD_PID, PF_TYPE_INT32, reader) != 0)
        return 0;
    for (int s = 1; s <= sheet_count(model); ++s)
        if (sheet_entity_run<int32_t>(&b, sheet_get(model, s), [](SheetEntity* e, int32_t v) { e->world = v; }) != 0)
            return -1;
    return 0;
}

int album_read_codes(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    BlockColumns h, t;
    int32_t head[2] = {0, 0};
    // The first value must be 1; anything else is passed over like a missing block, with 0.
    if (projfile_columns_open(&h, stream, BLK_QRCODE_INT, PF_TYPE_INT32, reader) != 0 ||
        projfile_columns_read(&h, head, 2) != 0 || head[0] != 1)
        return 0;
    // Four values per record: a count the block cannot hold is refused before allocating.
    if (head[1] < 0 || int64_t(head[1]) * 4 > h.left) return -1;
    BlockRun<int32_t> rec(&h, 4 * int64_t(head[1]));
    // The records are read whole before the text block is opened on the same stream.
    if (!rec || projfile_columns_open(&t, stream, BLK_QRCODE_CHAR, PF_TYPE_BYTE, reader) != 0) return -1;
    for (int r = 0; r < head[1]; ++r) {
        // A record is sheet number, entity number, entity kind and text length in UTF-16 units.
        const int32_t* q = &rec[4 * r];
        if (q[3] < 0) return -1;
        // The text is taken before the entity is looked up, so a skipped record still moves the
        // cursor to the next record's text.
        BlockRun<uint8_t> bytes(&t, 2 * int64_t(q[3]));
        if (!bytes) return -1;
        SheetEntity* e = q[1] >= 1 ? sheet_entity(model, q[0], q[1]) : nullptr;
        if (!e || q[0] < 1) continue;
        // Zeroed and one unit longer than the text, so the string is terminated even when no NUL
        // is stored.
        auto* code = static_cast<char16_t*>(mem_heap_calloc(size_t(q[3]) + 1, sizeof(char16_t)));
        if (!code) return -1;
        // UTF-16 units in the file's byte order, up to the first NUL.
        for (int k = 0; k < q[3]; ++k) {
            const uint8_t* p = &bytes[2 * k];
            // Bytes 41 00 give 0x0041 in little-endian order, 00 41 the same in big-endian;
            // without a reader little-endian is assumed.
            const uint16_t u = reader && reader->big_endian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
            if (u == 0) break;
            code[k] = char16_t(u);
        }
        // The entity owns its text, and a second record for the same entity replaces the first.
        mem_heap_free(e->code_text);
        e->code_text = code;
        e->kind = q[2];
    }
    return 0;
}

int album_read_hidden_sections(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_INVI_SCTN_LITXT, PF_TYPE_INT32, reader) != 0) return 0;
    // The first pass fills the ids of the lines, the second those of the titles. Each takes one
    // count per entity and then the ids: counts 2, 0 and 1 are followed by 3 ids.
    for (int pass = 0; pass < 2; ++pass) {
        BlockRun<int32_t> counts(&b, album_entity_total(model));
        if (!counts) return 0;
        int64_t k = 0;
        bool ok = true;
        album_each_entity(model, [&](SheetEntity* e) {
            const int32_t n = counts[k++];
            // The callback cannot end the walk, so after a failure ok turns the remaining calls
            // into no-ops.
            if (!ok || n <= 0) return;
            BlockRun<int32_t> ids(&b, n);
            if (!ids) {
                ok = false;
                return;
            }
            IntList* list = pass ? &e->hidden_texts : &e->hidden_lines;
            for (int i = 0; i < n; ++i) list_int_append(ids[i], list);
        });
        // A short block gives 0 as well, and the ids appended so far stay.
        if (!ok) return 0;
    }
    return 0;
}

int album_read_fill_areas(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    auto entity_block = [&](int id, void (*set)(SheetEntity*, int32_t)) {
        return projfile_columns_open(&b, stream, id, PF_TYPE_INT32, reader) == 0 &&
               album_entity_run<int32_t>(&b, model, set) == 0;
    };
    if (!entity_block(BLK_SYMBOL_FLA_COUNT, [](SheetEntity* e, int32_t v) { e->graphics.group_count = v > 0 ? v : 0; }))
        return 0;
    if (!entity_block(BLK_SYMBOL_FLA_FLAGS, [](SheetEntity* e, int32_t v) { e->graphics.spare = v; }))
        return 0;
    // Pass 0 fills group_sizes and pass 1 group_values, each from its own block; the sizes are
    // needed for the corner indices below.
    static const int ids[] = {BLK_SYMBOL_FLA_LENS, BLK_SYMBOL_FLA_STIFT};
    for (int pass = 0; pass < 2; ++pass) {
        if (projfile_columns_open(&b, stream, ids[pass], PF_TYPE_INT32, reader) != 0) return 0;
        bool ok = true;
        album_each_entity(model, [&](SheetEntity* e) {
            HatchPattern& g = e->graphics;
            if (!ok || g.group_count <= 0) return;
            BlockRun<int32_t> v(&b, g.group_count);
            int32_t** slot = pass ? &g.group_values : &g.group_sizes;
            ok = v && sheet_graphics_ints(slot, g.group_count) == 0;
            for (int i = 1; ok && i <= g.group_count; ++i) (*slot)[i] = v[i - 1];
        });
        if (!ok) return 0;
    }
    if (projfile_columns_open(&b, stream, BLK_SYMBOL_FLA_FELD, PF_TYPE_INT32, reader) != 0) return 0;
    bool ok = true;
    album_each_entity(model, [&](SheetEntity* e) {
        HatchPattern& g = e->graphics;
        if (!ok || g.group_count <= 0 || !g.group_sizes) return;
        int64_t corners = 0;
        // Sizes 4, -1 and 3 make 7 corners; the corner indices of one entity form a single run
        // across its groups.
        for (int i = 1; i <= g.group_count; ++i) corners += g.group_sizes[i] > 0 ? g.group_sizes[i] : 0;
        BlockRun<int32_t> v(&b, corners);
        ok = v && sheet_graphics_ints(&g.group_indices, corners) == 0;
        for (int64_t i = 1; ok && i <= corners; ++i) g.group_indices[i] = v[i - 1];
    });
    return 0;
}

int album_read_detail_clips(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_PLOT_DET_CLIP_DOUB, PF_TYPE_DOUBLE, reader) == 0)
        for (int s = 1; s <= sheet_count(model); ++s) {
            AlbumSheet* sheet = sheet_get(model, s);
            BlockRun<double> v(&b, 6 * int64_t(sheet->entity_count));
            if (!v) break;
            for (int e = 1; e <= sheet->entity_count; ++e) {
                std::memcpy(sheet->entities[e].clip, &v[6 * (e - 1)], sizeof(double[6]));
                // The flags are cleared here and set from the int block afterwards, so the order
                // of the two blocks matters; without the int block they end as 0.
                sheet->entities[e].clip_flags = 0;
            }
        }
    if (projfile_columns_open(&b, stream, BLK_PLOT_DET_CLIP_INT, PF_TYPE_INT32, reader) == 0)
        for (int s = 1; s <= sheet_count(model); ++s)
            sheet_entity_run<int32_t>(&b, sheet_get(model, s), [](SheetEntity* e, int32_t v) { e->clip_flags = v; });
    return 0;
}

void album_read_printer_settings(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_ALBUM_DEVMODE, PF_TYPE_BYTE, reader) != 0) return;
    // Files up to version 21 announce sizes without the bytes: nothing after a first
    // positive size can be trusted there.
    const bool with_bytes = model_file_version(model) > 21;
    for (int s = 1; s <= sheet_count(model); ++s) {
        AlbumSheet* sheet = sheet_get(model, s);
        // The old settings go first, so a sheet whose record fails below ends with null and size
        // 0.
        mem_heap_free(sheet->printer_settings);
        sheet->printer_settings = nullptr;
        sheet->printer_settings_size = 0;
        uint8_t word[4];
        if (projfile_columns_read(&b, word, 4) != 0) return;
        // Put together low byte first whatever the reader's byte order, as the block is opened as
        // bytes: DC 00 00 00 is 220.
        const int32_t size = int32_t(uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
                                     uint32_t(word[3]) << 24);
        if (size <= 0) continue;
        // Without the bytes the place of the next size is unknown, so the reading ends here for
        // the remaining sheets too.
        if (!with_bytes || size > b.left) return;
        // The buffer is zeroed and has a minimum size: a 40-byte record sits in 220 bytes, and its
        // size fields at 68 to 71 read as 0.
        auto* p = static_cast<uint8_t*>(mem_heap_calloc(size_t(size < kDevmodeMin ? kDevmodeMin : size), 1));
        if (!p) {
            // The bytes must still be passed over, or the next sheet would take its size from the
            // middle of them.
            projfile_columns_skip(&b, size);
            continue;
        }
        projfile_columns_read(&b, p, size);
        // Bytes DC 00 00 04 give 220 + 1024 = 1244, the length the settings claim for themselves;
        // a claim above the stored size drops them.
        const int used = (p[kDevmodeSizeAt] | p[kDevmodeSizeAt + 1] << 8) + (p[kDevmodeSizeAt + 2] | p[kDevmodeSizeAt + 3] << 8);
        if (used > size) {
            mem_heap_free(p);
            continue;
        }
        sheet->printer_settings = p;
        sheet->printer_settings_size = size;
    }
}

namespace {

// Counts per entity, then that many ids per entity, each stored as (id, part). The two
// blocks share the stream: the counts are read whole before the ids block is opened.
bool read_ref_lists(ProjectModel* model, FILE* stream, ProjFileReader* reader, int count_id, int ids_id,
                    bool part_sets_only, bool kinds_follow = false)
{
    BlockColumns b;
    int64_t listed = 0;
    // The same filter decides here and in the walk below; if the two differed, counts would go to
    // the wrong entities.
    album_each_entity(model, [&](SheetEntity* e) { listed += !part_sets_only || e->kind == -31; });
    if (projfile_columns_open(&b, stream, count_id, PF_TYPE_INT32, reader) != 0) return false;
    BlockRun<int32_t> counts(&b, listed);
    if (!counts || projfile_columns_open(&b, stream, ids_id, PF_TYPE_INT32, reader) != 0) return false;
    bool ok = true;
    int64_t k = 0;
    album_each_entity(model, [&](SheetEntity* e) {
        if (!ok || (part_sets_only && e->kind != -31)) return;
        const int32_t n = counts[k++];
        BlockRun<int32_t> ids(&b, n);
        if (n < 0 || !ids) {
            ok = false;
            return;
        }
        // Clears what a newer format left when it failed midway, as the older readers run after
        // it.
        list_intpair_free(&e->refs);
        for (int i = 0; i < n; ++i) list_intpair_append(ids[i], kKindPart, &e->refs);
        // Kinds are matched to ids by position, so the lists must stay in stored order until the
        // kinds are in.
        if (!kinds_follow) entity_filter_normalize(&e->refs);
    });
    return ok;
}

}  // namespace

void album_read_part_refs3(ProjectModel* model, FILE* stream, int* version, ProjFileReader* reader)
{
    // Tested before any list is touched, as a file without stored kinds is left to the older
    // formats.
    if (!projfile_block_exists(BLK_PLOT_ENTITY_TYPE, reader) ||
        !read_ref_lists(model, stream, reader, BLK_PLOT_PART_PID_ANZ_SECOND, BLK_PLOT_PART_PIDS_SECOND, false, true))
        return;
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_PLOT_ENTITY_TYPE, PF_TYPE_INT32, reader) != 0) return;
    bool ok = true;
    album_each_entity(model, [&](SheetEntity* e) {
        BlockRun<int32_t> kinds(&b, e->refs.count);
        ok = ok && kinds;
        for (int i = 0; ok && i < e->refs.count; ++i) e->refs.second[i + 1] = kinds[i];
    });
    // read_ref_lists left this step out, so it is made up for here, even after a short kinds run.
    album_each_entity(model, [](SheetEntity* e) { entity_filter_normalize(&e->refs); });
    // Leaving the version unset after a failure makes album_read_blocks try the older formats.
    if (ok) *version = 3;
}

void album_read_part_refs2(ProjectModel* model, FILE* stream, int* version, ProjFileReader* reader)
{
    if (read_ref_lists(model, stream, reader, BLK_PLOT_PART_PID_ANZ, BLK_PLOT_PART_PIDS, false)) *version = 2;
}

void album_read_part_refs1(ProjectModel* model, FILE* stream, int* version, ProjFileReader* reader)
{
    // Entities of a kind other than -31 have no count in this format and keep their lists.
    if (read_ref_lists(model, stream, reader, BLK_AUSSCHNITT_PART_REF, BLK_AUSSCHNITT_PART_PIDS, true)) *version = 1;
}
