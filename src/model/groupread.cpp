#include "model/groupread.h"

#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/list.h"
#include "core/mathdeg.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "geometry/intersect.h"
#include "model/animscript.h"
#include "model/grouptab.h"
#include "model/header.h"
#include "model/model.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using GroupTextSetter = int (*)(ProjectModel*, int, const char16_t*);

struct TextColumn {
    int len_id, txt_id, legacy_id, width;
    GroupTextSetter set;
};

// Writes a text column for every group when one of its texts is non-empty (always
// with write_all); a missing or damaged block leaves the defaults.
void read_text_column(FILE* stream, ProjectModel* model, const TextColumn& c, bool write_all, ProjFileReader* reader)
{
    const int n = group_count(model);
    BlockStrings texts{};
    if (projfile_strings_open(&texts, n, c.len_id, c.txt_id, c.legacy_id, c.width, stream, reader) >= 0) {
        bool any = write_all;
        for (int i = 0; i < n && !any; ++i) {
            const char16_t* s = nullptr;
            any = projfile_strings_peek(&texts, i, &s) == 1;
        }
        for (int g = 1; any && g <= n; ++g) {
            const char16_t* s = nullptr;
            projfile_strings_peek(&texts, g - 1, &s);
            c.set(model, g, s ? s : u"");
        }
    }
    projfile_strings_free(&texts);
}

int group_origin_file_store(ProjectModel* model, int g, const char16_t* s) { return group_origin_file_set(model, g, s), 0; }
int group_oft_store(ProjectModel* model, int g, const char16_t* s) { return group_oft_set(model, g, s), 0; }
int group_lft_store(ProjectModel* model, int g, const char16_t* s) { return group_lft_set(model, g, s), 0; }

// User attributes 1..5: attribute 1 of every group, then attribute 2, ... as far as the
// texts go; an attribute is written only when one of its texts is non-empty.
void read_user_attributes(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    static const GroupTextSetter setters[5] = {attr_group_user_attri1_set, attr_group_user_attri2_set,
                                               attr_group_user_attri3_set, attr_group_user_attri4_set,
                                               attr_group_user_attri5_set};
    const int n = group_count(model);
    const int64_t wanted = 5 * int64_t(n);
    const int64_t held = projfile_block_exists(BLK_GR_NEUATTR_UNI_LEN, reader)
                             ? projfile_block_count(BLK_GR_NEUATTR_UNI_LEN, reader)
                             : projfile_block_count(BLK_GR_NEUATTRIS, reader) / 64;
    const int count = int(std::min(wanted, held));
    BlockStrings texts{};
    if (count > 0 && projfile_strings_open(&texts, count, BLK_GR_NEUATTR_UNI_LEN, BLK_GR_NEUATTR_UNI_TXT,
                                           BLK_GR_NEUATTRIS, 64, stream, reader) >= 0)
        for (int a = 0; a < 5; ++a) {
            bool any = false;
            for (int g = 1; g <= n && !any; ++g) {
                const char16_t* s = nullptr;
                any = projfile_strings_peek(&texts, a * n + g - 1, &s) == 1;
            }
            for (int g = 1; any && g <= n; ++g) {
                const char16_t* s = nullptr;
                projfile_strings_peek(&texts, a * n + g - 1, &s);
                setters[a](model, g, s ? s : u"");
            }
        }
    projfile_strings_free(&texts);
}

// n doubles of a block; false when it is missing or shorter.
bool read_doubles(FILE* stream, int id, std::vector<double>& out, int n, ProjFileReader* reader)
{
    out.assign(size_t(n), 0.0);
    return projfile_read_run(stream, out.data(), 0, n, PF_TYPE_DOUBLE, id, reader) == 0;
}

bool any_above_tolerance(const std::vector<double>& v)
{
    return std::any_of(v.begin(), v.end(), [](double x) { return std::fabs(x) > math_tolerance; });
}

void read_numbers(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = group_count(model);
    std::vector<double> v;
    const bool multipliers = read_doubles(stream, BLK_GROUP_MULTIPLIER, v, n, reader) && any_above_tolerance(v);
    for (int g = 1; g <= n; ++g) attr_group_multiplier_set(model, g, multipliers ? v[size_t(g - 1)] : 1.0);
    if (read_doubles(stream, BLK_GROUP_GEW_NUMERISCH, v, n, reader) && any_above_tolerance(v))
        for (int g = 1; g <= n; ++g) attr_group_weight_set(model, g, v[size_t(g - 1)]);
}

