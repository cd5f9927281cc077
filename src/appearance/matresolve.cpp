// Unresolved materials (no colour): their definitions are read from the library that
// their stored name points to, one reading per library, and merged into the project.
#include "appearance/mat.h"

#include <algorithm>
#include <string>
#include <vector>

#include "attributes/xmlread.h"
#include "model/options.h"
#include "core/eventlog.h"
#include "core/memheap.h"
#include "core/path.h"
#include "core/str.h"
#include "model/entityids.h"
#include "model/header.h"
#include "model/matmerge.h"
#include "model/model.h"

namespace {

// Fills in materials that have no colour from the library named by the part of their stored name
// before the last separator. Such materials are listed and sorted by name so that those of one
// library stand together, and each group is handled with one temporary model. Library entries are
// matched by display name, merged into the project as extra copies, copied over the unresolved
// entries and deleted again. Library files are read by suffix, in the legacy or the XML format,
// and a library that cannot be read is logged without stopping the other groups.
void library_event(const char16_t* path)
{
    EventField f[2] = {evlog_field_int('R', MAT_EVENT_LIBRARY), evlog_field_text(path)};
    evlog_write(evlog_program(), 4, 2, 2, f);
}

// Length of the library prefix: up to and including the last separator.
size_t prefix_length(const char16_t* name)
{
    size_t n = 0;
    for (size_t k = 0; name[k]; ++k)
        if (file_is_separator(name[k])) n = k + 1;
    return n;
}

// The compare mode is the one mat_resolve_list sorts with; with another mode, names of one library
// might not end up side by side.
bool same_prefix(const char16_t* a, const char16_t* b)
{
    const size_t na = prefix_length(a), nb = prefix_length(b);
    if (na != nb) return false;
    return str_compare(std::u16string(a, na).c_str(), std::u16string(b, nb).c_str(), 1) == 0;
}

bool ends_with_nocase(const char16_t* s, const char16_t* suffix, size_t min_length)
{
    return str_len(s) >= min_length && str_ends_with_nocase(s, suffix);
}

}  // namespace

int mat_library_read(ProjectModel* model, const char16_t* path)
{
    if (!path) return -8008;
    // The two suffixes cannot be confused: ".ommat" ends in "mmat", not ".mat", so the order of
    // the tests does not matter.
    if (ends_with_nocase(path, u".mat", 4)) return mat_legacy_read(model, path);
    if (ends_with_nocase(path, u".ommat", 6)) {
        const int rc = mat_xml_open(model, path);
        if (rc >= 0) projfile_check_persistent_ids(model);
        return rc;
    }
    return -8008;
}

int mat_library_load(ProjectModel* model, const char16_t* path, const char16_t* second_folder)
{
    int rc = mat_library_read(model, path);
    if (rc == -8006 && second_folder && *second_folder) {
        std::u16string other = second_folder;
        // The separator is added only when the folder lacks one, so "D:\mats" and "D:\mats\" lead
        // to the same path.
        if (!file_is_separator(other.back())) other += u'\\';
        const char16_t* name = path;
        file_name_part(path, &name);
        other += name;
        rc = mat_library_read(model, other.c_str());
    }
    // The event carries the path that was asked for, even when the attempt in the second folder
    // was the last to fail.
    if (rc < 0) library_event(path);
    return rc;
}

int mat_unresolved_list(ProjectModel* model, int* n, int** indices)
{
    *n = 0;
    *indices = nullptr;
    const int count = mat_count(model);
    // At least one element is asked for, so an empty table still gets a block and null can only
    // mean failure. The caller frees the list with mem_heap_free.
    int* list = static_cast<int*>(mem_heap_malloc(size_t(count > 0 ? count : 1) * sizeof(int)));
    if (!list) return -8001;
    int k = 0;
    for (int i = 1; i <= count; ++i) {
        double c;
        // Only the result -8010 marks a material as unresolved; other errors leave it off the
        // list.
        if (mat_attr_get_double_at(model, i, MAT_KEY_COLOR, 1, &c) == -8010) list[k++] = i;
    }
    *n = k;
    *indices = list;
    return 0;
}

// Gives only the result code of the listing, 0 or an error, not the number of unresolved
// materials.
int mat_unresolved_check(ProjectModel* model)
{
    int n, *list;
    const int rc = mat_unresolved_list(model, &n, &list);
    mem_heap_free(list);
    return rc;
}

int mat_resolve_unresolved(ProjectModel* model)
{
    int n, *list;
    if (int rc = mat_unresolved_list(model, &n, &list); rc < 0) return rc;
    const int rc = mat_resolve_list(model, n, list);
    mem_heap_free(list);
    return rc;
}

