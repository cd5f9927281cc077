// Readers of the parts' text columns and property columns. A column is written for
// all parts only when the file holds one value that is not the default, so that files
// without the data leave it absent.
#include "attributes/attrread.h"

#include "attributes/attrcol.h"
#include "attributes/attrpids.h"
#include "attributes/partprops.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/enc.h"
#include "core/mathdeg.h"
#include "model/model.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

using TextSetter = int (*)(ProjectModel* model, int i, const char16_t* text);

// The n texts of a pair (or its legacy block), each cut to keep characters. All texts
// of a column share one character array (no allocation per part): text i starts at
// starts[i] and ends at its terminating zero.
struct PartTexts {
    // Starts zeroed, as the destructor hands it to projfile_strings_free even when opening failed.
    BlockStrings strings{};
    bool opened = false;
    std::vector<char16_t> chars;
    // Offsets instead of pointers, because chars may move in memory while it grows. Entry 0 is
    // unused; parts count from 1.
    std::vector<uint32_t> starts;
    bool any = false;

    PartTexts(FILE* stream, int n, int len_id, int txt_id, int legacy_id, int width, int keep, ProjFileReader* reader)
    {
        // Declared after a legacy id and width, which callers set to 0 where a column has no
        // legacy block.
        opened = projfile_strings_open(&strings, n, len_id, txt_id, legacy_id, width, stream, reader) >= 0;
        // No text slots for a missing block: every reader asks `opened` first.
        if (!opened) return;
        // One character more than keep, for the terminating zero.
        std::vector<char16_t> buffer(size_t(keep) + 1);
        starts.assign(size_t(n) + 1, 0);
        // Eight characters per text is only a first estimate; longer texts make the array grow.
        chars.reserve(size_t(n) * 8 + 1);
        chars.push_back(0);  // slot 0 and parts past a failed copy read the empty text
        for (int i = 1; opened && i <= n; ++i) {
            // Cleared on each round, so that a failed copy leaves an empty text and not that of
            // the previous part.
            buffer[0] = 0;
            if (projfile_strings_copy(&strings, i - 1, buffer.data(), keep + 1) == 1) any = true;
            size_t length = 0;
            while (length < size_t(keep) && buffer[length]) ++length;
            // Empty texts take no space: their start stays 0, the shared empty text.
            if (length == 0) continue;
            // For the texts "AB", "" and "C" the array becomes 0 A B 0 C 0 and the starts of parts
            // 1 to 3 are 1, 0 and 4.
            starts[size_t(i)] = uint32_t(chars.size());
            chars.insert(chars.end(), buffer.data(), buffer.data() + length);
            chars.push_back(0);
        }
    }
    // The object owns its open strings and must not be copied, or they would be released twice.
    ~PartTexts() { projfile_strings_free(&strings); }
    // Valid only when opened is true, since starts is empty otherwise. The pointer lasts as long
    // as this object.
    const char16_t* text(int i) const { return chars.data() + starts[size_t(i)]; }
    // Writes every part's text when one was non-empty (or always with every_part).
    void store(ProjectModel* model, int n, TextSetter set, bool every_part = false) const
    {
        if (!opened || (!any && !every_part)) return;
        // Once one text is non-empty, the empty ones are passed to the setter as well.
        for (int i = 1; i <= n; ++i) set(model, i, text(i));
    }
    // Every part's name, in one pass over the name column.
    void store_names(ProjectModel* model, int n) const
    {
        // Unlike store, this does not ask for a non-empty text: a name column that opens is handed
        // over even if all names are empty.
        if (!opened) return;
        // The lambda captures nothing, so it can serve as a plain function pointer; the object
        // travels through self.
        auto at = [](int i, void* self) { return static_cast<const PartTexts*>(self)->text(i); };
        attr_part_names_set_all(model, n, at, const_cast<PartTexts*>(this));
    }
};

