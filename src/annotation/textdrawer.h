// Drawing one free text, leader or 2-D symbol into a draw sink in view coordinates of
// its view kind; the passes over all of them are in annotation/annview.h. (sheet,
// entity) name an album view, (0, 0) the 3D view window.
#pragma once

struct DrawSink;
struct ProjectModel;

void sink_draw_text(ProjectModel* model, int i, DrawSink* sink, int sheet, int entity);
// Leader l of text i: a knee from the text's box, then a line ending in a filled arrow.
void sink_draw_leader(ProjectModel* model, int l, int i, DrawSink* sink, int sheet, int entity);
// Segments and texts in sheet millimetres about the origin: positions follow the view's
// drawing scale, text heights do not.
void sink_draw_symbol(ProjectModel* model, int s, DrawSink* sink, int sheet, int entity);
