// Copying a parts-list definition from one model into another (merging projects): the
// copy keeps its id and its columns' ids; its rows are evaluated afresh in the receiver.
#include "album/albumtables.h"
#include "album/plistarr.h"
#include "album/plistdef.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"

#include <cstring>
#include <initializer_list>

namespace {

// Each owned text of the record becomes its own copy; on failure the rest are left null
// so that freeing the record frees only what it owns.
int texts_own(std::initializer_list<char16_t**> fields)
{
    int rc = 0;
    for (char16_t** f : fields) {
        const char16_t* from = *f;
        *f = nullptr;
        if (rc == 0 && from && str_set_copy(f, from) < 0) rc = -8001;
    }
    return rc;
}

int copy_into(PartsList* to, const PartsList& from)
{
    to->id = from.id;
    to->flags = from.flags;
    to->text1_flags = from.text1_flags;
    to->text2_flags = from.text2_flags;
    to->pen1 = from.pen1, to->pen2 = from.pen2, to->pen3 = from.pen3, to->pen4 = from.pen4;
    std::memcpy(to->font, from.font, sizeof to->font);
    to->font_ascent = from.font_ascent;
    to->cell_pad = from.cell_pad;
    to->name = from.name, to->text1 = from.text1, to->text2 = from.text2;
    if (texts_own({&to->name, &to->text1, &to->text2}) < 0) return -8001;
    if (from.layers) {
        to->layers = static_cast<unsigned char*>(mem_heap_malloc(PLIST_LAYERS + 1));
        if (!to->layers) return -8001;
        std::memcpy(to->layers, from.layers, PLIST_LAYERS + 1);
    }
    if (from.objects.count > 0 && list_intpair_copy(&to->objects, &from.objects) < 0) return -8001;
    if (from.column_count > 0)
        if (int rc = plist_columns_reserve(to, from.column_count); rc < 0) return rc;
    for (int c = 1; c <= from.column_count; ++c) {
        PartsListColumn& k = to->columns[c];
        k = from.columns[c];
        to->column_count = c;
        if (texts_own({&k.filter_text, &k.title1, &k.title2, &k.formula}) < 0) return -8001;
    }
    return 0;
}

}  // namespace

int plist_copy_from(ProjectModel* to, ProjectModel* from, int a)
{
    const PartsList* l = plist_get(from, a);
    if (!l) return -2;
    AlbumTables& t = to->album;
    if (int rc = plist_reserve(to, int64_t(t.plist_count) + 1); rc < 0) return rc;
    PartsList& copy = t.plists[t.plist_count + 1];
    copy = PartsList{};
    if (int rc = copy_into(&copy, *l); rc < 0) {
        plist_free(&copy);
        return rc;
    }
    return ++t.plist_count;
}
