#include "model/mergesteps.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/dimcopy.h"
#include "annotation/dimtab.h"
#include "annotation/secttab.h"
#include "appearance/camset.h"
#include "attributes/attrpart.h"
#include "core/str.h"
#include "model/options.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/liststr.h"
#include "core/mathdeg.h"
#include "model/bandentry.h"
#include "model/edgetab.h"
#include "model/entityids.h"
#include "model/header.h"
#include "model/model.h"
#include "model/modeldims.h"
#include "model/partdata.h"
#include "model/partdelete.h"
#include "model/parttab.h"

namespace {

// I's entry index a as R's: -1 stays, anything outside I's table is none.
int entry_translated(int a, const std::vector<int>& to_r)
{
    // -1 is a mark of its own and not an index, so it passes through untranslated.
    if (a == -1) return -1;
    return a >= 1 && size_t(a) < to_r.size() ? to_r[size_t(a)] : 0;
}

}  // namespace

int model_merge_banding_entries(ProjectModel* R, ProjectModel* I, int N)
{
    const int n = banding_table_count(I);
    std::vector<int> to_r;
    try {
        // Entry numbers start at 1, so slot 0 stays unused; a count of 0 or less still gives a
        // table of one slot.
        to_r.assign(size_t(n > 0 ? n : 0) + 1, 0);
    } catch (const std::bad_alloc&) {
        return -8001;
    }
    for (int a = 1; a <= n; ++a) {
        BandingEntry record{};
        banding_entry_copy_out(I, a, &record);
        // If I's entry 3 has the content of R's entry 7, to_r[3] becomes 7, and I's edges that
        // named 3 will name 7 in R.
        to_r[size_t(a)] = banding_entry_find_or_add(R, &record, 1);
        if (to_r[size_t(a)] == 0) return -8001;
    }
    if (!banding_entry_map_exists(I)) return 0;
    if (banding_entry_map_create(R) < 0) return -8001;
    for (int i = 1; i <= I->parts.count; ++i) {
        int a = 0, a_last = 0, b = 0, b_last = 0;
        model_part_edge_range(I, i, &a, &a_last);
        model_part_edge_range(R, N + i, &b, &b_last);
        for (int k = 0; a >= 1 && b >= 1 && a + k <= a_last && b + k <= b_last; ++k) {
            const BandingValue* from = banding_edge_entry_slot(I, a + k);
            BandingValue* to = banding_edge_entry_slot(R, b + k);
            if (!from || !to) continue;
            *to = BandingValue{entry_translated(from->first, to_r), from->second};
        }
    }
    return 0;
}

void model_merge_plist_ids(ProjectModel* R, int N, int largest)
{
    for (int p = N + 1; p <= R->parts.count; ++p) {
        // Each result is the input of the next call, so the ids run on from largest.
        largest = opt_part_unit_advance(R, largest);
        attr_part_unit_id_set(R, p, largest);
    }
}

int model_merge_dims(ProjectModel* R, ProjectModel* I, int N, bool r_had_points)
{
    const int n = dim_count_get(I);
    if (n <= 0) return 0;
    if (!r_had_points) {
        model_scale_set(R, model_scale(I));
        model_unit_set(R, model_unit_name(I));
    }
    // The highest value at sequence index 0 in R, found before the copy adds I's dimensions: 3, 7
    // and 5 give 7, no dimensions give 0.
    int order = 0;
    for (int d = 1; d <= dim_count_get(R); ++d)
        if (dim_param_seq_get(R, d, 0) > order) order = dim_param_seq_get(R, d, 0);
    IntList dims{}, parts{};
    int rc = 0;
    // The copy takes its selection as lists, so these name every dimension and part of I. A failed
    // append ends both loops and skips the copy, and the lists are freed either way.
    for (int d = 1; d <= n && rc >= 0; ++d) rc = list_int_append(d, &dims);
    for (int i = 1; i <= I->parts.count && rc >= 0; ++i) rc = list_int_append(i, &parts);
    if (rc >= 0) model_dims_copy(R, I, &dims, N, &parts, DIM_COPY_MERGE, order, nullptr, nullptr);
    list_int_free(&dims);
    list_int_free(&parts);
    return rc < 0 ? -8001 : 0;
}