// n values of a run; true when read.
template <class T>
bool read_run(FILE* stream, std::vector<T>& values, int64_t skip, int n, int type, int id, ProjFileReader* reader)
{
    // Refilled with zeros on each call, so one vector can serve several columns. Slot 0 is padding
    // and part i is at values[i].
    values.assign(size_t(n) + 1, T{});
    // skip is the number of values to pass over first, which lets callers read the second half of
    // a block that holds two columns.
    return n > 0 && projfile_read_run(stream, values.data() + 1, skip, n, type, id, reader) == 0;
}

template <class T>
bool any_of(const std::vector<T>& values, bool (*non_default)(T))
{
    // Starts at 1, as slot 0 is the padding that read_run puts there.
    for (size_t i = 1; i < values.size(); ++i)
        if (non_default(values[i])) return true;
    return false;
}

bool nonzero_int(int32_t v) { return v != 0; }
// Rounding residue around 0 counts as no value, and so does NaN, for which the comparison is
// false.
bool above_tolerance(double v) { return std::fabs(v) > math_tolerance; }

// The legacy user attributes 2..6: five groups of n fixed-width ANSI fields.
void read_legacy_user_attributes(FILE* stream, ProjectModel* model, int n, bool newer, ProjFileReader* reader)
{
    const int width = newer ? 64 : 32;
    // Computed in 64 bits, so a large part count cannot overflow. For 10 parts of an older file it
    // is 5 * 10 * 32 = 1600 bytes.
    const int64_t bytes = int64_t(5) * n * width;
    // Blocks above 2 GiB are left unread, before any memory is asked for.
    if (!projfile_block_exists(BLK_PART_ATTRI2, reader) || bytes > int64_t(1) << 31) return;
    std::vector<char> raw(size_t(bytes), 0);
    if (projfile_block_read_raw(stream, raw.data(), bytes, BLK_PART_ATTRI2, reader) < 0) return;
    if (!newer && raw[0] == 0) return;
    static const TextSetter setters[5] = {attr_part_user_attri2_set, attr_part_user_attri3_set, attr_part_user_attri4_set,
                                          attr_part_user_attri5_set, attr_part_user_attri6_set};
    std::vector<char16_t> field(size_t(width) + 1);
    for (int group = 0; group < 5; ++group)
        for (int i = 1; i <= n; ++i) {
            // The block holds one attribute for all parts, then the next. With 10 parts and width
            // 32, attribute 3 of part 3 (group 1) starts at (10 + 2) * 32 = 384.
            const char* f = raw.data() + (int64_t(group) * n + (i - 1)) * width;
            // A field filled to its full width has no terminating zero, so the width has to bound
            // the count.
            int length = 0;
            while (length < width && f[length]) ++length;
            // Empty fields make no setter call, so an attribute that is empty for all parts is not
            // touched.
            if (length == 0) continue;
            str_ansi_to_wide_into(f, length, field.data(), field.size());
            setters[group](model, i, field.data());
        }
}

// User attribute 1: kept in the legacy weight text block of older files, so its fields
// are narrower than the 63 characters the newer pair may hold.
void attr_read_part_user_attri1(FILE* stream, ProjectModel* model, int n, bool newer, ProjFileReader* reader)
{
    // The temporary lives until the end of the statement, so its texts are still there while store
    // runs. The same holds for the other columns read this way.
    PartTexts(stream, n, BLK_ATTRI0_UNI_LEN, BLK_ATTRI0_UNI_TXT, BLK_GEWICHT, newer ? 40 : 20, newer ? 63 : 19, reader)
        .store(model, n, attr_part_user_attri1_set);
}

