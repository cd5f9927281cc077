// Action scripts, links and names of parts and groups.
#include "model/partvis.h"

#include "model/options.h"
#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "core/apputil.h"
#include "core/list.h"
#include "core/str.h"
#include "model/fmtvalue.h"
#include "model/grouptab.h"
#include "model/header.h"
#include "model/model.h"
#include "platform/strtab.h"

#include <initializer_list>

namespace {

// Links and scripts are looked up at most this many groups upward.
constexpr int LINK_WALK_GROUPS = 64;

// A link is a pair of string attributes on a part or group. The target key alone decides whether a
// link exists.
enum : int32_t { LINK_TARGET_KEY = 124, LINK_CAPTION_KEY = 125 };

bool non_empty(const char16_t* s) { return s && s[0]; }

// Reads the link of entity i of a store when it has one.
bool link_of(AttrStore* store, int i, const char16_t** target, const char16_t** caption)
{
    uint32_t type = 0;
    // A nonzero return means no target is stored, and then the outputs stay untouched. A target
    // that is stored but empty still counts as a link and reads as an empty string.
    if (attrstore_get_type(store, i, LINK_TARGET_KEY, &type) != 0) return false;
    const char16_t* t = nullptr;
    const char16_t* c = nullptr;
    attrstore_get_string(store, i, LINK_TARGET_KEY, &t);
    attrstore_get_string(store, i, LINK_CAPTION_KEY, &c);
    if (target) *target = t ? t : u"";
    if (caption) *caption = c ? c : u"";
    return true;
}

}  // namespace

// Tests the action strings, the part's own first and then those of the groups around it. Kind 4 is
// a part index and kind 6 a group index; other kinds have no link.
int model_entity_has_link(ProjectModel* model, int kind, int index)
{
    if (index <= 0 || (kind != 4 && kind != 6)) return 0;
    int g = index;
    if (kind == 4) {
        if (index > model->parts.count) return 0;
        if (non_empty(attr_part_action_string_get(model, index))) return 1;
        g = group_index_from_id(model, attr_columns_group_at(&model->part_attrs, index));
    }
    // Index 0 ends the chain. The level limit also ends the walk if the parent indexes should ever
    // form a loop.
    for (int level = 0; g != 0 && level < LINK_WALK_GROUPS; ++level, g = group_parent_index(model, g))
        if (non_empty(attr_group_action_string_get(model, g))) return 1;
    return 0;
}

// The nearest link wins: the part's own hides its group's, and an inner group's hides an outer
// one's. Either output pointer may be null, and both targets keep their old values when the result
// is 0.
int model_entity_link_get(ProjectModel* model, int kind, int index, const char16_t** target,
                          const char16_t** caption)
{
    if (index <= 0 || (kind != 4 && kind != 6)) return 0;
    int g = index;
    if (kind == 4) {
        if (index > model->parts.count) return 0;
        if (link_of(&model->part_store, index, target, caption)) return 1;
        g = group_index_from_id(model, attr_columns_group_at(&model->part_attrs, index));
    }
    for (int level = 0; g != 0 && level < LINK_WALK_GROUPS; ++level, g = group_parent_index(model, g))
        if (link_of(&model->groups.store, g, target, caption)) return 1;
    return 0;
}

// Opens the link of the first id in the list, which is 1-based; further ids are ignored. Returns
// -8003 for a missing or empty list and -8010 when neither the part nor its groups have a link.
int file_open_document_ref(ProjectModel* model, const IntList* ids)
{
    if (!ids || ids->count < 1) return -8003;
    const char16_t* target = nullptr;
    const char16_t* caption = nullptr;
    // A pid that maps to index 0 or below needs no test of its own, because the link lookup
    // refuses it and the result is -8010.
    const int part = attr_part_index_of_pid(model, ids->items[1]);
    if (!model_entity_link_get(model, 4, part, &target, &caption)) return -8010;
    char16_t folder[260] = {};
    model_doc_folder(model, folder, 260);
    return file_open_document(folder, target, caption);
}

int file_open_part_link(ProjectModel* model, int part)
{
    // The list exists just to pass one pid in the expected form, and it is freed whether the
    // append or the opening fails.
    IntList ids{};
    const int rc = list_int_append(attr_part_pid_get(model, part), &ids) < 0 ? -8001 : file_open_document_ref(model, &ids);
    list_int_free(&ids);
    return rc;
}

const char16_t* model_part_display_name(ProjectModel* model, int p)
{
    if (p <= 0) return u"";
    return fmt_label_text_clean(attr_part_name_get(model, p).text);
}

int model_part_is_handle(ProjectModel* model, int p)
{
    const AttrName read = attr_part_name_get(model, p);
    const char16_t* name = read.text;
    if (!non_empty(name)) return 0;
    // These words come from the string table, so an id that yields no text is skipped. The fixed
    // words below are tried after them.
    for (int id : {20838, 20774, 20840}) {
        const char16_t* word = strtab_load(id);
        if (non_empty(word) && str_find_simple(name, word, 1)) return 1;
    }
    for (const char16_t* word : {u"GRIFF", u"HANDLE", u"KNOPF", u"KNOB"})
        if (str_find_simple(name, word, 1)) return 1;
    return 0;
}
