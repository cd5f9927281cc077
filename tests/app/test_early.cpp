// The project named on the command line read on a thread while the window starts, then
// taken into the document by the open routine.
#include "app/appearly.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/appopen.h"
#include "app/cmdline.h"
#include "annotation/texttab.h"
#include "geometry/tricache.h"
#include "model/dlgmsg.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/geomcache.h"
#include "model/header.h"
#include "model/modelbox.h"
#include "model/model.h"
#include "model/optload.h"
#include "model/options.h"
#include "model/partdata.h"
#include "model/pointtab.h"
#include "platform/strtab.h"
#include "projfile/pfload.h"
#include "support/failalloc.h"
#include "support/projscene.h"
#include "support/scratchdir.h"
#include "support/projwriter.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct Doc {
    ProjectModel* m = nullptr;
    Doc()
    {
        model_create(&m, 1);
        opt_read_all(m);
        dlg_messages_clear();  // the messages a test counts are its own, not those shown before it
    }
    ~Doc()
    {
        app_early_open_drop();
        model_release(m);
        dlg_messages_clear();
    }
};

struct Args {
    std::vector<std::u16string> text;
    std::vector<const char16_t*> argv;
    explicit Args(std::vector<std::u16string> a) : text(std::move(a))
    {
        for (auto& t : text) argv.push_back(t.c_str());
    }
    int argc() const { return int(argv.size()); }
};

// What a load leaves that a wrong hand-over would change: the tables' sizes, every
// coordinate, the names.
struct Loaded {
    int parts, points, edges, faces;
    std::vector<double> coords;
    std::vector<int32_t> triangles;  // made on the read's thread in the early case
    std::vector<double> text_boxes;  // measured by the apply, on the UI thread
    std::vector<int> main_edge_pens;  // counted on the read's thread in the early case
    std::vector<double> part_boxes;   // likewise
    std::u16string doc_name;
    double version;
    bool operator==(const Loaded&) const = default;
};

Loaded loaded(ProjectModel* m)
{
    Loaded l{model_part_count(m), model_point_count(m), model_edge_count(m), model_face_count(m), {}, {}, {}, {}, {},
             model_doc_path(m), model_file_version(m)};
    for (int i = 1; i <= l.points; ++i) {
        const double* p = model_point_ptr(m, i);
        l.coords.insert(l.coords.end(), p, p + 3);
    }
    for (int part = 1; part <= l.parts; ++part) {
        int count = 0;
        const int32_t(*tris)[3] = nullptr;
        geom_part_triangulate(m, part);  // kept when already made
        if (geom_part_triangles_get(m, part, &count, &tris) < 0) continue;
        for (int t = 1; t <= count; ++t) l.triangles.insert(l.triangles.end(), tris[t], tris[t] + 3);
    }
    for (int part = 1; part <= l.parts; ++part) {
        l.main_edge_pens.push_back(model_part_main_edge_pen(m, part));
        double b[6];
        model_part_box_full(m, part, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
        l.part_boxes.insert(l.part_boxes.end(), b, b + 6);
    }
    for (int i = 1; i <= text_count_get(m); ++i) {
        const TextItem* t = text_get(m, i);
        if (!t->box_valid) continue;
        for (const auto& corner : t->box) l.text_boxes.insert(l.text_boxes.end(), corner, corner + 2);
    }
    return l;
}

}  // namespace

TEST(EarlyOpen, TakenReadEqualsTheOpenOnTheSpot)
{
    const std::u16string path = wide(projscene_kitchen().writer().write("early.omo", PwOrder::Little));
    Doc spot, early;
    ASSERT_EQ(app_open_project_path(spot.m, path.c_str(), nullptr), 0);
    const Loaded expected = loaded(spot.m);
    ASSERT_GT(expected.parts, 0);
    ASSERT_FALSE(expected.triangles.empty());
    ASSERT_FALSE(expected.text_boxes.empty());

    // A path before it that is no project, an option with a value that looks like one.
    Args args({u"viewer", u"notes.txt", u"-sd", u"other.omo", path, u"-quit"});
    EXPECT_EQ(app_command_line_first_project(args.argc(), args.argv.data()), path);
    app_early_open_start(early.m, args.argc(), args.argv.data());
    int rc = -1;
    ProjSavedViews views{};
    EXPECT_EQ(app_early_open_take(early.m, u"other.omo", &rc, &views), -1);  // not the path read
    ASSERT_EQ(app_early_open_take(early.m, path.c_str(), &rc, &views), 0);
    // Measuring texts takes the UI thread's fonts: the read's thread leaves it to the apply.
    for (int i = 1; i <= text_count_get(early.m); ++i) EXPECT_FALSE(text_get(early.m, i)->box_valid) << i;
    // Counted and made there, not left to the first paint.
    EXPECT_NE(early.m->partdata.main_edge_pens.items, nullptr);
    EXPECT_NE(early.m->parts.gpu.items, nullptr);
    ASSERT_EQ(projfile_load_apply(early.m, path.c_str(), rc, views, 2, 1, 1, nullptr), 0);
    EXPECT_EQ(loaded(early.m), expected);
    EXPECT_EQ(early.m->refcount, 1);  // the record kept its own count
    EXPECT_EQ(app_early_open_take(early.m, path.c_str(), &rc, &views), -1);  // taken once

    // Through the open routine, from a document that already holds a project.
    app_early_open_start(early.m, args.argc(), args.argv.data());
    ASSERT_EQ(app_open_project_path(early.m, path.c_str(), nullptr), 0);
    EXPECT_EQ(loaded(early.m), expected);
    EXPECT_EQ(dlg_message_count(), 0);
}