void read_user_attributes(FILE* stream, ProjectModel* model, int n, bool newer, ProjFileReader* reader)
{
    // The length block of attribute 2 alone decides for all five attributes: without it none of
    // the newer pairs is tried.
    if (!projfile_block_exists(BLK_PART_ATTRI2_UNI_LEN, reader)) {
        read_legacy_user_attributes(stream, model, n, newer, reader);
        return;
    }
    static const struct {
        int len_id, txt_id;
        TextSetter set;
    } pairs[] = {{BLK_PART_ATTRI2_UNI_LEN, BLK_PART_ATTRI2_UNI_TXT, attr_part_user_attri2_set},
                 {BLK_PART_ATTRI3_UNI_LEN, BLK_PART_ATTRI3_UNI_TXT, attr_part_user_attri3_set},
                 {BLK_PART_ATTRI4_UNI_LEN, BLK_PART_ATTRI4_UNI_TXT, attr_part_user_attri4_set},
                 {BLK_PART_ATTRI5_UNI_LEN, BLK_PART_ATTRI5_UNI_TXT, attr_part_user_attri5_set},
                 {BLK_PART_ATTRI6_UNI_LEN, BLK_PART_ATTRI6_UNI_TXT, attr_part_user_attri6_set}};
    // Each pair is judged by itself, so a file with only attribute 4 filled writes only that
    // column. There is no legacy block to fall back on here.
    for (const auto& p : pairs) PartTexts(stream, n, p.len_id, p.txt_id, 0, 0, 4095, reader).store(model, n, p.set);
}

}  // namespace

int attr_read_part_texts(FILE* stream, ProjectModel* model, int parts, int wide_texts, int legacy_width,
                         ProjFileReader* reader)
{
    const int n = parts;
    // Missing blocks are no error either: this reader returns 0 in every case.
    if (n <= 0) return 0;
    const bool newer = wide_texts != 0;
    // The width given by the caller counts only for older files; 0 or less falls back to 40.
    const int name_width = newer ? 256 : (legacy_width > 0 ? legacy_width : 40);
    // Names go first and in bulk; the 255 kept characters do not depend on the width of the legacy
    // block.
    PartTexts(stream, n, BLK_MAKATTR_UNI_LEN, BLK_MAKATTR_UNI_TXT, BLK_MAKATTR, name_width, 255, reader)
        .store_names(model, n);
    // The kept length is one below the field width, 99 of 100 or 49 of 50, which leaves out the
    // place of the terminating zero.
    PartTexts(stream, n, BLK_ART_NR_UNI_LEN, BLK_ART_NR_UNI_TXT, BLK_ART_NR, newer ? 100 : 50, newer ? 99 : 49, reader)
        .store(model, n, attr_part_article_no_set);
    PartTexts(stream, n, BLK_PREIS_UNI_LEN, BLK_PREIS_UNI_TXT, BLK_PREIS, newer ? 40 : 20, newer ? 39 : 19, reader)
        .store(model, n, attr_part_price_set);
    PartTexts(stream, n, BLK_BEZEICHNUNG_UNI_LEN, BLK_BEZEICHNUNG_UNI_TXT, BLK_BEZEICHNUNG, newer ? 100 : 50,
              newer ? 99 : 49, reader)
        .store(model, n, attr_part_description_load);
    PartTexts(stream, n, BLK_ABMESSUNG_UNI_LEN, BLK_ABMESSUNG_UNI_TXT, BLK_ABMESSUNG, newer ? 60 : 30, newer ? 59 : 30,
              reader)
        .store(model, n, attr_part_dimension_text_set);
    attr_read_part_user_attri1(stream, model, n, newer, reader);
    read_user_attributes(stream, model, n, newer, reader);
    if (newer)
        PartTexts(stream, n, BLK_KONSTRTYP_UNI_LEN, BLK_KONSTRTYP_UNI_TXT, BLK_KONSTRUKTIONSTYP, 100, 99, reader)
            .store(model, n, attr_part_construction_type_set);

    std::vector<double> numbers;
    // The test runs only after a successful read, as the condition stops at the first false part.
    const bool multipliers = read_run(stream, numbers, 0, n, PF_TYPE_DOUBLE, BLK_PART_MULTIPLIER, reader) &&
                             any_of(numbers, above_tolerance);
    // Called in every case: null tells it that the file brings no multipliers. The + 1 skips the
    // padding, so part 1 is at index 0.
    attr_part_multipliers_set_all(model, n, multipliers ? numbers.data() + 1 : nullptr);
    // numbers is reused, and read_run has cleared the multipliers from it by the time the weights
    // are tested.
    if (read_run(stream, numbers, 0, n, PF_TYPE_DOUBLE, BLK_GEWICHT_NUMERISCH, reader) && any_of(numbers, above_tolerance))
        for (int i = 1; i <= n; ++i) attr_part_weight_set(model, i, numbers[size_t(i)]);

    PartTexts(stream, n, BLK_ACTION_STR_UNI_LEN, BLK_ACTION_STR_UNI_TXT, BLK_ACTION_STRING, 256, 255, reader)
        .store(model, n, attr_part_action_string_set);
    PartTexts(stream, n, BLK_PART_ANY_T_UNI_LEN, BLK_PART_ANY_T_UNI_TXT, BLK_PART_ANY_TAGS, 256, 255, reader)
        .store(model, n, attr_part_tags_set);

    std::vector<int32_t> ids;
    // This bulk setter gets the values from part 1 on, hence the + 1; attr_columns_pids_set_all
    // further down counts from 1 and gets the vector with its padding.
    if (read_run(stream, ids, 0, n, PF_TYPE_INT32, BLK_PART_PG_PID, reader) && any_of(ids, nonzero_int))
        attr_columns_groups_set_all(&model->part_attrs, model->parts.slots, n, ids.data() + 1);
    // No test for non-zero values here: once the run is read, each part's world is set, even to 0.
    if (read_run(stream, ids, 0, n, PF_TYPE_INT32, BLK_PART_MANY_WLD_PID, reader))
        for (int i = 1; i <= n; ++i) attr_part_world_set(model, i, ids[size_t(i)]);

    PartTexts(stream, n, BLK_POS_NUMMER_UNI_LEN, BLK_POS_NUMMER_UNI_TXT, BLK_POSITIONS_NUMMER, 256, 255, reader)
        .store(model, n, attr_part_position_no_set);
    return 0;
}

