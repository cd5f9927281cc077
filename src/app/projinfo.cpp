/*
 * Reads the key figures of a project file that is not open, shows the header of the open project
 * and reports a file's largest block. For the first, a temporary document is created, filled from
 * the file, copied into plain records for the dialog and released. Both file commands open the
 * file through OpenFile and use a ProjFileReader, which must be initialised, must read the magic
 * before anything else and is cleared before the return. The dispatcher reaches all of this
 * through the handlers set in projinfo_commands_install.
 */
#include "app/projinfo.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "annotation/annblocks.h"
#include "ui2/cmdarg.h"
#include "app/cmdexec.h"
#include "model/fmtvalue.h"
#include "attributes/attrcol.h"
#include "blockfile/bfbuffer.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "core/file.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/groupread.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "projfile/pfgeom.h"
#include "projfile/pfinfo.h"
#include "projfile/pfown.h"
#include "app/dlgprojinfo.h"
#include "model/dlgmsg.h"
#include "platform/strtab.h"

namespace {

// Positions of the counts in the INFO record.
enum { INFO_POINTS = 1, INFO_EDGES = 2, INFO_FACES = 3, INFO_PARTS = 5, INFO_DIMENSIONS = 7, INFO_GROUPS = 9 };

// Closes the file on each way out of a function. An instance must not be copied, as both would
// close the same FILE.
struct OpenFile {
    FILE* f;
    explicit OpenFile(const char16_t* path) : f(file_open_read(path, 0)) {}
    ~OpenFile()
    {
        if (f) std::fclose(f);
    }
};

void cannot_open(const char16_t* path) { dlg_message_with_path(4044, path, nullptr); }

// The extents of all points. The count comes from the file's INFO block: it must be
// backed by the point block before anything is allocated, else the lengths stay 0.
void point_extents(FILE* f, int n, ProjectInfoRecord* record, ProjFileReader* reader)
{
    // Three coordinates a point are needed. The product is formed in 64 bits because n comes from
    // the file and 3 * n could overflow an int.
    if (n <= 0 || projfile_block_elements(BLK_PUNKTE, reader) < 3 * int64_t(n)) return;
    double* xyz = static_cast<double*>(mem_heap_malloc(size_t(3 * (int64_t(n) + 3)) * sizeof(double)));
    if (!xyz) return;
    if (projfile_read_point_table(f, n, xyz, reader) == 0) {
        // Starting from the opposite extremes lets the first point set both bounds, so coordinates
        // that are all negative work too.
        double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                const double v = xyz[3 * i + k];
                if (v < lo[k]) lo[k] = v;
                if (v > hi[k]) hi[k] = v;
            }
        record->lx = hi[0] - lo[0];
        record->ly = hi[1] - lo[1];
        record->lz = hi[2] - lo[2];
    }
    mem_heap_free(xyz);
}

// A null source gives an empty text; n is the size of dst in char16_t, not in bytes.
void copy_text(char16_t* dst, size_t n, const char16_t* src) { str_copy_bounded(dst, src ? src : u"", n); }

// The file of 43952 and 43953 is their text argument; null without one.
const char16_t* path_argument(CmdArg* arg)
{
    return static_cast<const char16_t*>(cmd_arg_payload_get(arg, CMDARG_TEXT));
}

}  // namespace

void projinfo_file_info_copy(ProjectModel* model, ProjectFileInfo* out)
{
    std::memset(out, 0, sizeof *out);
    DocHeader* h = &model->header;
    copy_text(out->path, 260, h->path);
    for (int i = 0; i < 12; ++i) {
        out->lines[i] = h->lines[i];
        copy_text(out->captions[i], 32, h->captions[i]);
    }
    out->version = model_history_value(h);
    copy_text(out->compile_date, 32, model_history_text2(h));
    copy_text(out->saved_date, 32, model_history_text1(h));
    copy_text(out->create_date, 64, model_history_text3(h));
}

int projinfo_file_read(const char16_t* path, ProjectModel* temp, ProjectInfoRecord* record, std::u16string* description)
{
    OpenFile file(path);
    if (!file.f) {
        cannot_open(path);
        return -1;
    }
    // Cleared only once the file is open: on -1 the caller's record and description are left as
    // they were.
    std::memset(record, 0, sizeof *record);
    description->clear();
    const int64_t size = file_size(path);
    if (size > 0) {
        char16_t number[32], unit[8];
        fmt_byte_size_text(temp, size, number, unit);
        copy_text(record->size_text, 16, number);
        copy_text(record->size_unit, 8, unit);
    }
    ProjFileReader reader;
    projfile_reader_init(&reader);
    // Stays 1 unless both the magic and the file information can be read; the reads after those
    // two do not change the result.
    int rc = 1;
    if (projfile_read_magic(file.f, &reader) == 0 && projfile_read_file_info(file.f, temp, 1, &reader) == 0) {
        model_doc_path_set(temp, path);
        projfile_read_project_attrs(file.f, temp, &reader);
        int32_t info[PROJFILE_INFO_COUNT] = {};
        projfile_read_info(file.f, info, &reader);
        record->points = info[INFO_POINTS];
        record->edges = info[INFO_EDGES];
        record->faces = info[INFO_FACES];
        record->parts = info[INFO_PARTS];
        record->dimensions = info[INFO_DIMENSIONS];
        record->groups = info[INFO_GROUPS] < 0 ? 0 : info[INFO_GROUPS];
        record->texts = text_count_block_read(file.f, &reader);
        int ngos = 0;
        projfile_read_ngo_count(file.f, &ngos, &reader);
        record->ngos = ngos;
        point_extents(file.f, record->points, record, &reader);
        // The project's own description comes first. Only when it is empty and the file holds
        // exactly one group are the group blocks loaded, and that group's description stands in.
        const char16_t* text = attr_proj_description_get(temp, 1);
        if ((!text || !text[0]) && record->groups == 1) {
            int format = 0;
            if (group_blocks_read(file.f, temp, 1, &format, &reader) >= 0) text = attr_group_description_get(temp, 1);
        }
        if (text) description->assign(text);
        rc = 0;
    }
    projfile_reader_clear(&reader);
    return rc;
}

