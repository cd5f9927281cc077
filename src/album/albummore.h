// The album blocks after the texts, each reader taking the model, the file and the
// reader context.
#pragma once
#include <cstdio>

struct AlbumReadCtx;
struct ProjectModel;
struct ProjFileReader;

// Layers from 256 bytes per entity ('1' or 1 shown).
void album_read_layer_states(const AlbumReadCtx& c);
// One frame-flags byte per entity, sheet by sheet.
void album_read_frame_flags(const AlbumReadCtx& c);
// Three offsets per entity, clamped to 0..100; 0 or -1 at the first failing run.
int album_read_explosion(ProjectModel* model, FILE* stream, ProjFileReader* reader);
int album_read_worlds(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// Code texts of QR codes and barcodes; records naming no entity are skipped.
int album_read_codes(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// Settings of the parts-list tables; -1 at the first failing block.
int album_read_list_tables(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// Section ids hidden per entity: the marker lines, then the titles.
int album_read_hidden_sections(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// Polygons of the graphics records; stops at the first failing block.
int album_read_fill_areas(ProjectModel* model, FILE* stream, ProjFileReader* reader);
int album_read_detail_clips(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// Each sheet's printer settings as opaque bytes.
void album_read_printer_settings(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// The reference lists of views; each sets *version when its format was read completely.
void album_read_part_refs3(ProjectModel* model, FILE* stream, int* version, ProjFileReader* reader);
void album_read_part_refs2(ProjectModel* model, FILE* stream, int* version, ProjFileReader* reader);
void album_read_part_refs1(ProjectModel* model, FILE* stream, int* version, ProjFileReader* reader);
