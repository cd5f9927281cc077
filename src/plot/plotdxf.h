// The DXF device: a sheet as an ASCII DXF drawing, every stroke run a 2-D POLYLINE of
// VERTEX entities, every laid-out line of text a TEXT entity. Texts are written in
// Windows-1252; version 1009 (R12) unless the writer names a later one.
#pragma once
#include "plot/plotdev.h"
#include "plot/plotout.h"

struct DxfWriter {
    PlotOutput out;
    int32_t version;  // 1009 when 0; from 1015 subclass markers, lineweights, units
};

struct DxfContext {
    PlotContext base;
    int32_t pen;
    int32_t extra;
    double factor;  // drawing units per plot unit
    int32_t polyline_open;
    DxfWriter writer;
    int32_t status;  // the first failure, else 0
};

const PlotDevice* plotdev_dxf();
// Initialises the context for the model: millimetres, or inches for imperial projects.
void plotdev_dxf_init(DxfContext* c, ProjectModel* model, const DxfWriter& writer);

int dxf_begin_page(PlotContext* c, int sheet);
void dxf_end_page(PlotContext* c, int sheet);
void dxf_select_pen(PlotContext* c, int pen);
void dxf_set_attr(PlotContext* c, int value);
void dxf_move(PlotContext* c, double x, double y);
void dxf_draw(PlotContext* c, double x, double y);
void dxf_close_path(PlotContext* c, double x1, double y1, double x2, double y2, double x3, double y3,
                    const TriangleFill* fill);
void dxf_text_run(PlotContext* c, double x, double y, const TextDrawParams* text, TextExtentCache* cache);
void dxf_text_block(PlotContext* c, double x, double y, const TextBlockParams* text, TextExtentCache* cache);

// Writer operations: 0, or -1 for a failed write.
int dxf_write_header(DxfWriter* w);
int dxf_write_group(DxfWriter* w, int code, const char* value);
int dxf_write_int_group(DxfWriter* w, int code, int value);
int dxf_write_real_group(DxfWriter* w, int code, double value);
// A text in Windows-1252, or in ASCII with "\U+%04x" for every unit from 128 when one
// unit has no byte there; control characters as a caret and the character ^ 0x40, a
// caret as a caret and a space. Layer names also turn the characters DXF forbids in
// names into underscores. length -1: up to the terminator.
int dxf_write_text_value(DxfWriter* w, int code, const char16_t* text, int length, int layer_name);
// A POLYLINE in the context's pen and its lineweight, left open for its vertices; a
// VERTEX of it; SEQEND when one is open (0 when none is).
int dxf_begin_polyline(DxfContext* d);
int dxf_write_vertex(DxfContext* d, double x, double y);
int dxf_end_polyline(DxfContext* d);
// One TEXT entity: position and height in drawing units, the width factor (written when
// not 1), the angle and the oblique angle in degrees (written when not 0).
struct DxfText {
    double x, y, height, width, angle, oblique;
    const char16_t* text;
    int length;
    int pen;
};
int dxf_write_text_entity(DxfWriter* w, const DxfText* t);
// The value a real group writes: "%.16f" without trailing zeros, one digit kept.
void dxf_real_text(double value, char* buf, size_t size);
// DXF's unit code for a unit name (0 for an unknown one).
int dxf_unit_code(const char16_t* name);
// A pen's width as a DXF lineweight (hundredths of a millimetre), snapped to the
// nearest of DXF's standard weights; 0 when the width is not positive.
int dxf_pen_lineweight(ProjectModel* model, int pen);