// A project padded to 50 GB by a sparse tail (nothing of it on disk) gets the heap of its
// blocks faulted in ahead, as the same project unpadded does, not one of its length (up
// to 1 GiB for each of the two arenas), and opens within the memory of the unpadded one.
TEST(EarlyOpen, PaddedFileGetsTheHeapOfItsBlocks)
{
    const std::filesystem::path folder = scratch_dir_make("early_padded");
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path plain = folder / "kitchen.omo", padded = folder / "padded.omo";
    ASSERT_TRUE(projscene_kitchen().writer().write_path(plain.string(), PwOrder::Little));
    std::filesystem::copy_file(plain, padded);
    ASSERT_EQ(truncate(padded.c_str(), int64_t(50) << 30), 0);
    const std::u16string plain_path = wide(plain.string()), padded_path = wide(padded.string());
    double plain_read = 0, plain_main = 0, padded_read = 0, padded_main = 0;
    app_early_heap_sizes(plain_path.c_str(), &plain_read, &plain_main);
    app_early_heap_sizes(padded_path.c_str(), &padded_read, &padded_main);
    const double file = double(std::filesystem::file_size(plain));
    EXPECT_GT(plain_read, 0.5 * file);
    EXPECT_LE(plain_read, 2.5 * file);
    EXPECT_EQ(padded_read, plain_read);
    EXPECT_EQ(padded_main, plain_main);
    EXPECT_LT(padded_main, 100.0 * (1 << 20));
    // Not a project: nothing is faulted in.
    double none_read = -1, none_main = -1;
    app_early_heap_sizes(wide((folder / "missing.omo").string()).c_str(), &none_read, &none_main);
    EXPECT_EQ(none_read, 0);
    EXPECT_EQ(none_main, 0);

    auto open_peak = [](const std::u16string& path) {
        Doc d;
        FailAlloc watch;
        EXPECT_EQ(app_open_project_path(d.m, path.c_str(), nullptr), 0);
        return watch.peak_bytes();
    };
    const int64_t plain_peak = open_peak(plain_path);
    EXPECT_LT(open_peak(padded_path), plain_peak + (int64_t(1) << 20));
    std::filesystem::remove_all(folder);
}

TEST(EarlyOpen, ReadUnderOtherSettingsIsDropped)
{
    const std::u16string path = wide(projscene_row(3).writer().write("early-settings.omo", PwOrder::Little));
    Doc doc;
    Args args({u"viewer", path});
    app_early_open_start(doc.m, args.argc(), args.argv.data());
    opt_numbers_factor_set(doc.m, opt_numbers_factor_get(doc.m) + 1.0);
    int rc = 0;
    ProjSavedViews views{};
    EXPECT_EQ(app_early_open_take(doc.m, path.c_str(), &rc, &views), -1);
    EXPECT_EQ(model_part_count(doc.m), 0);
    // The open then reads on the spot.
    ASSERT_EQ(app_open_project_path(doc.m, path.c_str(), nullptr), 0);
    EXPECT_EQ(model_part_count(doc.m), 3);
}

// A file from a newer version, stamped as such.
void newer(ProjWriter& w)
{
    const std::string text = "0029V. 27.0 aaaaaaaaaa bbbbbbbbbb";
    w.remove("TESMA_VERSION");
    w.bytes("TESMA_VERSION", std::vector<uint8_t>(text.begin(), text.end()));
}

// The read on its own thread shows nothing: every message comes once, after the window
// is up, in the order of a load on the spot.
TEST(EarlyOpen, MessagesComeOnceInTheirOrder)
{
    const std::u16string newer_text =
        u"Warning: This file comes from a more recent\nORMIX version and cannot be read properly!";
    auto file = [](const char* name, bool damaged, bool from_newer) {
        ProjWriter w = projscene_row(3).writer();
        if (damaged) w.find("MAKROS")->count = 13;
        if (from_newer) newer(w);
        return wide(w.write(name, PwOrder::Little));
    };
    const std::u16string damaged = file("early-damaged.omo", true, false);
    const std::u16string damaged_newer = file("early-damaged-newer.omo", true, true);
    const std::u16string sound_newer = file("early-newer.omo", false, true);
    const std::u16string missing = damaged + u"-gone.omo";
    const struct {
        std::u16string path;
        std::vector<std::u16string> texts;
        bool empty;
    } cases[] = {
        {damaged, {u"File is corrupt:\n" + damaged}, true},
        {damaged_newer, {newer_text, u"File is corrupt:\n" + damaged_newer}, true},
        {sound_newer, {newer_text}, false},
        {missing, {std::u16string(strtab_load(6389)) + u"\n" + missing}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        Doc doc;
        dlg_messages_clear();
        Args args({u"viewer", c.path});
        app_early_open_start(doc.m, args.argc(), args.argv.data());
        app_command_line_pass2(doc.m, args.argc(), args.argv.data());
        std::vector<std::u16string> texts;
        for (int i = 0; i < dlg_message_count(); ++i) texts.push_back(dlg_message_at(i)->text);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(doc_is_empty(doc.m), c.empty ? 1 : 0);
    }
}
