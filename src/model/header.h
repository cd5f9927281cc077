// The document header: unit and scale, the twelve project header lines with their
// captions, the project's attribute columns, title and path, creation date, file
// version and history, the cached model box and the loader's flags.
#pragma once
#include <cstdint>

#include "attributes/attrcol.h"
#include "core/liststr.h"

struct ProjectModel;

struct DocHeaderLine {
    char16_t text[64];  // at most 63 characters
    int32_t flag;
};

// The connection of a project kept in a cloud location. The viewer opens files only and
// never connects one, so the header's pointer stays null; the title still asks.
struct CloudRecord {
    char16_t* name;
};

struct DocHeader {
    char16_t unit_name[16];
    double scale;
    DocHeaderLine lines[12];
    char16_t captions[12][32];  // at most 31 characters each
    AttrColumns attrs;          // the project's own attributes (kind 18)
    char16_t title[260];
    char16_t path[260];
    char16_t create_date[32];
    double file_version;
    char16_t file_date_b[32];
    char16_t file_date_a[32];
    TextRecordList history;
    double box[6];  // min x, y, z, max x, y, z
    int32_t box_valid;
    uint8_t imperial;
    double meters_per_unit;
    uint8_t viewer_file;
    int64_t file_size;
    uint8_t read_complete;     // every block of the file was read
    uint8_t loaded;            // the model holds a loaded project
    int64_t sync_revision;
    int64_t sync_seen_revision;  // the revision the deferred commands last acted on
    int32_t sync_last_ids[44];   // last id of each entity kind at the last synchronisation
    CloudRecord* cloud;          // not owned; null when none
    int32_t time_log_count;      // the project's time log as the file keeps it: its count
    int64_t time_log_value;      // and its second value, kept as stored
};

// Unit and scale.
const char16_t* model_unit_name(ProjectModel* model);
double model_unit_meters(ProjectModel* model);
int model_unit_is_imperial(ProjectModel* model);
// Sets the unit by name; names outside mm, cm, m, km, inch and ft end as "mm".
void model_unit_set(ProjectModel* model, const char16_t* name);
double model_scale(ProjectModel* model);
// -1 and no change for a scale below the global tolerance.
int model_scale_set(ProjectModel* model, double x);

// Header lines and captions (i = 0..11; other indexes give null or do nothing).
int model_header_field_count();
const char16_t* model_header_field_value(ProjectModel* model, int i);
const char16_t* model_header_field_caption(ProjectModel* model, int i);
int model_header_field_value_set(ProjectModel* model, int i, const char16_t* text);
int model_header_field_caption_set(ProjectModel* model, int i, const char16_t* text);
DocHeaderLine* model_header_rec_field(DocHeader* header, int i);
const char16_t* model_header_rec_caption(DocHeader* header, int i);
int model_header_rec_value_set(DocHeader* header, int i, const char16_t* text);
int model_header_rec_caption_set(DocHeader* header, int i, const char16_t* text);
int model_header_field_flag_set(DocHeader* header, int i, int flag);

// Title and path.
void model_doc_name_set(ProjectModel* model, const char16_t* path, const char16_t* title);
int model_doc_title_set(ProjectModel* model, const char16_t* title);
void model_doc_path_set(ProjectModel* model, const char16_t* path);
const char16_t* model_doc_title(ProjectModel* model);
const char16_t* model_doc_path(ProjectModel* model);
int model_doc_title_copy(ProjectModel* model, char16_t* out, int size);
int model_doc_path_copy(ProjectModel* model, char16_t* out, int size);
int model_doc_folder(ProjectModel* model, char16_t* out, int size);

// Dates, version and history.
void model_create_date_set(ProjectModel* model, const char16_t* text);
const char16_t* model_create_date_text(ProjectModel* model);
const char16_t* model_history_text3(DocHeader* header);
double model_history_value(DocHeader* header);
const char16_t* model_history_text2(DocHeader* header);
const char16_t* model_history_text1(DocHeader* header);
double model_file_version(ProjectModel* model);
void model_file_version_set(ProjectModel* model, double v);
void model_fileinfo_text_a_set(ProjectModel* model, const char16_t* text);
void model_fileinfo_text_b_set(ProjectModel* model, const char16_t* text);
// Stamps the creation date (when stamp is non-zero) and adds this program's history entry.
void model_header_info_fill(ProjectModel* model, int stamp);

// Flags and cached values.
int model_viewer_file_flag(ProjectModel* model);
void model_viewer_file_flag_set(ProjectModel* model, int flag);
int64_t model_file_size(ProjectModel* model);
void model_file_size_set(ProjectModel* model, int64_t bytes);
void model_box_cache_invalidate(ProjectModel* model);
// The project's time log as read (TIME_LOG_COUNT_LL): its count and its second value.
int model_info_int(ProjectModel* model);
void model_info_int_set(ProjectModel* model, int value);
int64_t model_info_ptr(ProjectModel* model);
void model_info_ptr_set(ProjectModel* model, int64_t value);

// Copying.
void model_header_copy(ProjectModel* model, ProjectModel* other);
void model_header_clear(ProjectModel* model);
