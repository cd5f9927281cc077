// The album reader's entity passes, one file per block family.
#pragma once
#include <cstdio>

struct AlbumSheet;
struct BlockColumns;
struct ProjectModel;
struct ProjFileReader;

struct AlbumReadCtx {
    FILE* stream;
    ProjectModel* model;
    ProjFileReader* reader;
    int positions;  // 1 when the section reader found stored title positions
};

// ALBUM_INT's runs of one sheet's entities: 0, -2 when a run failed, -1 when an array
// cannot be allocated.
int album_read_entity_ints(BlockColumns* b, AlbumSheet* sheet);
// The int32 blocks after ALBUM_INT: item and entity pens, styles, frames, detail links,
// cut-outs, file references and picture ids.
void album_read_int_followers(const AlbumReadCtx& c);
// ALBUM_DOUBLE's runs of one sheet's entities, with the same results.
int album_read_entity_doubles(BlockColumns* b, AlbumSheet* sheet);
// The double blocks after ALBUM_DOUBLE: picture corners, sheet pens, section title positions.
void album_read_double_followers(const AlbumReadCtx& c);
// The text tables; 0, or -1 when a buffer cannot be allocated.
int album_read_texts(const AlbumReadCtx& c);
// Counts without their arrays (a run that failed) become 0, so no reader of the
// graphics record meets a count it cannot follow.
void album_graphics_settle(ProjectModel* model);