namespace {

// An integer column written for all parts when one value is not 0 (or meets the test).
void ints_column(FILE* stream, ProjectModel* model, int n, int64_t skip, int id, PartIntColumn column,
                 bool (*test)(int32_t), ProjFileReader* reader)
{
    std::vector<int32_t> v;
    // The test decides about the column as a whole, not about single values. With flat_data_value
    // and the values 0, 2, 9 the 2 is enough, and 0 and 9 are written too.
    if (!read_run(stream, v, skip, n, PF_TYPE_INT32, id, reader) || !any_of(v, test)) return;
    for (int i = 1; i <= n; ++i) attr_part_int_set(model, column, i, v[size_t(i)], 0);
}

void doubles_column(FILE* stream, ProjectModel* model, int n, int64_t skip, int id, PartDoubleColumn column,
                    bool every, ProjFileReader* reader)
{
    std::vector<double> v;
    // every drops the test for a non-default value, but a run that cannot be read still writes
    // nothing.
    if (!read_run(stream, v, skip, n, PF_TYPE_DOUBLE, id, reader) || (!every && !any_of(v, above_tolerance))) return;
    for (int i = 1; i <= n; ++i) attr_part_double_set(model, column, i, v[size_t(i)], 0);
}

void texts_column(FILE* stream, ProjectModel* model, int n, int len_id, int txt_id, int legacy_id, int width, int keep,
                  PartTextColumn column, ProjFileReader* reader)
{
    // Follows the same rule as PartTexts::store, with a setter that takes the column as an
    // argument.
    PartTexts t(stream, n, len_id, txt_id, legacy_id, width, keep, reader);
    if (!t.opened || !t.any) return;
    for (int i = 1; i <= n; ++i) attr_part_text_set(model, column, i, t.text(i), 0);
}

bool positive(int32_t v) { return v > 0; }
bool flat_data_value(int32_t v) { return v >= 1 && v <= 4; }

// Materials by name in files without material ids.
int read_material_names(FILE* stream, ProjectModel* model, int n, bool newer, ProjFileReader* reader)
{
    PartTexts names(stream, n, BLK_MAT_PFAD_UNI_LEN, BLK_MAT_PFAD_UNI_TXT, BLK_MAT_PFAD, newer ? 512 : 80,
                    newer ? 259 : 79, reader);
    // No names in the file is a success and leaves the materials as they are.
    if (!names.opened || !names.any) return 0;
    for (int i = 1; i <= n; ++i)
        if (int rc = attr_part_material_path_set(model, i, names.text(i), 0, 1); rc < 0) return rc;
    return 0;
}

}  // namespace