// Files up to version 25 stored the move of a one-command group script turned by
// 180 degrees in the plane.
void turn_old_moves(ProjectModel* model)
{
    AnimCommandList commands{};
    for (int g = 1; g <= group_count(model); ++g) {
        const char16_t* script = attr_group_action_string_get(model, g);
        if (!script || !script[0]) continue;
        if (anim_script_parse(model, script, 6, g, &commands) < 0 || commands.count != 1 || commands.items[1].code != 1)
            continue;
        AnimCommand& c = commands.items[1];
        double angle = 0;
        const double length = geom_polar(c.dx, c.dy, &angle);
        const double turned = math_angle_norm360(angle + 180.0);
        c.dx = length * math_cos_deg(turned);
        c.dy = length * math_sin_deg(turned);
        char16_t* text = nullptr;
        if (anim_script_format(model, &text, &commands) == 0 && text) attr_group_action_string_set(model, g, text);
        mem_heap_free(text);
    }
    anim_script_list_free(&commands);
}

void read_words(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = group_count(model);
    std::vector<double> angles;
    if (read_doubles(stream, BLK_GRUPPEN_WINKEL, angles, n, reader))
        for (int g = 1; g <= n; ++g) group_angle_set(model, g, angles[size_t(g - 1)]);
    static const struct {
        int id;
        void (*set)(ProjectModel*, int, int);
    } words[] = {{BLK_GRUPPEN_BB_ORI, group_bb_ori_set},
                 {BLK_GRUPPEN_BB_ZOOM, group_bb_zoom_set},
                 {BLK_GRUPPEN_FLAGS, group_flag_bits_set},
                 {BLK_GRUPPEN_GR_PAR_CAB, group_flags_set}};
    MemBuffer<int32_t> v(int64_t(n) + 1);
    for (const auto& w : words)
        if (v.p && projfile_read_ints(stream, n, v.p, w.id, reader) == 0)
            for (int g = 1; g <= n; ++g) w.set(model, g, v.p[g]);
}

// GRUPPEN1: n member counts, then each group's part indexes. Counts that are negative
// or add up beyond the block, or lists that cannot be read, join no part to a group;
// the groups still get their fresh ids.
void read_legacy_members(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = group_count(model);
    MemBuffer<int32_t> counts(int64_t(n) + 1);
    if (!counts.p || projfile_read_ints(stream, n, counts.p, BLK_GRUPPEN1, reader) != 0) return;
    int64_t total = 0;
    bool sound = true;
    for (int g = 1; g <= n && sound; ++g) {
        sound = counts.p[g] >= 0;
        total += counts.p[g];
    }
    sound = sound && n + total <= projfile_block_count(BLK_GRUPPEN1, reader);
    MemBuffer<int32_t> members(sound ? total + 1 : 1);
    MemBuffer<const int32_t*> lists(int64_t(n) + 1);
    if (!members.p || !lists.p) return;
    if (sound && total > 0)
        sound = projfile_read_run(stream, members.p + 1, n, total, PF_TYPE_INT32, BLK_GRUPPEN1, reader) == 0;
    if (!sound)
        for (int g = 1; g <= n; ++g) counts.p[g] = 0;
    int64_t at = 0;
    for (int g = 1; g <= n; ++g) {
        lists.p[g] = members.p + at;  // 1-based: lists[g][1] is the first member
        at += counts.p[g];
    }
    group_members_assign_legacy(model, counts.p, lists.p);
}

// The most points any of the three point blocks holds.
int64_t stored_points(ProjFileReader* reader)
{
    const int64_t coords = projfile_block_count(BLK_GRUP_REFPUNKTE_KOOS, reader) / 3;
    return std::max({coords, int64_t(projfile_block_count(BLK_GRUP_REFPUNKTE_TYP, reader)),
                     int64_t(projfile_block_count(BLK_GRUP_REFPUNKTE_PID, reader))});
}

