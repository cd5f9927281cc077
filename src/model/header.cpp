#include "model/header.h"

#include "annotation/dimunit.h"
#include "model/options.h"
#include "core/apputil.h"
#include "core/mathdeg.h"
#include "core/path.h"
#include "core/str.h"
#include "model/model.h"
#include "platform/strtab.h"

#include <cstring>

namespace {

constexpr int header_lines = 12;

bool line_index_ok(int i) { return i >= 0 && i < header_lines; }

template <size_t N>
void copy_into(char16_t (&field)[N], const char16_t* text)
{
    str_copy_bounded(field, text, N);
}

// The placeholder date of files written without one begins "Not avail" (English) or
// "Nicht ver" (German); it is shown in the current UI language instead.
const char16_t* date_placeholder_localised(char16_t (&date)[32])
{
    if (str_find_simple(date, u"Not avail", 0) || str_find_simple(date, u"Nicht ver", 0))
        copy_into(date, strtab_load(13012));
    return date;
}

int copy_out(const char16_t* text, char16_t* out, int size)
{
    if (!out || size <= 0 || str_len(text) >= size_t(size)) return -1;
    str_copy_bounded(out, text, size_t(size));
    return 0;
}

} // namespace

const char16_t* model_unit_name(ProjectModel* model) { return model->header.unit_name; }
double model_unit_meters(ProjectModel* model) { return model->header.meters_per_unit; }
int model_unit_is_imperial(ProjectModel* model) { return model->header.imperial; }

void model_unit_set(ProjectModel* model, const char16_t* name)
{
    DocHeader& h = model->header;
    copy_into(h.unit_name, name);
    h.imperial = uint8_t(dim_unit_name_is_imperial(h.unit_name));
    h.meters_per_unit = dim_unit_meters_by_name(h.unit_name);
    int decimals = dim_unit_default_decimals(h.unit_name);
    if (decimals >= 0) {
        opt_length_unit_set(model, decimals);
        return;
    }
    model_unit_set(model, u"mm");
    opt_default_unit_name_set(model, u"mm");
}

double model_scale(ProjectModel* model) { return model->header.scale; }

int model_scale_set(ProjectModel* model, double x)
{
    if (!(x > math_tolerance)) return -1;  // NaN is refused as well
    model->header.scale = x;
    return 0;
}

int model_header_field_count() { return header_lines; }

const char16_t* model_header_field_value(ProjectModel* model, int i)
{
    return line_index_ok(i) ? model->header.lines[i].text : nullptr;
}

const char16_t* model_header_field_caption(ProjectModel* model, int i)
{
    return line_index_ok(i) ? model->header.captions[i] : nullptr;
}

int model_header_field_value_set(ProjectModel* model, int i, const char16_t* text)
{
    model_header_rec_value_set(&model->header, i, text);
    return 0;
}

int model_header_field_caption_set(ProjectModel* model, int i, const char16_t* text)
{
    return model_header_rec_caption_set(&model->header, i, text);
}

DocHeaderLine* model_header_rec_field(DocHeader* header, int i) { return line_index_ok(i) ? &header->lines[i] : nullptr; }

const char16_t* model_header_rec_caption(DocHeader* header, int i) { return line_index_ok(i) ? header->captions[i] : nullptr; }

int model_header_rec_value_set(DocHeader* header, int i, const char16_t* text)
{
    if (!line_index_ok(i)) return -1;
    copy_into(header->lines[i].text, text);
    return 0;
}

int model_header_rec_caption_set(DocHeader* header, int i, const char16_t* text)
{
    if (line_index_ok(i)) copy_into(header->captions[i], text);
    return 0;
}

int model_header_field_flag_set(DocHeader* header, int i, int flag)
{
    if (!line_index_ok(i)) return -1;
    header->lines[i].flag = flag;
    return 0;
}