int attr_read_part_properties(FILE* stream, ProjectModel* model, int parts, int wide_texts, int with_props,
                              ProjFileReader* reader)
{
    const int n = parts;
    if (n <= 0) return 0;
    const bool newer = wide_texts != 0;
    // Three cases: without the id block materials come by name, a block with entries gives ids,
    // and an empty block leaves the materials alone.
    if (!projfile_block_exists(BLK_PART_MAT_PID, reader)) {
        if (int rc = read_material_names(stream, model, n, newer, reader); rc < 0) return rc;
    } else if (projfile_block_count(BLK_PART_MAT_PID, reader) > 0) {
        std::vector<int32_t> ids;
        // Unlike the other columns, an id block with entries that cannot be read makes the whole
        // reader fail.
        if (!read_run(stream, ids, 0, n, PF_TYPE_INT32, BLK_PART_MAT_PID, reader)) return -1;
        for (int i = 1; i <= n; ++i)
            if (int rc = attr_part_material_id_set(model, i, ids[size_t(i)]); rc < 0) return rc;
    }
    // Shared by the integer columns below; read_run clears it each time, so nothing carries over
    // from one column to the next.
    std::vector<int32_t> v;
    if (read_run(stream, v, 0, n, PF_TYPE_INT32, BLK_PARTATTR_INVIS, reader) && any_of(v, nonzero_int))
        for (int i = 1; i <= n; ++i) attr_part_visibility_set(model, i, v[size_t(i)]);
    ints_column(stream, model, n, 0, BLK_PARTATTR_PAR_CAB_GR, PART_CABINET_GROUP, nonzero_int, reader);
    ints_column(stream, model, n, 0, BLK_PARTATTR_FB1ID, PART_PROGRAM_TYPE, nonzero_int, reader);
    doubles_column(stream, model, n, 0, BLK_PARTATTR_ZUSCHLAG, PART_FCOAT_EXTRA, false, reader);
    doubles_column(stream, model, n, 0, BLK_PARTATTR_AUFSCHLAG, PART_DIMENSION_EXTRA, false, reader);
    doubles_column(stream, model, n, 0, BLK_PARTATTR_GAMMA, PART_WEIGHT_SPEC, false, reader);
    texts_column(stream, model, n, BLK_PART_ATTR_H_UNI_LEN, BLK_PART_ATTR_H_UNI_TXT, BLK_PART_ATTR_HISTORY, 128, 127,
                 PART_ATTR_HISTORY, reader);
    texts_column(stream, model, n, BLK_PART_ATTR2I3_UNI_LEN, BLK_PART_ATTR2I3_UNI_TXT, BLK_PART_ATTR2I3, 128, 255,
                 PART_EXTRA_TEXT, reader);
    // Written even when all values are 0, as long as the block can be read.
    doubles_column(stream, model, n, 0, BLK_KGRENZWINKEL, PART_SMOOTHNESS, true, reader);

    std::vector<int16_t> layers;
    // An unreadable or missing block puts all parts on layer 1, while a block of zeros sets no
    // layer at all.
    if (!read_run(stream, layers, 0, n, PF_TYPE_INT16, BLK_LAYER, reader)) {
        for (int i = 1; i <= n; ++i) attr_part_layer_set(model, i, 1);
    } else if (any_of<int16_t>(layers, [](int16_t x) { return x != 0; })) {
        for (int i = 1; i <= n; ++i) attr_part_layer_set(model, i, layers[size_t(i)]);
    }
    if (read_run(stream, v, 0, n, PF_TYPE_INT32, BLK_PART_WERKSTATT_FLAGS, reader) && any_of(v, nonzero_int))
        for (int i = 1; i <= n; ++i) attr_part_workshop_flags_set(model, i, v[size_t(i)], 0);
    texts_column(stream, model, n, BLK_KERNMAT_UNI_LEN, BLK_KERNMAT_UNI_TXT, BLK_KERNMATERIAL, 256, 255,
                 PART_CORE_MATERIAL, reader);

    // Persistent ids, then the owner part ids; that column exists even when empty.
    // All ids in one pass (the id map is sorted once), one by one only without the memory.
    if (read_run(stream, v, 0, n, PF_TYPE_INT32, BLK_PERSISTENTE_ID, reader) && any_of(v, nonzero_int) &&
        attr_columns_pids_set_all(&model->part_attrs, model->parts.slots, n, v.data()) < 0)
        for (int i = 1; i <= n; ++i) attr_part_pid_set(model, i, v[size_t(i)]);
    // The block holds two columns of n values. With 10 parts, the id of part 3 is value 3 and its
    // owner's id is value 13.
    ints_column(stream, model, n, n, BLK_PERSISTENTE_ID, PART_OWNER_PART_ID, nonzero_int, reader);
    if (!attr_part_int_present(model, PART_OWNER_PART_ID)) attr_part_int_set(model, PART_OWNER_PART_ID, 1, 0, 0);
    ints_column(stream, model, n, 0, BLK_PERSISTENTE_ID_2, PART_SECOND_PART_ID, nonzero_int, reader);
    doubles_column(stream, model, n, 0, BLK_TIEFE_F_CAM, PART_CAM_DEPTH, false, reader);
    // Second half of the block whose first half gave the CAM depth; each half is tested
    // separately, so one can be written without the other.
    doubles_column(stream, model, n, n, BLK_TIEFE_F_CAM, PART_SHEET_THICKNESS, false, reader);
    ints_column(stream, model, n, 0, BLK_FLACHDATEN, PART_FLAT_DATA, flat_data_value, reader);
    // Again the second half of the same block, with its own test: one value above 0 is enough.
    ints_column(stream, model, n, n, BLK_FLACHDATEN, PART_CORE_HATCH, positive, reader);
    if (read_run(stream, v, 0, n, PF_TYPE_INT32, BLK_SL_PERSISTENTE_ID, reader) && any_of(v, nonzero_int))
        for (int i = 1; i <= n; ++i) attr_part_unit_id_set(model, i, v[size_t(i)]);
    // The CAM status and the four CAM paths are created together, by their setters.
    if (read_run(stream, v, 0, n, PF_TYPE_INT32, BLK_CAM_PROG_STATUS, reader) && any_of(v, nonzero_int))
        for (int i = 1; i <= n; ++i) attr_part_cam_status_set(model, i, v[size_t(i)], 0);
    {
        // Holds four texts per part, all first paths, then all second ones. With 10 parts, path 3
        // (k = 2) of part 4 is text 2 * 10 + 4 = 24.
        PartTexts cam(stream, 4 * n, BLK_CAM_NAMES_UNI_LEN, BLK_CAM_NAMES_UNI_TXT, 0, 0, 4095, reader);
        for (int k = 0; cam.opened && k < 4; ++k) {
            // Asked for each path anew, since cam.any would also be true when only one of the
            // other paths has text.
            bool any = false;
            for (int i = 1; i <= n; ++i) any = any || cam.text(k * n + i)[0] != 0;
            if (!any) continue;
            for (int i = 1; i <= n; ++i) {
                const std::u16string_view text = cam.text(k * n + i);
                // Only the first path is limited to 255 characters. The cut needs its own string,
                // because a shortened view has no terminating zero for the setter.
                const std::u16string cut(k == 0 && text.size() > 255 ? text.substr(0, 255) : text);
                // The two setters number their paths separately: k = 0, 1 become 1 and 2 of the
                // first, and k = 2, 3 become 1 and 2 of the second.
                if (k < 2) attr_part_cam_path_set(model, i, cut.c_str(), k + 1, 0);
                else attr_part_cam_path34_set(model, i, cut.c_str(), k - 1, 0);
            }
        }
    }
    texts_column(stream, model, n, BLK_LABEL_IMG_UNI_LEN, BLK_LABEL_IMG_UNI_TXT, 0, 0, 255, PART_LABEL_IMAGE, reader);
    (void)with_props;
    return 0;
}