// Counts, coordinates, types and ids of the group reference points; -1 when the counts
// are missing or the points cannot be held. A missing or short coordinate block leaves
// the points at the origin; counts that no point block can hold are damaged and leave
// the groups without points.
int read_refpoints(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = group_count(model);
    RefPointTable* table = &model->groups.refpoints;
    if (model_refpoint_table_reserve(table, n + 1) < 0) return -1;
    for (int g = 1; g <= n; ++g) model_refpoint_count_set(g, 0, table);
    MemBuffer<int32_t> counts(int64_t(n) + 1);
    if (!counts.p || projfile_read_ints(stream, n, counts.p, BLK_GRUP_REFPUNKTE_ANZ, reader) != 0) return -1;
    int64_t total = 0;
    for (int g = 1; g <= n; ++g) {
        if (counts.p[g] < 0) counts.p[g] = 0;  // a damaged count holds no points
        total += counts.p[g];
    }
    if (total == 0 || total > stored_points(reader)) return 0;
    MemBuffer<double> coords(3 * total);
    MemBuffer<int32_t> types(total), ids(total);
    if (!coords.p || !types.p || !ids.p) return -1;
    for (int g = 1; g <= n; ++g)
        if (model_refpoint_slot_grow(g, counts.p[g], table) < 0) return -1;
    const bool have_coords =
        projfile_read_run(stream, coords.p, 0, 3 * total, PF_TYPE_DOUBLE, BLK_GRUP_REFPUNKTE_KOOS, reader) == 0;
    const bool have_types = projfile_read_run(stream, types.p, 0, total, PF_TYPE_INT32, BLK_GRUP_REFPUNKTE_TYP, reader) == 0;
    const bool have_ids = projfile_read_run(stream, ids.p, 0, total, PF_TYPE_INT32, BLK_GRUP_REFPUNKTE_PID, reader) == 0;
    int64_t at = 0;
    for (int g = 1; g <= n; ++g) {
        for (int k = 1; k <= counts.p[g]; ++k, ++at) {
            if (have_coords) model_refpoint_coords_set(g, k, coords.p[3 * at], coords.p[3 * at + 1], coords.p[3 * at + 2], table);
            RefPointEntry* e = model_refpoint_at(table, g, k);
            if (have_types) e->type = types.p[at];
            if (have_ids) e->id = ids.p[at];
        }
        model_refpoint_count_set(g, counts.p[g], table);
    }
    return 0;
}

}  // namespace

void group_members_assign_legacy(ProjectModel* model, const int32_t* counts, const int32_t* const* lists)
{
    const int n = group_count(model);
    int last = group_last_id_sync(model);
    for (int g = 1; g <= n; ++g) {
        group_last_id_set(model, ++last);
        group_id_set_raw(model, g, last);
    }
    struct Pair {
        int part, group;
    };
    std::vector<Pair> pairs;
    for (int g = 1; g <= n; ++g)
        for (int k = 1; k <= counts[g]; ++k)
            if (lists[g][k] >= 1 && lists[g][k] <= model->parts.count) pairs.push_back({lists[g][k], g});
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.part < b.part; });
    for (size_t i = 0; i < pairs.size();) {
        const int part = pairs[i].part;
        int chosen = pairs[i].group;
        for (; i < pairs.size() && pairs[i].part == part; ++i)
            if (counts[pairs[i].group] < counts[chosen]) chosen = pairs[i].group;
        attr_columns_group_set(&model->part_attrs, model->parts.slots, part, group_id_from_index(model, chosen));
    }
}

namespace {

// The most groups any group block of any layout could describe.
int group_blocks_room(ProjFileReader* reader)
{
    int room = 0;
    for (int id : {BLK_GRUP_PG_PID, BLK_GRUPPEN1, BLK_GR_NAME_NEU_UNI_LEN, BLK_GRUPPEN_NAME_NEU, BLK_GRUPPEN2_UNI_LEN,
                   BLK_GRUPPEN2})
        room = std::max(room, projfile_block_count(id, reader));
    return room;
}

}  // namespace

