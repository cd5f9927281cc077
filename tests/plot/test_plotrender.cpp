// One sheet drawn through a recording device: elements by kind inside the drawing area,
// then the frame, the fold marks, the header and the date line.
#include <gtest/gtest.h>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "annotation/dimtab.h"
#include "core/str.h"
#include "model/header.h"
#include "model/model.h"
#include "plot/plotrender.h"
#include "support/albumfix.h"
#include "support/plotrec.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using plottest::PlotCall;
using plottest::PlotRecorder;

// Five sheets with ids 101..105. Sheet 2 is A3 landscape (16800 x 11880 plot units)
// with margins of 400 and frame insets of 200, frame mode 1 with fold marks, inner frame
// pen 2, outer frame pen 3 (0.5 mm wide), the header "Sheet $PAGE of $PAGES" in pen 5.
struct Render : ::testing::Test {
    ProjectModel* m = nullptr;
    AlbumSheet* s = nullptr;
    Render()
    {
        model_create(&m, 0);
        model_unit_set(m, u"mm");
        // The ids, 101 to 105, differ from the indexes 1 to 5, so code that takes one for the
        // other cannot pass by chance.
        for (int i = 1; i <= 5; ++i) {
            album_sheet_add(m);
            sheet_set_id(m, i, 100 + i);
        }
        s = sheet_get(m, 2);
        s->paper[0] = 16800, s->paper[1] = 11880;
        // With both added, the inner rectangle runs from 600 to 16200 across and from 600 to 11280
        // up; the clip, frame and header expectations below all rest on these numbers.
        for (int k = 0; k < 4; ++k) s->margins[k] = 400, s->insets[k] = 200;
        s->frame_mode = 1, s->fold_marks = 1;
        s->inner_frame_pen = 2, s->outer_frame_pen = 3, s->footer_pen = 7;
        // At 0.025 mm a unit, half a millimetre is 20 plot units; the outer frame's inset of 14
        // follows from this width.
        m->appearance.pens.width[3] = 0.5;
        str_copy_bounded(s->header, u"Sheet $PAGE of $PAGES", SHEET_TEXT_UNITS);
        str_copy_bounded(s->font, u"Sans", SHEET_TEXT_UNITS);
        s->header_pen = 5, s->header_height = 3.5, s->header_width = 0.8;
    }
    ~Render() override { model_release(m); }

    // The calls inside the drawing-area clip: from the first push to its pop.
    static std::vector<int> inside(const PlotRecorder& r)
    {
        std::vector<int> v;
        bool in = false;
        for (const PlotCall& c : r.calls) {
            // The push and the pop are left out of the result. Depth is not counted: the next 13
            // closes the span whatever it pops, so this suits elements that push no clip of their
            // own.
            if (c.pos == 12 || c.pos == 13) {
                in = c.pos == 12;
                continue;
            }
            if (in) v.push_back(c.pos);
        }
        return v;
    }
    // (x0, y0, x1, y1) of every stroke started by position 19 and ended by the next 20.
    static std::vector<std::vector<double>> strokes(const PlotRecorder& r)
    {
        std::vector<std::vector<double>> v;
        // A rectangle drawn as one move and four draws yields just its first edge, because the
        // later draws follow a 20 and not a 19. Writing the bound as i + 1 keeps an empty
        // recording from wrapping around.
        for (size_t i = 0; i + 1 < r.calls.size(); ++i)
            if (r.calls[i].pos == 19 && r.calls[i + 1].pos == 20)
                v.push_back({r.calls[i].args[0], r.calls[i].args[1], r.calls[i + 1].args[0], r.calls[i + 1].args[1]});
        return v;
    }
};

}  // namespace