// The open project's model is ignored: everything is read into temp, which is released whether the
// read succeeds or fails. The dialog gets the copies in info and description, not temp itself.
void cmd_project_info_of_file(ProjectModel*, const char16_t* path)
{
    if (!path) return;
    ProjectModel* temp = nullptr;
    if (model_create(&temp, 0) < 0) return;
    ProjectInfoRecord record;
    std::u16string description;
    if (projinfo_file_read(path, temp, &record, &description) == 0) {
        ProjectFileInfo info;
        projinfo_file_info_copy(temp, &info);
        ui2_project_info_show(&record, &info, description.c_str());
    }
    model_release(temp);
}

// Works from the reader's block directory alone, which is available after projfile_read_magic; no
// block is read for its content.
int cmd_file_diagnostics(const char16_t* path)
{
    if (!path) return -1;
    OpenFile file(path);
    if (!file.f) {
        cannot_open(path);
        return -1;
    }
    ProjFileReader reader;
    projfile_reader_init(&reader);
    const int rc = projfile_read_magic(file.f, &reader);
    if (rc < 0) {
        projfile_reader_clear(&reader);
        return rc;
    }
    // The triangle and normal caches are derived data: they say nothing about the model.
    static const char* const skipped[] = {"PART_TRIANG_INT_1",  "PART_TRIANG_INT_2",  "PART_TRIANG_INT_3",
                                          "PART_TRIANG_INT_4",  "PART_NORMAL_INT_1",  "PART_NORMAL_INT_2",
                                          "PART_NORMAL_INT_3",  "PART_NORMAL_DOUB_1", "PART_NORMAL_DOUB_2",
                                          "PART_NORMAL_DOUB_3"};
    const char (*names)[21] = projfile_block_names();
    const BlockEntry* dir = projfile_reader_directory(&reader);
    const int n = projfile_block_name_count();
    // Ids run from 1. Block 1 is the fallback when no count is above 0, and the strict comparison
    // below lets the lowest id win a tie: counts 5, 9, 9 for ids 1 to 3 report id 2.
    int best = n > 0 ? 1 : 0;
    int64_t most = 0;
    for (int id = 1; id <= n; ++id) {
        bool skip = false;
        for (const char* name : skipped)
            if (std::strcmp(names[id], name) == 0) skip = true;
        if (!skip && dir[id].count > most) {
            most = dir[id].count;
            best = id;
        }
    }
    char text[64];
    // A name has at most 20 characters and the number at most 19 digits, so with the colon and
    // space 41 characters go into the 64.
    std::snprintf(text, sizeof text, "%s: %lld", best ? names[best] : "", static_cast<long long>(most));
    char16_t wide[64];
    int i = 0;
    // The cast to unsigned char keeps a byte above 127 from being sign-extended.
    for (; text[i] && i < 63; ++i) wide[i] = char16_t(static_cast<unsigned char>(text[i]));
    wide[i] = 0;
    dlg_message_text_show(wide, 0, 0, nullptr);
    projfile_reader_clear(&reader);
    return rc;
}

void app_header_captions_load(ProjectModel* model)
{
    for (int i = 0; i < 12; ++i) model_header_field_caption_set(model, i, strtab_load(20805 + i));
}

void app_project_header_cmd(ProjectModel* model)
{
    ui2_project_header_show(model);
}

void projinfo_commands_install()
{
    cmd_handler_set(43952, [](ProjectModel* model, int, CmdArg* arg) {
        cmd_project_info_of_file(model, path_argument(arg));
        return 0;
    });
    // The result of the diagnostics is dropped; the dispatcher gets 0 either way.
    cmd_handler_set(43953, [](ProjectModel*, int, CmdArg* arg) {
        if (const char16_t* path = path_argument(arg)) cmd_file_diagnostics(path);
        return 0;
    });
    cmd_handler_set(41607, [](ProjectModel* model, int, CmdArg*) {
        app_project_header_cmd(model);
        return 0;
    });
}