void model_doc_name_set(ProjectModel* model, const char16_t* path, const char16_t* title)
{
    if (!title) {
        title = path ? path : u"";
        for (const char16_t* p = title; *p; ++p)
            if (*p == u'/' || *p == u'\\') title = p + 1;
    }
    model_doc_title_set(model, title);
    // Every document keeps its own path, whatever its title says: relative file
    // references are resolved against it.
    model_doc_path_set(model, path);
}

int model_doc_title_set(ProjectModel* model, const char16_t* title)
{
    copy_into(model->header.title, title);
    return file_path_strip_ext(model->header.title);
}

void model_doc_path_set(ProjectModel* model, const char16_t* path)
{
    if (path) copy_into(model->header.path, path);
}

const char16_t* model_doc_title(ProjectModel* model) { return model->header.title; }
const char16_t* model_doc_path(ProjectModel* model) { return model->header.path; }

int model_doc_title_copy(ProjectModel* model, char16_t* out, int size) { return copy_out(model->header.title, out, size); }
int model_doc_path_copy(ProjectModel* model, char16_t* out, int size) { return copy_out(model->header.path, out, size); }

int model_doc_folder(ProjectModel* model, char16_t* out, int size)
{
    char16_t folder[260];
    copy_into(folder, model->header.path);
    file_path_strip_name(folder, 1);
    return copy_out(folder, out, size);
}

void model_create_date_set(ProjectModel* model, const char16_t* text) { copy_into(model->header.create_date, text); }

const char16_t* model_create_date_text(ProjectModel* model) { return date_placeholder_localised(model->header.create_date); }

const char16_t* model_history_text3(DocHeader* header) { return date_placeholder_localised(header->create_date); }
double model_history_value(DocHeader* header) { return header->file_version; }
const char16_t* model_history_text2(DocHeader* header) { return header->file_date_b; }
const char16_t* model_history_text1(DocHeader* header) { return header->file_date_a; }

double model_file_version(ProjectModel* model) { return model->header.file_version; }
void model_file_version_set(ProjectModel* model, double v) { model->header.file_version = v; }
void model_fileinfo_text_a_set(ProjectModel* model, const char16_t* text) { copy_into(model->header.file_date_a, text); }
void model_fileinfo_text_b_set(ProjectModel* model, const char16_t* text) { copy_into(model->header.file_date_b, text); }

void model_header_info_fill(ProjectModel* model, int stamp)
{
    if (stamp) model_create_date_set(model, str_utc_timestamp());
    if (opt_private_mode_get(model)) return;
    // A failed append leaves the history without this program's entry; nothing else depends on it.
    list_rec40_append(math_version_number(), str_build_info(), u"", str_user_name(), str_computer_name(),
                      &model->header.history);
}

int model_viewer_file_flag(ProjectModel* model) { return model->header.viewer_file; }
void model_viewer_file_flag_set(ProjectModel* model, int flag) { model->header.viewer_file = uint8_t(flag); }
int64_t model_file_size(ProjectModel* model) { return model->header.file_size; }
void model_file_size_set(ProjectModel* model, int64_t bytes) { model->header.file_size = bytes; }
void model_box_cache_invalidate(ProjectModel* model) { model->header.box_valid = 0; }
int model_info_int(ProjectModel* model) { return model->header.time_log_count; }
void model_info_int_set(ProjectModel* model, int value) { model->header.time_log_count = value; }
int64_t model_info_ptr(ProjectModel* model) { return model->header.time_log_value; }
void model_info_ptr_set(ProjectModel* model, int64_t value) { model->header.time_log_value = value; }

void model_header_copy(ProjectModel* model, ProjectModel* other)
{
    model_unit_set(model, other->header.unit_name);
    model_scale_set(model, other->header.scale);
    std::memcpy(model->header.lines, other->header.lines, sizeof model->header.lines);
    std::memcpy(model->header.captions, other->header.captions, sizeof model->header.captions);
}

void model_header_clear(ProjectModel* model) { std::memset(&model->header, 0, sizeof model->header); }