// Each row puts one entity of the given kind on the sheet and compares the device positions called
// within the clip, in order. Arguments are not compared here, so a wrong pen or line type would go
// unnoticed.
TEST_F(Render, ElementsGoToThePositionOfTheirKind)
{
    const struct {
        int kind;
        std::vector<int> want;
        // A position the device is made to lack; -1 leaves the device complete. Kind -7 normally
        // calls 7 and 8 and keeps the 8 when 7 is missing, while kind -26 without 29 does not even
        // select its pen through 14.
        int dropped = -1;
        double aspect = 2;
    } rows[] = {
        {1, {3}},          {11, {3}},       {-31, {11}},    {-5, {8}},    {-18, {8}},
        {-1, {5}},         {-4, {6}},       {-10, {4}},     {-23, {9}},   {-19, {9}},
        {-25, {10}},       {-7, {7, 8}},    {-8, {7, 8}},   {-33, {7}},   {-34, {7}},
        {-99, {}},       {-26, {14, 29}}, {-27, {14, 29}}, {-26, {}, 29},
        {-7, {8}, 7},      {-10, {}, 4},
        {-27, {}, -1, 0},  // a barcode without an aspect has no height
        // A frame-only entity without a frame pen: pen 1 and dashed line type 4 around it.
        {-32, {14, 15, 17, 18, 19, 20, 18, 19, 20, 18, 19, 20, 18, 19, 20}},
    };
    for (const auto& r : rows) {
        SheetEntity* e = album_fix_entity(m, 2, 1, r.kind);
        e->aspect = r.aspect;
        str_set_copy(&e->code_text, u"code");
        // A fresh recorder for each row keeps calls and dropped positions from carrying over into
        // the next one.
        PlotRecorder rec(m);
        if (r.dropped >= 0) rec.drop(r.dropped);
        EXPECT_EQ(plot_render_sheet(rec.context(), 2), 0);
        EXPECT_EQ(inside(rec), r.want) << r.kind << " without " << r.dropped;
    }
}

// Kind -4 reaches the device at position 6, so the callback there sees the caches exactly as the
// section view would.
TEST_F(Render, SectionViewsFreeTheModelDimensionCachesAroundThemselves)
{
    album_fix_entity(m, 2, 1, -4);
    ASSERT_GT(dim_append(m, 0), 0);
    ASSERT_GT(dim_append(m, 0), 0);
    // Both caches are marked as built beforehand; otherwise the zeros seen in the callback would
    // prove nothing.
    for (int d = 1; d <= 2; ++d) dim_draw_cache_get(m, 0, d)->computed = 1;
    PlotRecorder rec(m);
    std::vector<int> seen;
    rec.on_call = [&](const PlotCall& c) {
        if (c.pos != 6) return;
        for (int d = 1; d <= 2; ++d) seen.push_back(dim_draw_cache_get(m, 0, d)->computed);
        dim_draw_cache_get(m, 0, 1)->computed = 1;  // the section view built one
    };
    plot_render_sheet(rec.context(), 2);
    EXPECT_EQ(seen, (std::vector<int>{0, 0}));
    // The mark set during the callback must be gone too, which shows a second release after the
    // view and not just the one before it.
    EXPECT_EQ(dim_draw_cache_get(m, 0, 1)->computed, 0);
}

// Two clips of the caller are already on the stack, so the sheet's own push is the third. The pop
// is given 3, the depth that push reached, and leaves 2; popping to a fixed depth of 1 would
// discard the caller's clips.
TEST_F(Render, TheDrawingAreaClipPopsBackToTheCallersDepth)
{
    PlotRecorder rec(m);
    PlotContext* c = rec.context();
    const PlotClipShape outer{0, 0, 0, 1e6, 1e6, 0};
    c->device->clip_push(c, &outer);
    c->device->clip_push(c, &outer);
    // Clearing the recorded calls leaves the context's clip depth at 2, and at(12) then holds the
    // sheet's own push alone.
    rec.calls.clear();
    plot_render_sheet(c, 2);
    ASSERT_EQ(rec.at(12).size(), 1u);
    EXPECT_EQ(rec.at(12)[0].args, (std::vector<double>{0, 8400, 5940, 15600, 10680, 0}));  // the inner rectangle
    EXPECT_EQ(rec.at(13)[0].args, std::vector<double>{3});
    EXPECT_EQ(c->clip_depth, 2);
}

