// The images placed in a symbol pattern: their file references by local path.
#include "appearance/hatchpat.h"

#include "model/fileref.h"

namespace {

bool file_ok(const HatchPattern* p, int file) { return p && p->files && file >= 1 && file <= p->file_count; }

}  // namespace

int hatch_pattern_file_path(ProjectModel* model, const HatchPattern* p, int file, char16_t* out, int size)
{
    if (out && size > 0) out[0] = 0;
    const int ref = file_ok(p, file) ? fileref_index_from_id(model, p->files[file]) : 0;
    if (ref == 0 || !out || size <= 0) return 1;
    return fileref_path_get(model, out, size, ref);
}

int hatch_pattern_file_set_path(ProjectModel* model, HatchPattern* p, int file, const char16_t* path)
{
    if (!file_ok(p, file)) return -8002;
    const int before = fileref_count(model);
    int ref = 0;
    const int rc = fileref_find_or_add(model, &ref, path);
    if (rc < 0) return rc;
    const int id = ref > 0 ? fileref_id_from_index(model, ref) : 0;
    if (ref > 0 && id == 0) {
        // A reference without an id cannot be referred to: take back the one just added.
        if (fileref_count(model) > before) fileref_remove(model, ref);
        return -8014;
    }
    p->files[file] = id;
    return 0;
}
