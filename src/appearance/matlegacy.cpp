// Legacy material libraries (".mat"): a block container with 18 fixed directory
// records; up to 10,000 materials with names, 21 coefficients, texture and bump-map
// names and a 172 x 128 preview each. Every count, length and name is checked against
// its block before use.
#include "appearance/mat.h"

#include <cstring>

#include "appearance/img.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "core/enc.h"
#include "core/file.h"
#include "core/mathdeg.h"
#include "core/membuf.h"
#include "core/pixels.h"
#include "core/str.h"
#include "model/fileref.h"
#include "model/header.h"
#include "model/loadblocks.h"
#include "model/model.h"

namespace {

enum : int {
    LB_NMAT = 4, LB_MATNAMES, LB_KOEFF, LB_TEXART, LB_TEXNAMES, LB_TEXPARS, LB_EXTPARS, LB_MINIMAT_SIZE,
    LB_MINIMAT_DATA, LB_TEXMAT1, LB_MATLONGNAMES, LB_MATNAMES_UNI_LEN, LB_MATNAMES_UNI_TXT, LB_TEXNAMES_UNI_LEN,
    LB_TEXNAMES_UNI_TXT,
};
constexpr int kMaxMaterials = 10000;
constexpr int kNameUnits = 20, kPathUnits = 260, kCoefficients = 21;
constexpr int kPreviewW = 172, kPreviewH = 128, kPreviewBytes = kPreviewW * kPreviewH * 3;

// Everything read for the n materials (slots 1-based).
struct Legacy {
    int n = 0;
    MemBuffer<char16_t> names, textures, bumps;
    MemBuffer<double> koeff, angles;
    MemBuffer<int16_t> kinds, flags, multiply;
    MemBuffer<int32_t> ext_flags;
    MemBuffer<float> widths, heights;
    MemBuffer<uint8_t> previews;  // one material's stored preview at a time
    explicit Legacy(int count)
        : n(count), names(int64_t(count + 10) * kNameUnits), textures(int64_t(count + 10) * kPathUnits),
          bumps(int64_t(count + 10) * kPathUnits), koeff(int64_t(count + 10) * kCoefficients), angles(count + 10),
          kinds(count + 10), flags(count + 10), multiply(count + 10), ext_flags(count + 10), widths(count + 10),
          heights(count + 10), previews(kPreviewBytes)
    {
    }
    bool ok() const
    {
        return names.p && textures.p && bumps.p && koeff.p && angles.p && kinds.p && flags.p && multiply.p &&
               ext_flags.p && widths.p && heights.p && previews.p;
    }
    char16_t* name(int i) { return names.p + int64_t(i) * kNameUnits; }
    char16_t* texture(int i) { return textures.p + int64_t(i) * kPathUnits; }
    char16_t* bump(int i) { return bumps.p + int64_t(i) * kPathUnits; }
};

int mat_legacy_header_read(FILE* stream, ProjFileReader* r)
{
    r->names = projfile_material_block_names();
    r->name_count = projfile_material_block_name_count();
    char magic[21];
    if (projfile_read_magic_line(stream, magic, 20, r) < 0) return -1;
    if (projfile_read_directory_fixed(stream, PROJFILE_MATERIAL_BLOCK_NAMES, r) < 0) return -1;
    if (projfile_check_datatypes(stream, r) < 0) return -1;
    int16_t n;
    if (projfile_read_run(stream, &n, 0, 1, PF_TYPE_INT16, LB_NMAT, r) != 0) return -2;
    return n;
}

// Wide texts of a LEN/TXT pair into slots of `units`; a text that does not fit its
// slot is empty. Lengths are at least 0 and together within the TXT block.
int wide_slots(FILE* stream, int count, int len_id, int txt_id, char16_t* first_slot, int units, ProjFileReader* r)
{
    MemBuffer<int32_t> lengths(count);
    if (!lengths.p || projfile_read_run(stream, lengths.p, 0, count, PF_TYPE_INT32, len_id, r) != 0) return -1;
    int64_t total = 0;
    for (int k = 0; k < count; ++k) {
        if (lengths.p[k] < 0) return -1;
        total += lengths.p[k];
    }
    if (total > projfile_block_count(txt_id, r)) return -1;
    MemBuffer<char16_t> text(total + 1);
    if (!text.p || projfile_read_run(stream, text.p, 0, total, PF_TYPE_UTF16, txt_id, r) != 0) return -1;
    int64_t at = 0;
    for (int k = 0; k < count; ++k) {
        char16_t* slot = first_slot + int64_t(k + 1) * units;
        if (lengths.p[k] < units) {
            std::memcpy(slot, text.p + at, size_t(lengths.p[k]) * sizeof(char16_t));
            slot[lengths.p[k]] = 0;
        }
        at += lengths.p[k];
    }
    return 0;
}

// One 8-bit name converted and cut to 19 characters, never inside a surrogate pair.
void ansi_name(const char* text, ptrdiff_t len, char16_t* slot)
{
    // The conversion stops at the buffer: a longer name is cut, never moved to the heap.
    char16_t wide[kNameUnits + 8] = {};
    str_ansi_to_wide_buf(text, len, wide, kNameUnits + 8, kNameUnits + 7);
    int n = 0;
    while (n < kNameUnits - 1 && wide[n]) ++n;
    if (n > 0 && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;
    std::memcpy(slot, wide, size_t(n) * sizeof(char16_t));
    slot[n] = 0;
}

int mat_legacy_names_read(FILE* stream, Legacy& L, ProjFileReader* r)
{
    if (projfile_block_exists(LB_MATNAMES_UNI_LEN, r))
        return wide_slots(stream, L.n, LB_MATNAMES_UNI_LEN, LB_MATNAMES_UNI_TXT, L.names.p, kNameUnits, r) == 0 ? 0 : -2;
    const int64_t bytes = projfile_block_count(LB_MATLONGNAMES, r);
    if (bytes < 1) return -2;
    MemBuffer<char> all(bytes + 1);
    if (all.p && projfile_read_run(stream, all.p, 0, bytes, PF_TYPE_ANSI, LB_MATLONGNAMES, r) == 0) {
        // Each name ends at its NUL, and never past the block.
        int64_t at = 0;
        for (int i = 1; i <= L.n && at < bytes; ++i) {
            const int64_t start = at;
            while (at < bytes && all.p[at]) ++at;
            ansi_name(all.p + start, ptrdiff_t(at - start), L.name(i));
            ++at;
        }
        return 0;
    }
    MemBuffer<char> fields(int64_t(L.n) * kNameUnits + 1);
    if (!fields.p || projfile_read_run(stream, fields.p, 0, int64_t(L.n) * kNameUnits, PF_TYPE_ANSI, LB_MATNAMES, r) != 0)
        return -2;
    for (int i = 1; i <= L.n; ++i) {
        const char* f = fields.p + int64_t(i - 1) * kNameUnits;
        ptrdiff_t len = 0;
        while (len < kNameUnits && f[len]) ++len;
        ansi_name(f, len, L.name(i));
    }
    return 0;
}

// The texture names, then the bump-map names, of the wide pair. 0, or -1 when the pair
// is absent or unreadable.
int mat_legacy_wide_names_read(FILE* stream, Legacy& L, ProjFileReader* r)
{
    if (!projfile_block_exists(LB_TEXNAMES_UNI_LEN, r)) return -1;
    MemBuffer<char16_t> both(int64_t(2 * L.n + 2) * kPathUnits);
    if (!both.p || wide_slots(stream, 2 * L.n, LB_TEXNAMES_UNI_LEN, LB_TEXNAMES_UNI_TXT, both.p, kPathUnits, r) != 0)
        return -1;
    for (int i = 1; i <= L.n; ++i) {
        std::memcpy(L.texture(i), both.p + int64_t(i) * kPathUnits, kPathUnits * sizeof(char16_t));
        std::memcpy(L.bump(i), both.p + int64_t(L.n + i) * kPathUnits, kPathUnits * sizeof(char16_t));
    }
    return 0;
}

// The wide names, else the 256-byte ANSI fields of TEXNAMES. 0 or -2.
int texture_names_read(FILE* stream, Legacy& L, ProjFileReader* r)
{
    if (mat_legacy_wide_names_read(stream, L, r) == 0) return 0;
    MemBuffer<char> fields(int64_t(L.n) * 512 + 1);
    if (!fields.p || projfile_read_run(stream, fields.p, 0, int64_t(L.n) * 512, PF_TYPE_ANSI, LB_TEXNAMES, r) != 0)
        return -2;
    for (int i = 1; i <= 2 * L.n; ++i) {
        const char* f = fields.p + int64_t(i - 1) * 256;
        ptrdiff_t len = 0;
        while (len < 255 && f[len]) ++len;
        str_ansi_to_wide_buf(f, len, i <= L.n ? L.texture(i) : L.bump(i - L.n), kPathUnits, -1);
    }
    return 0;
}

int mat_legacy_blocks_read(FILE* stream, Legacy& L, ProjFileReader* r)
{
    const int n = L.n;
    if (mat_legacy_names_read(stream, L, r) != 0) return -2;
    if (projfile_read_run(stream, L.koeff.p + kCoefficients, 0, int64_t(kCoefficients) * n, PF_TYPE_DOUBLE, LB_KOEFF, r))
        return -2;
    if (projfile_read_run(stream, L.kinds.p + 1, 0, n, PF_TYPE_INT16, LB_TEXART, r) ||
        projfile_read_run(stream, L.flags.p + 1, n, n, PF_TYPE_INT16, LB_TEXART, r))
        return -2;
    if (texture_names_read(stream, L, r) != 0) return -2;
    if (projfile_read_run(stream, L.angles.p + 1, 0, n, PF_TYPE_DOUBLE, LB_TEXPARS, r)) return -2;
    if (projfile_read_run(stream, L.ext_flags.p + 1, 0, n, PF_TYPE_FOUR, LB_EXTPARS, r) ||
        projfile_read_run(stream, L.widths.p + 1, int64_t(41) * n, n, PF_TYPE_FOUR, LB_EXTPARS, r) ||
        projfile_read_run(stream, L.heights.p + 1, int64_t(42) * n, n, PF_TYPE_FOUR, LB_EXTPARS, r))
        return -2;
    if (projfile_read_run(stream, L.multiply.p + 1, 0, n, PF_TYPE_INT16, LB_TEXMAT1, r) != 0)
        std::memset(L.multiply.p, 0, size_t(n + 10) * sizeof(int16_t));
    return 0;
}

// The refractive index is stored as its reciprocal; a zero would divide by zero.
double refraction_from(double reciprocal)
{
    if (reciprocal <= math_tolerance && reciprocal >= -math_tolerance) return 0;
    return 1 / reciprocal - 1;
}

// The previews, one material's at a time (preview i), so that a library of 10,000 needs
// one preview's buffer. As stored: rows from the top, R, G, B; black when unreadable.
void mat_legacy_previews_read(FILE* stream, Legacy& L, int i, ProjFileReader* r)
{
    const int64_t at = int64_t(i - 1) * kPreviewBytes;
    const int type = projfile_reader_directory(r)[LB_MINIMAT_DATA].type;
    if ((type != PF_TYPE_ANSI && type != PF_TYPE_BYTE) ||
        projfile_read_run(stream, L.previews.p, at, kPreviewBytes, type, LB_MINIMAT_DATA, r) != 0)
        std::memset(L.previews.p, 0, kPreviewBytes);
}

// The id of the file reference to path (added when new); 0 when it cannot be added.
int texture_ref(ProjectModel* model, const char16_t* path)
{
    int index = 0;
    return fileref_find_or_add(model, &index, path) == 0 ? fileref_id_from_index(model, index) : 0;
}

int material_add(ProjectModel* model, Legacy& L, int i, const char16_t* library, uint8_t* image)
{
    int m;
    if (int rc = mat_add(model, &m, 1); rc < 0) return rc;
    if (int rc = mat_name_set_joined(model, m, library, L.name(i)); rc < 0) return rc;
    const double* k = L.koeff.p + int64_t(i) * kCoefficients;
    static const int32_t single[] = {MAT_KEY_DIFFUSE, MAT_KEY_REFLECTIVE, MAT_KEY_TRANSPARENT, MAT_KEY_LUMINOUS};
    int rc = 0;
    for (int c = 0; c < 3 && rc == 0; ++c) rc = mat_attr_append_double(model, m, MAT_KEY_COLOR, 0, k[c], 0);
    for (int c = 0; c < 4 && rc == 0; ++c) rc = mat_attr_append_double(model, m, single[c], 0, k[3 + c], 0);
    if (rc == 0) rc = mat_attr_append_double(model, m, MAT_KEY_REFRACTION, 0, refraction_from(k[7]), 0);
    for (int c = 8; c <= 20 && rc == 0; ++c) rc = mat_attr_append_double(model, m, MAT_KEY_GLOSS, 0, k[c], 0);
    if (rc < 0) return rc;
    const bool texture = (L.flags.p[i] & 1) && L.texture(i)[0] == u'*';
    const bool bump = (L.flags.p[i] & 2) && L.bump(i)[0] == u'*';
    if (L.kinds.p[i] > 0 && (texture || bump))
        if ((rc = mat_attr_set_int(model, m, MAT_KEY_MAPPING, L.kinds.p[i])) < 0) return rc;
    if (texture) {
        if ((rc = mat_texture_asset_set(model, m, texture_ref(model, L.texture(i) + 1))) < 0) return rc;
        if ((rc = mat_attr_set_int(model, m, MAT_KEY_MULTIPLY, L.multiply.p[i])) < 0) return rc;
    }
    if (bump) {
        if ((rc = mat_bumpmap_asset_set(model, m, texture_ref(model, L.bump(i) + 1))) < 0) return rc;
        if ((rc = mat_bumpmap_angle_set(model, m, L.angles.p[i])) < 0) return rc;
    }
    if (L.ext_flags.p[i] & 0x10) {
        if ((rc = mat_attr_append_double(model, m, MAT_KEY_TEXTURE_SIZE, 0, L.widths.p[i], 4)) < 0) return rc;
        if ((rc = mat_attr_append_double(model, m, MAT_KEY_TEXTURE_SIZE, 0, L.heights.p[i], 4)) < 0) return rc;
    }
    // Stored rows run from the top; pictures in memory from the bottom.
    const uint8_t* rows = L.previews.p;
    for (int y = 0; y < kPreviewH; ++y) {
        const uint8_t* src = rows + int64_t(kPreviewH - 1 - y) * kPreviewW * 3;
        uint8_t* dst = image + int64_t(y) * kPreviewW * 4;
        for (int x = 0; x < kPreviewW; ++x) {
            // File pixels are R, G, B; ours B, G, R.
            dst[4 * x] = src[3 * x + 2];
            dst[4 * x + 1] = src[3 * x + 1];
            dst[4 * x + 2] = src[3 * x];
            dst[4 * x + 3] = 0;
        }
    }
    ImageInfo info{};
    info.width = kPreviewW;
    info.height = kPreviewH;
    return mat_preview_add_rgb(model, m, &info, image);
}

}  // namespace

int mat_legacy_read(ProjectModel* model, const char16_t* path)
{
    FILE* stream = file_open_read(path, 6);
    if (!stream) return -8006;
    auto reader = new ProjFileReader;
    projfile_reader_init(reader);
    int rc = mat_legacy_header_read(stream, reader);
    const int n = rc;
    if (n < 1) rc = n < 0 ? n : -2;
    else if (n > kMaxMaterials) rc = -1;
    else rc = 0;
    Legacy* L = rc == 0 ? new Legacy(n) : nullptr;
    uint8_t* image = rc == 0 ? static_cast<uint8_t*>(mem_image_alloc(kPreviewW, kPreviewH, 0)) : nullptr;
    if (rc == 0 && (!L->ok() || !image)) rc = -8001;
    if (rc == 0 && mat_legacy_blocks_read(stream, *L, reader) != 0) rc = -1;
    if (rc == 0) {
        model_doc_path_set(model, path);
        for (int i = 1; i <= n && rc == 0; ++i) {
            mat_legacy_previews_read(stream, *L, i, reader);
            rc = material_add(model, *L, i, path, image);
        }
        model_doc_path_set(model, path);
    }
    mem_aligned_free(image);
    delete L;
    projfile_reader_clear(reader);
    delete reader;
    std::fclose(stream);
    return rc;
}
