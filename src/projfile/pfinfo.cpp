/*
 * Reads the descriptive blocks of a project file: version and creation texts, unit, scale and
 * three numeric header records. The file information goes straight into the model, with defaults
 * set first so that a missing block changes nothing further. The numeric records go to arrays the
 * caller has cleared, all through one template. Texts pass through a fixed, zero-filled buffer
 * from which fields are cut at fixed offsets.
 */
#include "projfile/pfinfo.h"

#include <cstring>

#include "model/header.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfstrings.h"
#include "model/dlgmsg.h"

namespace {

// Reads into a local array first, so a failed read leaves the caller's record untouched. That
// array has PROJFILE_DOUBINFOS_COUNT elements, so n must not exceed it. With 12 stored elements
// and n = 20, elements 12 to 19 keep the caller's values.
template <class T>
int read_record(FILE* stream, T* record, int n, int type, int id, ProjFileReader* reader)
{
    int count = projfile_block_count(id, reader);
    if (!projfile_block_exists(id, reader) || count < 1) return -1;
    if (count > n) count = n;
    T values[PROJFILE_DOUBINFOS_COUNT] = {};
    if (projfile_block_read(stream, values, count, type, id, reader) != 0) return -1;
    for (int i = 0; i < count; ++i) record[i] = values[i];
    return 0;
}

// Bytes from..from+n-1 of the text, widened byte for byte.
void widen(const char* text, int from, int n, char16_t* out)
{
    // out needs n + 1 units, since the terminator can land at out[n].
    int k = 0;
    for (; k < n && text[from + k]; ++k) out[k] = static_cast<unsigned char>(text[from + k]);
    out[k] = 0;
}

// The integer part of the version number in characters 3..6 ("26.2" gives 26).
double version_of(const char* text)
{
    double v = 0;
    for (int i = 3; i <= 6 && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    return v;
}

}  // namespace

int projfile_read_counted_text(FILE* stream, int id, int extra, char* buffer, ProjFileReader* reader)
{
    // Clearing the whole buffer terminates every text and lets callers look at offsets beyond a
    // short one.
    memset(buffer, 0, PROJFILE_VERSION_BUFFER);
    const int count = projfile_block_count(id, reader);
    if (!projfile_block_exists(id, reader) || count < 4) return -1;
    unsigned char digits[4];
    if (projfile_block_read(stream, digits, 4, PF_TYPE_BYTE, id, reader) != 0) return -1;
    int n = 0;
    for (unsigned char d : digits) {
        if (d < '0' || d > '9') return -1;
        n = n * 10 + (d - '0');
    }
    // Digits "0010" with extra 1 ask for 11 bytes; a block of 12 elements has only 8 left after
    // the digits, so 8 are read.
    n += extra;
    // The text never runs past the block nor past the buffer (which keeps a terminator).
    if (n > count - 4) n = count - 4;
    if (n > PROJFILE_VERSION_BUFFER - 1) n = PROJFILE_VERSION_BUFFER - 1;
    // This continues behind the four digits, so it must directly follow their read. A failure may
    // leave part of the text, hence the second clearing.
    if (n > 0 && projfile_block_read_next(stream, buffer, n, PF_TYPE_BYTE, id, reader) != 0) {
        memset(buffer, 0, PROJFILE_VERSION_BUFFER);
        return -1;
    }
    return 0;
}

int projfile_read_file_info(FILE* stream, ProjectModel* model, int warn_newer, ProjFileReader* reader)
{
    model_file_version_set(model, 0);
    model_fileinfo_text_a_set(model, u"");
    model_fileinfo_text_b_set(model, u"");
    model_create_date_set(model, u"Not available");

    char text[PROJFILE_VERSION_BUFFER];
    if (projfile_read_counted_text(stream, BLK_TESMA_VERSION, 0, text, reader) == 0) {
        const double version = version_of(text);
        model_file_version_set(model, version);
        char16_t wide[11];
        widen(text, 8, 10, wide);
        model_fileinfo_text_a_set(model, wide);
        widen(text, 19, 10, wide);
        model_fileinfo_text_b_set(model, wide);
        // The version is a whole number here: 26.2 counts as 26 and gives no warning, 27 does.
        if (warn_newer && version > 26) dlg_message_show(10040, 0, 1, nullptr);
    }
    if (projfile_read_counted_text(stream, BLK_CREATE_DATE, 1, text, reader) == 0) {
        char16_t wide[11];
        widen(text, 0, 10, wide);
        model_create_date_set(model, wide);
    }

    BlockStrings unit{};
    if (projfile_strings_open(&unit, 1, BLK_BEMASSUNG4_UNI_LEN, BLK_BEMASSUNG4_UNI_TXT, BLK_BEMASSUNG4, 6, stream,
                              reader) >= 0) {
        char16_t name[10];
        if (projfile_strings_copy(&unit, 0, name, 10) == 1) model_unit_set(model, name);
    }
    projfile_strings_free(&unit);

    double plot[2] = {};
    // A failed read may have left something in plot, so the scale is put back to 0.
    if (projfile_block_count(BLK_PLOTDATA, reader) < 2 ||
        projfile_block_read(stream, plot, 2, PF_TYPE_DOUBLE, BLK_PLOTDATA, reader) != 0)
        plot[1] = 0;
    model_scale_set(model, plot[1]);
    return 0;
}

int projfile_read_info(FILE* stream, int32_t* record, ProjFileReader* reader)
{
    return read_record(stream, record, PROJFILE_INFO_COUNT, PF_TYPE_INT32, BLK_INFO, reader);
}

int projfile_read_intinfos(FILE* stream, int32_t* record, ProjFileReader* reader)
{
    return read_record(stream, record, PROJFILE_INTINFOS_COUNT, PF_TYPE_INT32, BLK_INTINFOS, reader);
}

int projfile_read_doubinfos(FILE* stream, double* record, ProjFileReader* reader)
{
    return read_record(stream, record, PROJFILE_DOUBINFOS_COUNT, PF_TYPE_DOUBLE, BLK_DOUBINFOS, reader);
}
