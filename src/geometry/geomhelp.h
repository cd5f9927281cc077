// Small predicates and copies that other components ask of the geometry side: which
// part a label speaks for, a command's part filter, the display-filter mode word,
// per-part text-list copies, and the release steps of FOOP tables and text slots.
#pragma once
#include <cstddef>

struct ProjectModel;
struct FoopObject;
struct TextExtentCache;

// The part a label stands for: an 0x8001-flagged part's owner part, then an
// attached element's owner; else the part itself.
int partdata_label_owner(ProjectModel* model, int part);
// The same owner; its name (else the part's own) copied into buf[n]. The owner.
int partdata_label_owner_name(ProjectModel* model, int part, char16_t* buf, size_t n);
void foop_record_copy_out(ProjectModel* model, int foop, FoopObject* out);
// 1 when the part is flagged special and not a 0x1000000 / kind 42 or 96 part.
int part_is_filtered_out(ProjectModel* model, int part);
void display_filter_mode_set(ProjectModel* model, int mode);
int display_filter_mode_get(ProjectModel* model);
void foop_tables_free(ProjectModel* model);
void dim_text_slot_clear(TextExtentCache* slot);