int group_blocks_read(FILE* stream, ProjectModel* model, int count, int* format, ProjFileReader* reader)
{
    const int n = count;
    model->groups.count = 0;
    // A count that no group block has room for cannot come from a sound file: it costs
    // the groups, and never sizes the table.
    if (n <= 0 || n > group_blocks_room(reader)) return 0;
    if (group_table_reserve(model, n + 2) < 0) return 0;
    model->groups.count = n;

    MemBuffer<int32_t> ids(int64_t(n) + 1);
    if (!ids.p) return 0;
    const bool current = projfile_read_ints(stream, n, ids.p, BLK_GRUP_PG_PID, reader) == 0;
    if (current && format) *format = 1;
    for (int g = 1; g <= n; ++g) group_parent_set(model, g, current ? ids.p[g] : 0);
    if (current) {
        const bool have = projfile_read_ints(stream, n, ids.p, BLK_GRUP_OWN_PID, reader) == 0;
        for (int g = 1; g <= n; ++g) group_id_set_raw(model, g, have ? ids.p[g] : 0);
        group_last_id_sync(model);
        if (projfile_read_ints(stream, n, ids.p, BLK_GRUP_MANY_WLD_PID, reader) == 0)
            for (int g = 1; g <= n; ++g) group_world_set(model, g, ids.p[g]);
        read_text_column(stream, model, {BLK_GR_NAME_NEU_UNI_LEN, BLK_GR_NAME_NEU_UNI_TXT, BLK_GRUPPEN_NAME_NEU, 256,
                                         attr_group_name_set}, false, reader);
    } else {
        read_legacy_members(stream, model, reader);
        read_text_column(stream, model, {BLK_GRUPPEN2_UNI_LEN, BLK_GRUPPEN2_UNI_TXT, BLK_GRUPPEN2, 60,
                                         attr_group_name_set}, true, reader);
    }

    static const TextColumn texts[] = {
        {BLK_G_BEZ_UNI_LEN, BLK_G_BEZ_UNI_TXT, BLK_G_BEZEICHNUNG, 100, attr_group_description_set},
        {BLK_G_KONSTRT_UNI_LEN, BLK_G_KONSTRT_UNI_TXT, BLK_G_KONSTRUKTIONSTYP, 100, attr_group_construction_type_set},
        {BLK_G_POSNUM_UNI_LEN, BLK_G_POSNUM_UNI_TXT, BLK_G_POSITIONSNUMMER, 256, attr_group_position_no_set},
        {BLK_G_PREIS_UNI_LEN, BLK_G_PREIS_UNI_TXT, BLK_G_PREIS, 40, attr_group_price_set},
        {BLK_G_ART_NR_UNI_LEN, BLK_G_ART_NR_UNI_TXT, BLK_G_ART_NR, 100, attr_group_article_no_set},
        {BLK_G_ABMESSUNG_UNI_LEN, BLK_G_ABMESSUNG_UNI_TXT, BLK_G_ABMESSUNG, 60, attr_group_dimension_text_set},
    };
    for (const TextColumn& c : texts) read_text_column(stream, model, c, false, reader);
    read_user_attributes(stream, model, reader);
    read_text_column(stream, model, {BLK_GR_NEUATTR1_UNI_LEN, BLK_GR_NEUATTR1_UNI_TXT, BLK_GR_NEUATTRIS_1, 64,
                                     attr_group_user_attri6_set}, false, reader);
    read_numbers(stream, model, reader);
    read_text_column(stream, model, {BLK_GR_ACT_STR_UNI_LEN, BLK_GR_ACT_STR_UNI_TXT, BLK_GROUP_ACTION_STRING, 256,
                                     attr_group_action_string_set}, false, reader);
    if (model_file_version(model) <= 25.0) turn_old_moves(model);
    read_text_column(stream, model, {BLK_GR_ANY_T_UNI_LEN, BLK_GR_ANY_T_UNI_TXT, BLK_GROUP_ANY_TAGS, 256,
                                     attr_group_tags_set}, false, reader);
    read_words(stream, model, reader);
    static const TextColumn file_texts[] = {
        {BLK_GR_ORI_OMO_UNI_LEN, BLK_GR_ORI_OMO_UNI_TXT, BLK_GRUPPEN_ORI_OMO, 260, group_origin_file_store},
        {BLK_GR_OFT_UNI_LEN, BLK_GR_OFT_UNI_TXT, BLK_GRUPPEN_OFT, 32, group_oft_store},
        {BLK_GR_LFT_UNI_LEN, BLK_GR_LFT_UNI_TXT, BLK_GRUPPEN_LFT, 32, group_lft_store},
    };
    for (const TextColumn& c : file_texts) read_text_column(stream, model, c, false, reader);
    if (!current) return 0;

    if (read_refpoints(stream, model, reader) < 0) return -1;
    model_two_point_table_read(stream, n, &model->groups.own_coords, BLK_GROUP_OWN_COOS, reader);
    attrstore_free(&model->groups.store);
    attrstore_read_blocks(stream, &model->groups.store, n, BLK_GROUP_ATTR2_REF, BLK_GROUP_ATTR2_CONTROL,
                          BLK_GROUP_ATTR2_DOUBLE, BLK_GROUP_ATTR2_INTEGER, BLK_GROUP_ATTR2_STR_IDX,
                          BLK_GROUP_ATTR2_STR_LEN, BLK_GROUP_ATTR2_STR_TXT, reader);
    return 0;
}