int model_merge_part_links(ProjectModel* R, ProjectModel* I, int N)
{
    const int count = model_part_link_count_get(I);
    if (count <= 0) return 0;
    // While links exist the table follows the part slots; a document without any has
    // none yet and gets one for its part capacity.
    if (!R->nurss.records || R->nurss.last < R->parts.count)
        if (int rc = model_nurss_table_fit(R); rc < 0) return rc;
    // Raised only once the table fits, so a failed fit leaves R's count as it was.
    model_part_link_count_set(R, model_part_link_count_get(R) + count);
    for (int i = 1; i <= I->parts.count; ++i) {
        const PartLinkRecord* from = model_part_link(I, i);
        PartLinkRecord* to = model_part_link(R, N + i);
        if (!from || !to) continue;
        *to = *from;
        // The link is a part index of I: with N = 10 a link to part 3 becomes 13. Values of 0 or
        // below are no index and stay.
        if (to->linked_part > 0) to->linked_part += N;
    }
    return 0;
}

void model_merge_part_records(ProjectModel* R, ProjectModel* I, int N)
{
    if (!partdata_wb_table_exists(I) || partdata_wb_table_ensure(R) < 0) return;
    for (int i = 1; i <= I->parts.count; ++i) partdata_wb_copy(R, N + i, I, i);
}

int model_merge_section_parts_note(ProjectModel* I, IntList* parts)
{
    const double version = model_file_version(I);
    // A version of 0 or less is not taken for an old file and goes on to the sections.
    if (version > 0 && version < 22) return 0;
    for (int s = 1; s <= sect_count_get(I); ++s) {
        const AssocSection* section = sect_get(I, s);
        for (int k = 1; section && k <= section->body_ids.count; ++k) {
            const int index = model_entity_index_from_id(I, 4, section->body_ids.items[k]);
            // An id without a matching entity is passed over.
            if (index >= 1)
                if (list_int_append(index, parts) < 0) return -8001;
        }
    }
    return 0;
}

void model_merge_section_parts_delete(ProjectModel* R, int N, IntList* parts)
{
    if (parts->count == 0) return;
    // From here the list holds R's indexes, 2 and 5 becoming 12 and 15 with N = 10, so passing it
    // in a second time would shift it again.
    for (int k = 1; k <= parts->count; ++k) parts->items[k] += N;
    model_parts_delete_list(R, parts);
}

int model_merge_history(ProjectModel* R, ProjectModel* I)
{
    // The stored text, not its displayed form.
    std::memcpy(R->header.create_date, I->header.create_date, sizeof R->header.create_date);
    return list_rec40_copy(&R->header.history, &I->header.history) < 0 ? -8001 : 0;
}

int projfile_merge_header_lines(ProjectModel* model, ProjectModel* other, int first_part)
{
    for (int i = 0; i < 12; ++i) {
        // The ids run from 1105 for the first line to 12105 for the twelfth.
        const int id = 1105 + 1000 * i;
        const char16_t* text = model_header_field_value(other, i);
        const bool same = str_compare(model_header_field_caption(model, i), model_header_field_caption(other, i), 1) == 0;
        for (int p = first_part < 1 ? 1 : first_part; p <= model->parts.count; ++p) {
            // A differing caption or an empty text takes the attribute off the part, so a value
            // the part brought along does not stay under a caption it was not written for.
            if (!same || !text || !*text) {
                attr_part_attr_remove(model, p, id);
            } else if (int rc = attr_part_attr_set_string(model, p, id, text); rc < 0) {
                // What was set or removed before the failure stays that way.
                return rc;
            }
        }
    }
    return 0;
}

void model_merge_camera(ProjectModel* R, ProjectModel* I, bool r_had_points)
{
    const CameraSettings* camera = scene_camera_settings(I);
    if (r_had_points || std::fabs(camera->aperture) <= math_tolerance || std::fabs(camera->aspect) <= math_tolerance)
        return;
    scene_camera_settings_set(R, camera);
}