// On paper the outer frame moves in by 14 units, more than half of its 20 unit pen, so the
// stroke's outer edge stays within the margin line: it runs from 414 to 16386. A device lacking
// position 0 is treated as paper, even though the recorder's kind is 0 in that row.
TEST_F(Render, TheOuterFrameKeepsInsideItsPenOnPaperOnly)
{
    const struct {
        const char* what;
        int kind;
        bool absent;
        double inset;
    } rows[] = {{"paper", 1, false, 14}, {"plot view", 0, false, 0}, {"no device kind", 0, true, 14}};
    for (const auto& r : rows) {
        // Fold marks are also a 19 followed by a 20 and would mix with the frames in strokes().
        s->fold_marks = 0;
        PlotRecorder rec(m);
        rec.kind = r.kind;
        if (r.absent) rec.drop(0);
        plot_render_sheet(rec.context(), 2);
        const double i = r.inset;
        EXPECT_EQ(strokes(rec), (std::vector<std::vector<double>>{{600, 600, 16200, 600}, {400 + i, 400 + i, 16400 - i, 400 + i}}))
            << r.what;
        std::vector<double> pens;
        for (const PlotCall& call : rec.at(14)) pens.push_back(call.args[0]);
        EXPECT_EQ(pens, (std::vector<double>{2, 3})) << r.what;
        // Two rectangles of four edges; strokes() alone would not notice a missing side.
        EXPECT_EQ(rec.at(20).size(), 8u) << r.what;
    }
}

// Mode 2 suppresses the marks even with the fold flag set, though one line type call remains. The
// six strokes of the last row are the marks of A3 landscape, three at the bottom and three at the
// top.
TEST_F(Render, FrameModeTwoDrawsNoFrameAndNoFoldMarks)
{
    const struct {
        int mode, fold;
        size_t strokes, line_types;
    } rows[] = {{2, 1, 0, 1}, {0, 0, 0, 0}, {0, 1, 6, 1}};  // mode 0 has no frame but may fold
    for (const auto& r : rows) {
        s->frame_mode = r.mode, s->fold_marks = r.fold;
        PlotRecorder rec(m);
        plot_render_sheet(rec.context(), 2);
        EXPECT_EQ(rec.at(20).size(), r.strokes) << r.mode << r.fold;
        EXPECT_EQ(rec.at(15).size(), r.line_types) << r.mode << r.fold;
    }
}

TEST_F(Render, TheHeaderReadsItsSheetAndStandsInsideTheInnerFrame)
{
    PlotRecorder rec(m);
    plot_render_sheet(rec.context(), 2);
    ASSERT_EQ(rec.at(26).size(), 1u);
    const PlotCall h = rec.at(26)[0];
    EXPECT_EQ(h.text, u"Sheet 2 of 5");
    // The position is the inner corner at 600 plus 200 both ways; then come anchor kind 12, whose
    // base line runs through the point, the height, the width and the pen.
    EXPECT_EQ(h.args, (std::vector<double>{800, 800, 12, 3.5, 0.8, 5}));
    str_copy_bounded(s->header, u"$LINE2", SHEET_TEXT_UNITS);  // empty once expanded
    PlotRecorder none(m);
    plot_render_sheet(none.context(), 2);
    EXPECT_TRUE(none.at(26).empty());
}

TEST_F(Render, TheDateLineHoldsTheDateThePathOrBoth)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string kept_time = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "C");
    // Today where the process is, as the sheet writes it.
    char today[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(today, sizeof today, "%m/%d/%y", &tm);
    const std::u16string date(today, today + std::char_traits<char>::length(today));
    model_doc_path_set(m, u"/home/k/kitchen.omp");
    // Without a header, any call at position 26 must come from the date line.
    str_copy_bounded(s->header, u"", SHEET_TEXT_UNITS);
    const struct {
        int date, path;
        std::u16string want;
    } rows[] = {{1, 1, date + u"       /home/k/kitchen.omp"}, {0, 1, u"/home/k/kitchen.omp"}, {1, 0, date}, {0, 0, u""}};
    for (const auto& r : rows) {
        s->show_date = r.date, s->show_file_name = r.path;
        PlotRecorder rec(m);
        plot_render_sheet(rec.context(), 2);
        if (r.want.empty()) {
            EXPECT_TRUE(rec.at(26).empty());
            continue;
        }
        ASSERT_EQ(rec.at(26).size(), 1u) << r.date << r.path;
        EXPECT_EQ(rec.at(26)[0].text, r.want);
        // The corner of the margins at 400 is offset by 84 across and 44 up; anchor kind 1 makes
        // the text stand on that point, and 7 is the footer pen.
        EXPECT_EQ(rec.at(26)[0].args, (std::vector<double>{484, 444, 1, 2.2, 0, 7}));
    }
    std::setlocale(LC_TIME, kept_time.c_str());
}

