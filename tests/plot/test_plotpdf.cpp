// The PDF device: page objects and their offsets, content operators for strokes and
// texts, and the readers' verdict on an exported document.
#include "annotation/drawsink.h"
#include "annotation/textparams.h"
#include "appearance/pen.h"
#include "attributes/attrreg.h"
#include "filedevfix.h"
#include "plot/plotexport.h"
#include "plot/plotpdf.h"
#include "plot/plotrender.h"
#include "blockfile/bfcontainer.h"
#include "core/memheap.h"
#include "support/loadfix.h"
#include "support/modelfix.h"
#include "support/projscene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {

using filedev::A4Sheet;

size_t occurrences(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Pdf : A4Sheet {
    std::string bytes;
    std::unique_ptr<PdfWriter> w = std::make_unique<PdfWriter>();
    Pdf()
    {
        EXPECT_EQ(pdf_document_begin(w.get(), m, filedev::string_output(&bytes), 1), 0);
        w->compress = 0;
        w->base.sheet = 1;
        pdf_begin_page(&w->base, 1);
    }
    ~Pdf() override
    {
        if (w->base.model) plotdev_free_base(&w->base);
    }
    // The page's content stream so far, and emptied.
    std::string page() const { return std::string(w->content.data ? w->content.data : "", size_t(w->content.length)); }
    void clear_page() { w->content.length = 0; }
    TextDrawParams run(const char16_t* text)
    {
        TextDrawParams t{};
        t.text = text;
        t.face = u"DejaVu Sans";
        t.anchor_kind = 12;
        t.height = 3.5;
        t.pen = 1;
        return t;
    }
};

TEST_F(Pdf, APageIsThreeConsecutiveObjectsAtTheirOffsets)
{
    pdf_end_page(&w->base, 1);
    ASSERT_EQ(pdf_document_end(w.get(), u"Kitchen"), 0);
    ASSERT_GE(w->offsets.size(), 3u);
    const uint64_t page = w->pages[0];
    for (uint64_t k = 0; k < 3; ++k) {
        EXPECT_EQ(w->offsets[k].object, page + k);
        const std::string head = std::to_string(page + k) + " 0 obj\r\n";
        EXPECT_EQ(bytes.compare(w->offsets[k].offset, head.size(), head), 0) << k;
    }
    // Every entry of the cross-reference table points at its object.
    const size_t at = bytes.rfind("\nxref\r\n");
    ASSERT_NE(at, std::string::npos);
    const size_t xref = at + 1;
    const std::vector<std::string> lines = filedev::lines_of(bytes.substr(xref));
    int in_use = 0;
    for (size_t i = 2; i < lines.size() && lines[i].compare(0, 7, "trailer") != 0; ++i) {
        if (lines[i][17] != 'n') continue;
        const std::string head = std::to_string(i - 2) + " 0 obj";
        EXPECT_EQ(bytes.compare(std::stoull(lines[i].substr(0, 10)), head.size(), head), 0) << lines[i];
        ++in_use;
    }
    EXPECT_EQ(in_use, int(w->offsets.size())) << bytes.substr(xref);
}

TEST_F(Pdf, StrokesFillsAndNumbersThatAreNotFinite)
{
    // Colours whose components all differ: stroke pen 2, fill pen 3, both red, green, blue.
    const double colours[2][3] = {{0.2, 0.4, 0.6}, {1, 0.5, 0.125}};
    for (int k = 0; k < 3; ++k) {
        pen_plot_color_set_component(m, 2, k, colours[0][k]);
        pen_plot_color_set_component(m, 3, k, colours[1][k]);
    }
    pen_width_set(m, 2, 0.5);
    pdf_select_pen(&w->base, 2);
    pdf_select_pen(&w->base, 2);
    pdf_move(&w->base, 400, 800);
    pdf_draw(&w->base, NAN, 800);
    pdf_draw(&w->base, 800, 800);
    TriangleFill fill{};
    fill.pen = 3;
    pdf_fill_triangle(&w->base, 0, 0, 400, 0, 0, INFINITY, &fill);
    pdf_fill_triangle(&w->base, 0, 0, 400, 0, 0, 400, &fill);
    const std::string c = page();
    EXPECT_EQ(c.find("1 J 1 j /DeviceRGB CS /DeviceRGB cs "), 0u);
    EXPECT_EQ(occurrences(c, " SC "), 1u);
    // 0.5 mm in points, then the colour.
    EXPECT_NE(c.find("1.417 w 0.200 0.400 0.600 SC "), std::string::npos) << c;
    EXPECT_EQ(occurrences(c, " sc "), 1u);
    EXPECT_NE(c.find("1.000 0.500 0.125 sc 0.000 0.000 m "), std::string::npos) << c;
    EXPECT_NE(c.find("28.346 56.693 m 56.693 56.693 l S "), std::string::npos) << c;
    EXPECT_NE(c.find("0.000 0.000 m 28.346 0.000 l 0.000 28.346 l f "), std::string::npos) << c;
    EXPECT_EQ(c.find("nan"), std::string::npos);
    EXPECT_EQ(c.find("inf"), std::string::npos);
}

// A page's content stream starts from the device's defaults: the second page sets the
// stroke and fill pens the first page left before it strokes or fills with them.
TEST_F(Pdf, ANewPageSetsItsPensBeforeItsFirstStroke)
{
    pen_width_set(m, 2, 0.5);
    TriangleFill fill{};
    fill.pen = 3;
    auto draw = [&] {
        pdf_select_pen(&w->base, 2);
        pdf_move(&w->base, 400, 800);
        pdf_draw(&w->base, 800, 800);
        pdf_fill_triangle(&w->base, 0, 0, 400, 0, 0, 400, &fill);
    };
    draw();
    pdf_end_page(&w->base, 1);
    w->base.sheet = 2;
    pdf_begin_page(&w->base, 2);
    draw();
    const std::string c = page();
    const size_t pen = c.find("1.417 w "), stroke = c.find(" l S "), colour = c.find(" sc "), filled = c.find(" l f ");
    ASSERT_NE(stroke, std::string::npos) << c;
    ASSERT_NE(filled, std::string::npos) << c;
    EXPECT_LT(pen, stroke) << c;
    EXPECT_LT(colour, filled) << c;
}

// A content stream that cannot grow fails the document rather than losing strokes
// unseen; what it holds ends with a whole operator.
TEST_F(Pdf, AContentStreamThatCannotGrowFailsTheDocument)
{
    static const MemHeapHooks no_growth = {std::malloc, std::calloc, [](void*, size_t) -> void* { return nullptr; },
                                           std::free};
    const MemHeapHooks* heap = mem_heap_set_hooks(&no_growth);
    for (int i = 0; i < 40; ++i) pdf_move(&w->base, 10 * i, 20);
    mem_heap_set_hooks(heap);
    EXPECT_EQ(w->status, -8001);
    const std::string c = page();
    EXPECT_LE(c.size(), 256u) << "the first block, never grown";
    EXPECT_EQ(c.compare(c.size() - 3, 3, " m "), 0) << c;
}

TEST_F(Pdf, GlyphsShareHexStringsAndLinesMoveOnlyOnANewBaseline)
{
    TextDrawParams t = run(u"iiii");
    pdf_text_run(&w->base, 4000, 2000, &t, nullptr);
    const std::string one = page();
    EXPECT_EQ(occurrences(one, " Td "), 1u);
    EXPECT_EQ(occurrences(one, "BT "), 1u);
    EXPECT_EQ(occurrences(one, "ET "), 1u);
    // Four glyphs of one advance each: one string, four digits a glyph.
    const size_t open = one.find("[<");
    ASSERT_NE(open, std::string::npos) << one;
    EXPECT_EQ(one.compare(open + 18, 6, ">] TJ "), 0) << one;
    EXPECT_NE(one.find("/F1 "), std::string::npos);

    TextBlockParams b{};
    b.text = u"one\ntwo\nthree";
    b.face = u"DejaVu Sans";
    b.anchor_kind = 3;
    b.height = 3.5;
    b.pen = 1;
    b.block_width = 100;
    clear_page();
    pdf_text_block(&w->base, 4000, 2000, &b, nullptr);
    EXPECT_EQ(occurrences(page(), " Td "), 3u) << page();
    EXPECT_EQ(occurrences(page(), " Tf "), 1u) << page();
}

// Texts are clipped by the clip stack as strokes are, the printer's way: a table cell's
// text ends at its column. Without a clip shape there is no clipping path.
TEST_F(Pdf, TextsAreClippedByTheClipStack)
{
    TextDrawParams t = run(u"A cell text longer than its column");
    pdf_text_run(&w->base, 4000, 2000, &t, nullptr);
    EXPECT_EQ(page().find(" W n "), std::string::npos) << page();

    // The column x 4000 to 4800 over the whole height, then a circle of radius 400 about
    // (4000, 2000) inside it.
    const PlotClipShape column{0, 4400, 4200, 800, 8400, 0}, circle{1, 4000, 2000, 800, 800, 0};
    const int depth = plotdev_clip_push(&w->base, &column);
    plotdev_clip_push(&w->base, &circle);
    clear_page();
    t.pen = 2;
    pdf_text_run(&w->base, 4000, 2000, &t, nullptr);
    plotdev_clip_pop(&w->base, depth);
    const std::string c = page();
    const size_t clip = c.find("q 283.465 0.000 m 340.157 0.000 l 340.157 595.276 l 283.465 595.276 l h W n "
                               "311.811 141.732 m 311.811 157.388 299.120 170.079 283.465 170.079 c ");
    ASSERT_NE(clip, std::string::npos) << c;
    EXPECT_EQ(occurrences(c, " c "), 4u) << c;
    EXPECT_NE(c.find("h W n BT "), std::string::npos) << c;
    EXPECT_EQ(c.compare(c.size() - 5, 5, "ET Q "), 0) << c;
    // The pen's fill colour is set before the saved state, so that it outlasts it.
    EXPECT_LT(c.find(" sc "), clip) << c;
}

// A block without a block width stands on its anchor as the plot view draws it: kind 1
// starts at the anchor and stands on it, kind 3 starts there and hangs below it, kind 9
// ends there, kind 12 has its base line through it.
TEST_F(Pdf, ABlockStandsOnItsAnchorByItsKind)
{
    // Columns: 0 starts at the anchor, 1 centred, 2 ends at it; rows: 0 below the anchor,
    // 1 about it, 2 above it, 3 the base line on it.
    const struct {
        int anchor, column, row;
    } kinds[] = {{1, 0, 2}, {3, 0, 0}, {7, 2, 2}, {9, 2, 0}, {5, 1, 1}, {12, 0, 3}, {18, 2, 3}};
    // The anchor (4000, 2000) in points; where a block's line starts and its base line.
    const double ax = 4000 * 0.0708661417, ay = 2000 * 0.0708661417;
    const auto line_of = [&](int kind, double* x, double* base) {
        TextBlockParams b{};
        b.text = u"Kitchen plan";
        b.face = u"DejaVu Sans";
        b.anchor_kind = kind;
        b.height = 5;
        b.pen = 1;
        clear_page();
        pdf_text_block(&w->base, 4000, 2000, &b, nullptr);
        double m[6], dx = 0, dy = 0;
        const std::string c = page();
        const size_t bt = c.find("BT "), td = c.find(" Tf ");
        ASSERT_TRUE(bt != std::string::npos && td != std::string::npos) << c;
        ASSERT_EQ(std::sscanf(c.c_str() + bt, "BT %lf %lf %lf %lf %lf %lf Tm", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]), 6);
        ASSERT_EQ(std::sscanf(c.c_str() + td, " Tf %lf %lf Td", &dx, &dy), 2) << c;
        *x = m[4] + dx, *base = m[5] + dy;
    };
    double left = 0, right = 0, base = 0;
    line_of(1, &left, &base);
    line_of(7, &right, &base);
    const double width = left - right;
    EXPECT_GT(width, 14 * 2.8346) << "twelve letters 5 mm high";
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.anchor);
        double x = 0;
        line_of(k.anchor, &x, &base);
        EXPECT_NEAR(x, ax - k.column * width / 2, 0.01);
        // The base line over the anchor, in text heights: by row, the least and most.
        const double bounds[4][2] = {{-1.4, -0.6}, {-0.6, 0}, {0, 0.4}, {-0.002, 0.002}};
        const double up = (base - ay) / (5 * 2.8346);
        EXPECT_TRUE(up > bounds[k.row][0] && up < bounds[k.row][1]) << up;
    }
}

