/*
 * Opens one face of a font file with HarfBuzz, subsets it to the wanted glyphs and copies the
 * resulting font's bytes into the caller's string, which stays empty on failure.
 */
#include "platform/fontsubset.h"

#include <hb-subset.h>
#include <hb.h>

#include <new>

int font_file_subset(const char* path, int index, const uint32_t* glyphs, int count, std::string* out)
{
    out->clear();
    if (!path || index < 0 || count < 0) return -8006;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path);
    if (!blob) return -8006;
    hb_face_t* face = hb_face_create(blob, unsigned(index));
    // The face holds its own reference to the blob, so ours can go at once.
    hb_blob_destroy(blob);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        hb_face_destroy(face);
        return -8001;
    }
    hb_set_t* keep = hb_subset_input_glyph_set(input);
    hb_set_add(keep, 0);
    for (int k = 0; k < count; ++k) hb_set_add(keep, glyphs[k]);
    // Without this flag the kept glyphs would be renumbered from 0 upwards.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subset = hb_subset_or_fail(face, input);
    hb_subset_input_destroy(input);
    hb_face_destroy(face);
    if (!subset) return -8006;
    hb_blob_t* data = hb_face_reference_blob(subset);
    hb_face_destroy(subset);
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(data, &length);
    int rc = length > 0 ? 0 : -8006;
    if (rc == 0) {
        try {
            // The bytes belong to the blob and must be copied before it is destroyed.
            out->assign(bytes, length);
        } catch (const std::bad_alloc&) {
            rc = -8001;
        }
    }
    hb_blob_destroy(data);
    return rc;
}
