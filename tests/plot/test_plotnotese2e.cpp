// The sample kitchen's notes on a sheet: a plan view written through the PDF device and
// read back by the external readers carries the section title, the free text and the
// symbol's letter as text, and ink at the tip of the leader's arrow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "album/albumsheet.h"
#include "annotation/leadertab.h"
#include "annotation/secttab.h"
#include "annotation/texttab.h"
#include "core/str.h"
#include "filedevfix.h"
#include "hiddenref.h"
#include "geometry/plotxform.h"
#include "geometry/sheetgeom.h"
#include "model/model.h"
#include "model/optload.h"
#include "model/options.h"
#include "geometry/oglview.h"
#include "plot/plotexport.h"
#include "plot/plotviewdraw.h"
#include "support/albumfix.h"
#include "support/modelfix.h"
#include "support/projscene.h"
#include "support/pgmink.h"
#include "support/scratchdir.h"

namespace {

using hiddenref::load_scene;

constexpr double kDpi = 100;
constexpr double kPaperW = 16000, kPaperH = 12000;  // plot units of 0.025 mm

struct KitchenNotes : ::testing::Test {
    HeapModel model{1};
    std::filesystem::path dir;

    void SetUp() override
    {
        ProjScene scene = projscene_kitchen();
        scene.sheets.clear();
        opt_read_all(model);  // the settings first, as at start-up; the project then shows its symbols
        ASSERT_EQ(load_scene(model, scene), 0);
        opt_show_texts_set(model, 1);  // the viewer's start-up switch
        // The section as a model section, so a model view shows its marker and title.
        ASSERT_GE(sect_count_get(model), 1);
        sect_source_set(model, 1, 1);
        SheetEntity* v = album_fix_entity(model, 1, 1, 1);
        ASSERT_NE(v, nullptr);
        v->scale = 20;
        v->display_flags = VIEW_DISPLAY_LINES;
        v->pos[0] = 3000, v->pos[1] = 3000;
        AlbumSheet* s = sheet_get(model, 1);
        s->entity_count = 1;
        s->paper[0] = kPaperW, s->paper[1] = kPaperH;
        s->frame_mode = 0;
        geom_sheet_corners_invalidate(model, 1);
        dir = scratch_dir_make("ormix_plotnotese2e");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        if (!std::getenv("ORMIX_KEEP")) std::filesystem::remove_all(dir);
    }
    std::string file(const char* name) const { return (dir / name).string(); }

    // A model point on the page's raster.
    void raster_of(const double* p, double* out)
    {
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        geom_sheet_element_extents(model, &vt, 1, 1, 1, nullptr);
        double v[3], s[2];
        ogl2_view_transform_point(&vt, v, p);
        plot_view_to_sheet(model, 1, 1, v[0], v[1], &s[0], &s[1]);
        const double px = 0.025 / 25.4 * kDpi;
        out[0] = s[0] * px, out[1] = (kPaperH - s[1]) * px;
    }
};

bool has_word(const std::string& text, const std::string& word)
{
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        if (w == word) return true;
    return false;
}

}  // namespace

TEST_F(KitchenNotes, PdfCarriesTheSectionTitleTheNoteAndTheSymbolAndInkAtTheLeaderTip)
{
    char16_t title[256] = {};
    sect_title_text(model, 1, title, 1);
    ASSERT_EQ(std::u16string(title), u"Section A-A");

    const int sheets[] = {1};
    ASSERT_EQ(plot_export_sheets(model, PLOT_EXPORT_PDF, sheets, 1, file("notes").c_str(), u"Notes"), 0);
    int status = -1;
    const std::string text = filedev::run("pdftotext -layout '" + file("notes.pdf") + "' -", &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(text.find("Section A-A"), std::string::npos) << text;
    EXPECT_TRUE(has_word(text, "Sink")) << text;
    EXPECT_NE(text.find("under worktop"), std::string::npos) << text;
    EXPECT_TRUE(has_word(text, "N")) << text;  // the north arrow's letter

    filedev::run("pdftoppm -r 100 -gray -f 1 -l 1 '" + file("notes.pdf") + "' '" + file("notes") + "'", &status);
    ASSERT_EQ(status, 0);
    const pgmink::Pgm pgm = pgmink::read_pgm(file("notes-1.pgm"));
    ASSERT_GT(pgm.w, 0);
    ASSERT_GE(leader_count_get(model), 1);
    double end[3], tip[2];
    leader_end_3d(model, 1, 1, &end[0], &end[1], &end[2]);
    raster_of(end, tip);
    ASSERT_TRUE(tip[0] >= 2 && tip[1] >= 2 && tip[0] < pgm.w - 2 && tip[1] < pgm.h - 2) << "the tip lies on the page";
    bool inked = false;
    for (int dy = -2; dy <= 2 && !inked; ++dy)
        for (int dx = -2; dx <= 2 && !inked; ++dx) inked = pgm.ink(int(tip[0]) + dx, int(tip[1]) + dy);
    EXPECT_TRUE(inked) << "no ink at the leader's tip (" << tip[0] << ", " << tip[1] << ")";
}
