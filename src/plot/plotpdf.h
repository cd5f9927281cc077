// The PDF device: each sheet one page of a PDF document, strokes and plain triangle
// fills as path operators and texts glyph by glyph in the faces the text layer chose,
// every face embedded whole as a CID font. The document frame around the pages
// (header, catalogue, page tree, fonts, cross-reference table, trailer) is written by
// pdf_document_begin and pdf_document_end.
#pragma once
#include "core/strbuf.h"
#include "plot/plotdev.h"
#include "plot/plotout.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct PdfGlyph {
    int32_t advance;       // design units
    std::u16string chars;  // the characters of the glyph's cluster
};

struct PdfFont {
    std::string path;  // the face's file
    int32_t index;     // face index inside it
    int32_t id;        // /F<id>
    uint64_t object;   // numbers object .. object + 5 are the font's
    int32_t units_per_em;
    int32_t ascent, descent;  // design units
    std::map<uint16_t, PdfGlyph> glyphs;
};

struct PdfObjectOffset {
    uint64_t object;
    int32_t generation;
    uint64_t offset;
};

struct PdfWriter {
    PlotContext base;
    StrBuf content{};  // the current page's content stream
    int32_t fill_pen = 0, stroke_pen = 0;
    StrSink sink{};        // the file; its total is the offset of the next object
    uint64_t counter = 0;  // the last object number given out
    int32_t page_index = 0;
    std::vector<uint64_t> pages;  // page object numbers, 0 until given
    uint64_t pages_object = 0;
    uint64_t catalog_object = 0;
    std::vector<PdfObjectOffset> offsets;
    std::map<std::pair<std::string, int32_t>, PdfFont> fonts;  // by file and face index
    int32_t last_font_id = 0;
    int32_t compress = 1;  // 0 writes every stream uncompressed
    int32_t status = 0;    // the first failure, else 0

    PdfWriter() = default;
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;
    ~PdfWriter() { str_buf_free(&content); }
};

const PlotDevice* plotdev_pdf();

// Sets the writer up for a document of page_count pages and writes the file header.
// 0, or -1 for a failed write.
int pdf_document_begin(PdfWriter* w, ProjectModel* model, const PlotOutput& out, int page_count);
// The font objects, the page tree, the catalogue, the information dictionary with the
// title (UTF-16, may be null), the cross-reference table and the trailer. 0, or the
// first failure of the document.
int pdf_document_end(PdfWriter* w, const char16_t* title);

int pdf_begin_page(PlotContext* c, int sheet);
void pdf_end_page(PlotContext* c, int sheet);
void pdf_select_pen(PlotContext* c, int pen);
void pdf_move(PlotContext* c, double x, double y);
void pdf_draw(PlotContext* c, double x, double y);
void pdf_dot(PlotContext* c, double x, double y);
void pdf_fill_triangle(PlotContext* c, double x1, double y1, double x2, double y2, double x3, double y3,
                       const TriangleFill* fill);
void pdf_text_run(PlotContext* c, double x, double y, const TextDrawParams* text, TextExtentCache* cache);
void pdf_text_block(PlotContext* c, double x, double y, const TextBlockParams* text, TextExtentCache* cache);

int pdf_set_fill_colour(PdfWriter* w, int pen);
int pdf_write_bytes(PdfWriter* w, const void* bytes, int64_t length);
int pdf_object_offset_push(PdfWriter* w, uint64_t object, int generation, uint64_t offset);
// A stream object's dictionary and data, deflated when zlib can (with /Length1 the
// uncompressed size when length1 is set), else as they are without a filter; subtype,
// when given, names the stream's /Subtype (an embedded font file's format).
int pdf_write_stream(PdfWriter* w, std::string_view data, bool length1, const char* subtype = nullptr);
