// The drawing target of annotation and plot drawing: a table of twelve entries that
// each sink fills, followed by the pen position and the path length that dashed
// lines take as the phase of their pattern.
#pragma once

struct DrawSink;

struct DrawSinkTable {
    void (*set_pen)(DrawSink* sink, int pen);
    void (*set_line_type)(DrawSink* sink, int line_type);
    void (*set_line_width)(DrawSink* sink, double width);
    void (*extra)(DrawSink* sink, const void* data);
    void (*move_to)(DrawSink* sink, double x, double y);
    void (*line_to)(DrawSink* sink, double x, double y);
    void (*move_phase)(DrawSink* sink, double x, double y, double length);
    void (*line_phase)(DrawSink* sink, double x, double y, double length);
    void (*triangle)(DrawSink* sink, const double* corners);
    void (*polygon)(DrawSink* sink, int count, const int* indexes, const double* points);
    void (*text)(DrawSink* sink, const void* text);
    void (*text_item)(DrawSink* sink, const void* item);
};

struct DrawSink {
    DrawSinkTable* table;
    double x, y;
    double length;
};