// The sheet drawn differs from the current one, so both the switch to 2 and the return to 4 are
// visible. The context's own sheet number goes back to 0 as well.
TEST_F(Render, TheSheetIsCurrentWhileItIsDrawn)
{
    sheet_make_current(m, 4);
    PlotRecorder rec(m);
    int during = 0;
    rec.on_call = [&](const PlotCall& c) {
        if (c.pos == 1) during = sheet_current_index(m);
    };
    plot_render_sheet(rec.context(), 2);
    EXPECT_EQ(during, 2);
    EXPECT_EQ(sheet_current_index(m), 4);
    EXPECT_EQ(rec.context()->sheet, 0);
    model_current_sheet_id_set(m, 0);  // none current: none after
    plot_render_sheet(rec.context(), 2);
    EXPECT_EQ(sheet_current_index(m), 0);
}

// The shorter side decides: 20000 lies nearer to A2's 16800 than to A1's 23760. A tie goes to the
// larger size, as 14340 is midway between 16800 and 11880, and 10140 midway between 11880 and
// 8400.
TEST_F(Render, FoldMarksFollowTheNearestPaperSize)
{
    const struct {
        const char* what;
        double w, h;
        bool imperial;
        size_t marks;
    } rows[] = {
        {"A0", 47520, 33640, false, 16}, {"A1", 33640, 23760, false, 10}, {"500 mm: A2", 40000, 20000, false, 8},
        {"14340: a tie, A2", 30000, 14340, false, 8}, {"10140: a tie, A3", 30000, 10140, false, 6},
        {"A4", 11880, 8400, false, 0}, {"imperial", 40000, 20000, true, 0},
    };
    for (const auto& r : rows) {
        s->paper[0] = r.w, s->paper[1] = r.h;
        model_unit_set(m, r.imperial ? u"inch" : u"mm");
        PlotRecorder rec(m);
        rec.kind = 0;
        plot_draw_fold_marks(rec.context(), m, 2);
        EXPECT_EQ(strokes(rec).size(), r.marks) << r.what;
    }
}

// Marks are 200 units long, inward from the margin line, and placed from the margin: 8800 is 400
// plus 8400 (210 mm), and 12280 is 400 plus 11880 (297 mm). Portrait swaps the axes, and A3
// portrait drops the middle mark at 4600.
TEST_F(Render, FoldMarkSegmentsBySizeAndOrientation)
{
    using Segs = std::vector<std::vector<double>>;
    const struct {
        const char* what;
        double w, h;
        Segs want;
    } rows[] = {
        {"A2 landscape", 23760, 16800,
         {{1200, 400, 1200, 600}, {8800, 400, 8800, 600}, {16480, 400, 16480, 600},
          {1200, 16200, 1200, 16400}, {8800, 16200, 8800, 16400}, {16480, 16200, 16480, 16400},
          {400, 12280, 600, 12280}, {23160, 12280, 23360, 12280}}},
        {"A2 portrait", 16800, 23760,
         {{400, 1200, 600, 1200}, {400, 8800, 600, 8800}, {400, 16480, 600, 16480},
          {16200, 1200, 16400, 1200}, {16200, 8800, 16400, 8800}, {16200, 16480, 16400, 16480},
          {12280, 400, 12280, 600}, {12280, 23160, 12280, 23360}}},
        {"A3 landscape", 16800, 11880,
         {{1200, 400, 1200, 600}, {8800, 400, 8800, 600}, {4600, 400, 4600, 600},
          {1200, 11280, 1200, 11480}, {8800, 11280, 8800, 11480}, {4600, 11280, 4600, 11480}}},
        {"A3 portrait", 11880, 16800,
         {{400, 1200, 600, 1200}, {400, 8800, 600, 8800}, {11280, 1200, 11480, 1200}, {11280, 8800, 11480, 8800}}},
    };
    for (const auto& r : rows) {
        s->paper[0] = r.w, s->paper[1] = r.h;
        PlotRecorder rec(m);
        rec.kind = 0;
        plot_draw_fold_marks(rec.context(), m, 2);
        // The comparison includes drawing order, so on A3 landscape the mark at 4600 has to come
        // after the one at 8800.
        EXPECT_EQ(strokes(rec), r.want) << r.what;
        EXPECT_EQ(rec.at(14)[0].args, std::vector<double>{3}) << r.what;
    }
}