TEST_F(Pdf, RightToLeftRunsAreMarkedAsReversed)
{
    TextDrawParams t = run(u"\u05e9\u05dc\u05d5\u05dd");
    pdf_text_run(&w->base, 4000, 2000, &t, nullptr);
    const std::string c = page();
    const size_t bmc = c.find("/ReversedChars BMC [");
    ASSERT_NE(bmc, std::string::npos) << c;
    EXPECT_LT(bmc, c.find("] TJ EMC "));
}

// The value of a "Key: value" line of a reader's report.
std::string field(const std::string& report, const std::string& key)
{
    for (const std::string& l : filedev::lines_of(report))
        if (l.compare(0, key.size() + 1, key + ":") == 0) {
            const size_t from = l.find_first_not_of(' ', key.size() + 1);
            return from == std::string::npos ? "" : l.substr(from);
        }
    return "<none>";
}

// A document of many pages: its page tree names every page on one line, longer than
// any line of a page, and a reader finds all of them.
TEST(PdfPages, ADocumentOfManyPagesNamesEveryPage)
{
    HeapModel m;
    for (int pages : {2, 120}) {
        SCOPED_TRACE(pages);
        std::string bytes;
        auto w = std::make_unique<PdfWriter>();
        ASSERT_EQ(pdf_document_begin(w.get(), m, filedev::string_output(&bytes), pages), 0);
        for (int p = 1; p <= pages; ++p) {
            pdf_begin_page(&w->base, p);
            pdf_end_page(&w->base, p);
        }
        ASSERT_EQ(pdf_document_end(w.get(), u"Pages"), 0);
        plotdev_free_base(&w->base);
        const std::string path = testing::TempDir() + "pages-" + std::to_string(pages) + "-" +
                                 std::to_string(::getpid()) + ".pdf";
        std::ofstream(path, std::ios::binary) << bytes;
        int status = -1;
        const std::string info = filedev::run("pdfinfo '" + path + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << info;
        EXPECT_EQ(field(info, "Pages"), std::to_string(pages));
        std::remove(path.c_str());
    }
}

TEST_F(A4Sheet, ReadersAcceptTheExportedDocument)
{
    add_sheet(8400, 11880, u"Second sheet");
    const int sheets[] = {1, 2};
    for (int compress : {1, 0}) {
        SCOPED_TRACE(compress);
        const std::string base = file(compress ? "packed" : "plain"), pdf = base + ".pdf";
        if (compress) {
            ASSERT_EQ(plot_export_sheets(m, PLOT_EXPORT_PDF, sheets, 2, base.c_str(), u"Kitchen"), 0);
        } else {
            // The fallback of a stream deflate cannot take: no filter anywhere.
            std::ofstream out(pdf, std::ios::binary);
            auto w = std::make_unique<PdfWriter>();
            const PlotOutput sink{[](const void* d, size_t n, size_t k, void* u) {
                                      static_cast<std::ofstream*>(u)->write(static_cast<const char*>(d), std::streamsize(n * k));
                                      return k;
                                  },
                                  &out};
            ASSERT_EQ(pdf_document_begin(w.get(), m, sink, 2), 0);
            w->compress = 0;
            for (int sh : sheets) plot_render_sheet(&w->base, sh);
            ASSERT_EQ(pdf_document_end(w.get(), u"Kitchen"), 0);
            out.close();
            EXPECT_EQ(read_all(pdf).find("/Filter"), std::string::npos);
        }
        int status = -1;
        const std::string check = filedev::run("qpdf --check '" + pdf + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << check;
        EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
        const std::string info = filedev::run("pdfinfo '" + pdf + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << info;
        EXPECT_EQ(field(info, "Pages"), "2");
        EXPECT_EQ(field(info, "Page size").substr(0, 20), "841.89 x 595.276 pts") << info;
        EXPECT_EQ(field(info, "Title"), "Kitchen");
        const std::string fonts = filedev::run("pdffonts '" + pdf + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << fonts;
        const std::vector<std::string> rows = filedev::lines_of(fonts);
        ASSERT_GE(rows.size(), 3u) << fonts;
        for (size_t i = 2; i < rows.size(); ++i) {
            EXPECT_NE(rows[i].find("CID TrueType"), std::string::npos) << rows[i];
            // Columns from the right: object, generation, unicode map, subset, embedded.
            std::vector<std::string> cols;
            for (size_t at = 0; at < rows[i].size();) {
                const size_t from = rows[i].find_first_not_of(' ', at);
                if (from == std::string::npos) break;
                at = rows[i].find(' ', from);
                cols.push_back(rows[i].substr(from, at - from));
            }
            ASSERT_GE(cols.size(), 5u) << rows[i];
            EXPECT_EQ(cols[cols.size() - 5], "yes") << rows[i];
            EXPECT_EQ(cols[cols.size() - 4], "yes") << "only the glyphs used: " << rows[i];
            EXPECT_EQ(cols[cols.size() - 3], "yes") << rows[i];
        }
        // Whole faces would take several hundred kilobytes.
        if (compress) {
            EXPECT_LT(read_all(pdf).size(), 100000u);
        }
        const std::string text = filedev::run("pdftotext '" + pdf + "' - 2>&1", &status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(text.find("Cut list Kitchen"), std::string::npos) << text;
        EXPECT_NE(text.find("Second sheet"), std::string::npos) << text;
    }
}

TEST_F(A4Sheet, TheKitchenSheetsShowTheirTextElements)
{
    ProjectModel* k = nullptr;
    ASSERT_EQ(model_create(&k, 0), 0);
    ASSERT_EQ(pf_load(k, projscene_kitchen().writer()), 0);
    // The table reads its cells through the attribute registry the program sets up at start.
    ASSERT_EQ(attr_registry_setup(), 0);
    std::vector<int> sheets;
    for (int i = 1; i <= sheet_count(k); ++i) sheets.push_back(i);
    // The plan's title hangs below its position (anchor 3, top left) and stays on the page.
    SheetEntity* title = sheet_entity(k, 1, 2);
    ASSERT_TRUE(title && title->kind == -10 && title->text_anchor == 3);
    const std::string base = file("kitchen");
    const int rc = sheets.empty() ? -1 : plot_export_sheets(k, PLOT_EXPORT_PDF, sheets.data(), int(sheets.size()),
                                                            base.c_str(), u"Kitchen");
    model_release(k);
    ASSERT_EQ(rc, 0);
    int status = -1;
    const std::string text = filedev::run("pdftotext '" + base + ".pdf' - 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("Kitchen plan"), std::string::npos) << "the plan sheet's title element\n" << text;
    EXPECT_NE(text.find("Wall 105 door"), std::string::npos) << "a row of the parts-list table\n" << text;
    // The table's heading on one line: it wraps to the table's width, not word by word.
    EXPECT_NE(text.find("Fronts and worktop"), std::string::npos) << "the parts list's heading\n" << text;
    // The faces go in as subsets of the glyphs the sheets show: whole faces took 740 KB.
    const std::string check = filedev::run("qpdf --check '" + base + ".pdf' 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    const size_t size = read_all(base + ".pdf").size();
    EXPECT_LT(size, 100000u * sheets.size());
    RecordProperty("pdf_bytes", std::to_string(size));
    // Each embedded face is read as the format its font dictionary gives (the kitchen's
    // monospaced face is an OpenType file with CFF outlines).
    const std::string fonts = filedev::run("pdffonts '" + base + ".pdf' 2>&1", &status);
    EXPECT_EQ(status, 0) << fonts;
    EXPECT_NE(fonts.find("CID Type 0C (OT)"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Error"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Mismatch"), std::string::npos) << fonts;
}

}  // namespace
