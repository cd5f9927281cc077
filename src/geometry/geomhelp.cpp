#include "geometry/geomhelp.h"

#include <cstring>

#include "annotation/dimtab.h"
#include "attributes/attrcol.h"
#include "attributes/partowner.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/foop.h"
#include "model/model.h"
#include "model/modelarr.h"
#include "model/partdata.h"

int partdata_label_owner(ProjectModel* model, int part)
{
    int p = part;
    if (partdata_has_wsflags_8001(model, p)) p = attr_part_owner_part_index_get(model, p);
    if (p > 0 && partdata_is_attached_element(model, p)) {
        const int owner = attr_part_owner_part_index_get(model, p);
        if (owner > 0) return owner;
    }
    return p;
}

int partdata_label_owner_name(ProjectModel* model, int part, char16_t* buf, size_t n)
{
    const int owner = partdata_label_owner(model, part);
    AttrName name{};
    if (owner > 0) name = attr_part_name_get(model, owner);
    if (!name.text[0]) name = attr_part_name_get(model, part);
    str_copy_bounded(buf, name.text, n);
    return owner;
}

void foop_record_copy_out(ProjectModel* model, int foop, FoopObject* out)
{
    if (const FoopObject* r = foop_get(model, foop)) foop_copy(out, r);
}

int part_is_filtered_out(ProjectModel* model, int part)
{
    return partdata_is_flagged_special(model, part, 1) && !partdata_is_wsflag_1000000_or_kind_42_96(model, part);
}

void display_filter_mode_set(ProjectModel* model, int mode) { model->interaction.display_filter_mode = mode; }
int display_filter_mode_get(ProjectModel* model) { return model->interaction.display_filter_mode; }

void foop_tables_free(ProjectModel* model) { foop_model_table_free(model); }

void dim_text_slot_clear(TextExtentCache* slot) { std::memset(slot, 0, sizeof *slot); }