int mat_resolve_list(ProjectModel* model, int n, const int* indices)
{
    std::vector<int> sorted(indices, indices + (n > 0 ? n : 0));
    // Equal names fall back to the index, so the order within a group is fully determined.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const int c = str_compare(mat_name_get(model, a), mat_name_get(model, b), 1);
        return c != 0 ? c < 0 : a < b;
    });
    for (size_t first = 0; first < sorted.size();) {
        size_t end = first + 1;
        while (end < sorted.size() &&
               same_prefix(mat_name_get(model, sorted[first]), mat_name_get(model, sorted[end])))
            ++end;
        // The result is ignored so that a library that fails does not keep the following groups
        // from being resolved.
        mat_library_resolve(model, int(end - first), sorted.data() + first);
        first = end;
    }
    return 1;
}

// The indices must share one library prefix, since only the first name is used to find the
// library.
int mat_library_resolve(ProjectModel* model, int n, const int* indices)
{
    if (n < 1) return 0;
    const char16_t* name = mat_name_get(model, indices[0]);
    const size_t prefix = prefix_length(name);
    // A name without a separator gives 0 and one whose only separator comes first gives 1: neither
    // names a library. For "lib.mat\Red" the prefix is 8 and the path is its first 7 characters,
    // "lib.mat".
    if (prefix < 2) return 0;
    const std::u16string library_path(name, prefix - 1);
    ProjectModel* library = nullptr;
    if (model_create(&library, 1) < 0) return 0;
    // The merge gives an empty project the library model's unit: it must be the project's.
    model_unit_set(library, model_unit_name(model));
    opt_default_unit_name_set(library, model_unit_name(model));
    int rc = mat_library_read(library, library_path.c_str());
    if (rc == -8006 || rc == XML_E_FILE_NOT_FOUND) {
        // The library may travel with the project: its file name in the project's folder,
        // an XML library as a legacy one.
        char16_t folder[FILE_PATH_UNITS], file[FILE_PATH_UNITS];
        const char16_t* doc = model_doc_path(model);
        // A project without a path has no folder to try, so rc keeps the first error.
        if (doc && *doc) {
            file_path_split(doc, folder, file, 0);
            const char16_t* lib_name = library_path.c_str();
            file_name_part(library_path.c_str(), &lib_name);
            rc = mat_library_read(library, (std::u16string(folder) + lib_name).c_str());
        }
    }
    if (rc < 0) library_event(library_path.c_str());
    else mat_merge_lists(model, library, n, indices);
    model_release(library);
    return 0;
}

int mat_merge_lists(ProjectModel* model, ProjectModel* library, int n, const int* indices)
{
    const int count = mat_count(library);
    if (count < 1) return 1;
    std::vector<int> order(static_cast<size_t>(count), 0);
    for (int i = 1; i <= count; ++i) order[size_t(i - 1)] = i;
    // The order serves the binary search below. Being stable, the sort keeps equal names in index
    // order, so the lowest library index wins.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return str_compare(mat_name_display(library, a), mat_name_display(library, b), 1) < 0;
    });
    std::vector<int> found(size_t(n > 0 ? n : 0), 0);
    for (int k = 0; k < n; ++k) {
        const char16_t* want = mat_name_display(model, indices[k]);
        auto it = std::lower_bound(order.begin(), order.end(), want, [&](int a, const char16_t* w) {
            return str_compare(mat_name_display(library, a), w, 1) < 0;
        });
        // lower_bound gives the first name not less than the wanted one, so equality must still be
        // tested. An entry left at 0 means the library has no such material.
        if (it != order.end() && str_compare(mat_name_display(library, *it), want, 1) == 0) found[size_t(k)] = *it;
    }
    return mat_merge_definitions(model, library, n, indices, found.data());
}

int mat_merge_definitions(ProjectModel* model, ProjectModel* library, int n, const int* indices,
                          const int* library_indices)
{
    std::vector<int> copies(size_t(n > 0 ? n : 0), 0);
    if (int rc = model_merge_materials(model, library, n, library_indices, copies.data()); rc < 0) return rc;
    std::vector<int> collected;
    int missing = 0;
    for (int k = 0; k < n; ++k) {
        if (library_indices[k] < 1) {
            ++missing;
            continue;
        }
        if (copies[size_t(k)] < 1) return -1;
        if (copies[size_t(k)] == indices[k]) continue;
        // Id and name are not copied: the material keeps its identity and its link to the library
        // while attributes, hidden flag and previews are replaced.
        if (int rc = mat_copy_from(model, indices[k], model, copies[size_t(k)], 0, 0); rc < 0) return rc;
        collected.push_back(copies[size_t(k)]);
    }
    // The copies are deleted only now, because each deletion moves the indices above it down and
    // would spoil the entries of copies still to be used.
    mat_delete_list(model, int(collected.size()), collected.data());
    return missing > 0 ? 1 : 0;
}

int mat_add_named(ProjectModel* model, const char16_t* name, int* index)
{
    *index = 0;
    if (!name || !*name) return 0;
    int i;
    if (int rc = mat_add(model, &i, 1); rc < 0) return rc;
    if (int rc = mat_name_set(model, i, name); rc < 0) {
        mat_delete(model, i);
        return rc;
    }
    *index = i;
    // The result is not passed on: a material whose library cannot be read still exists under its
    // name.
    mat_resolve_list(model, 1, &i);
    return 0;
}
