// The HPGL device: a sheet as HP-GL/2 plotter instructions. Plot units are the
// plotter's user units one to one; clipping and dashing are the generic table's and
// arrive as moves and lines. Labels are 7-bit ASCII ("?" for the rest).
#pragma once
#include "plot/plotdev.h"
#include "plot/plotout.h"

struct HpglContext {
    PlotContext base;
    PlotOutput out;
    int32_t status;  // the first failed write, else 0
};

const PlotDevice* plotdev_hpgl();
// Initialises the context for the model with the device and its output.
void plotdev_hpgl_init(HpglContext* c, ProjectModel* model, const PlotOutput& out);

int hpgl_begin_page(PlotContext* c, int sheet);
void hpgl_end_page(PlotContext* c, int sheet);
void hpgl_select_pen(PlotContext* c, int pen);
void hpgl_move(PlotContext* c, double x, double y);
void hpgl_draw(PlotContext* c, double x, double y);
void hpgl_text_run(PlotContext* c, double x, double y, const TextDrawParams* text, TextExtentCache* cache);
void hpgl_text_block(PlotContext* c, double x, double y, const TextBlockParams* text, TextExtentCache* cache);
// The label origin code of an anchor kind: the baseline kinds 12, 15 and 18 as the
// bottom row's 1, 4 and 7.
int hpgl_label_origin(int anchor_kind);
