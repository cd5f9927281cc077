// The load driver: what the user is told, what stays of a failed load, and the events
// and notifications of a successful one.
#include <cerrno>
#include <functional>
#include <string>

#include "core/enc.h"
#include "model/change.h"
#include "platform/strtab.h"
#include "model/header.h"
#include "pftest.h"
#include "model/grouptab.h"
#include "support/evlogring.h"
#include "support/fifo.h"

namespace {

std::u16string text_of(const DlgMessageRecord& r) { return r.text; }

// A missing file, a folder and a FIFO are told apart, each with the path, and all reset;
// the FIFO is not waited on.
TEST(PfLoad, MissingFileFolderOrFifoSaysWhichWithThePathAndResets)
{
    const std::u16string folder = pf_wide(pw_temp_dir());
    TestFolder fresh;
    TestFifo fifo(fresh.path + "/pipe.omo");
    ASSERT_TRUE(fifo.ok);
    const struct {
        std::u16string path;
        int id;
        std::u16string text;
    } cases[] = {
        {folder + u"/no-such-project.omo", 6389, u"File not found:"},
        {folder + u"/no-such-folder/x.omo", 6389, u"File not found:"},
        {folder, 6390, u"This is a folder, not a file:"},
        {pf_wide(fifo.path), 6391, u"File cannot be read:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        PfClean clean;
        PfModel m;
        ASSERT_EQ(pf_load(m, projscene_row(2).writer()), 0);
        ASSERT_EQ(model_part_count(m), 2);
        dlg_messages_clear();
        int shown = 7;
        EXPECT_EQ(projfile_load(m, c.path.c_str(), 1, 1, 1, 1, 0, &shown), -8006);
        auto msgs = pf_messages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].id, c.id);
        EXPECT_EQ(text_of(msgs[0]), c.text + u"\n" + c.path);
        pf_expect_empty(m);
        EXPECT_EQ(shown, 0);
    }
    EXPECT_EQ(fifo.released(), 0);
    // A file the user may not read (not reproducible as root) has a text of its own.
    EXPECT_EQ(projfile_open_failure_text(EACCES), 6391);
    EXPECT_EQ(projfile_open_failure_text(EIO), 6391);
    EXPECT_EQ(std::u16string(strtab_load(6391)), u"File cannot be read:");
}

// File names are bytes: a name in UTF-8 and one that is no UTF-8 open, and the document
// keeps the name as it was.
TEST(PfLoad, NamesKeepTheirBytes)
{
    const std::vector<uint8_t> bytes = projscene_row(2).writer().build(PwOrder::Little);
    for (const std::string name : {"k\xC3\xBC" "che.omo", "\xFF\xFE.omo"}) {
        SCOPED_TRACE(name);
        const std::string native = pw_write_bytes(name, bytes);
        const std::u16string path = enc_wide_from_path_bytes(native);
        PfClean clean;
        PfModel m;
        int shown = 0;
        ASSERT_EQ(projfile_load(m, path.c_str(), 1, 1, 1, 1, 0, &shown), 0);
        EXPECT_EQ(model_part_count(m), 2);
        EXPECT_EQ(enc_path_bytes_from_wide(model_doc_path(m)), native);
        EXPECT_TRUE(pf_messages().empty());
    }
}

TEST(PfLoad, Version26HeaderIsCorrupt)
{
    PfClean clean;
    PfModel m;
    ProjWriter w = projscene_row(1).writer();
    w.magic("ORMIX_OBX26");
    std::u16string path;
    EXPECT_EQ(pf_load(m, w, PwOrder::Little, &path), -1);
    auto msgs = pf_messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(text_of(msgs[0]), u"File is corrupt:\n" + path);
    pf_expect_empty(m);
}

// A fatal reader failure leaves nothing of the file, nor of the document before it.
TEST(PfLoad, FatalReaderFailuresResetTheDocument)
{
    struct Case {
        const char* what;
        std::function<void(ProjWriter&)> damage;
    };
    const Case cases[] = {
        {"PUNKTE shorter than 3P", [](ProjWriter& w) { w.find("PUNKTE")->count = 3 * 16 - 1; }},
        {"KANTEN1 missing with edges", [](ProjWriter& w) { w.remove("KANTEN1"); }},
        {"REF_PUNKTE1 missing with parts", [](ProjWriter& w) { w.remove("REF_PUNKTE1"); }},
        {"MAKROS shorter than 7N", [](ProjWriter& w) { w.find("MAKROS")->count = 13; }},
        {"both pen forms missing", [](ProjWriter& w) { w.remove("TAG_KANTEN2_NEU"); }},
        {"face counts that do not cover the list",
         [](ProjWriter& w) {
             w.remove("FACE_REF_NUM_VERT");
             std::vector<int32_t> counts(12, 4);
             counts[3] = 5;
             w.int32s("FACE_REF_NUM_VERT", counts);
         }},
        {"a negative face count",
         [](ProjWriter& w) {
             w.remove("FACE_REF_NUM_VERT");
             std::vector<int32_t> counts(12, 4);
             counts[0] = -4;
             counts[1] = 12;
             w.int32s("FACE_REF_NUM_VERT", counts);
         }},
    };
    for (const Case& c : cases)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(c.what);
            PfClean clean;
            PfModel m;
            ASSERT_EQ(pf_load(m, projscene_row(3).writer(), order), 0);
            ProjWriter w = projscene_row(2).writer();
            if (c.damage == nullptr) continue;
            c.damage(w);
            std::u16string path;
            EXPECT_LT(pf_load(m, w, order, &path), 0);
            pf_expect_empty(m);
            auto msgs = pf_messages();
            ASSERT_EQ(msgs.size(), 1u);
            EXPECT_EQ(text_of(msgs[0]), u"File is corrupt:\n" + path);
        }
}

TEST(PfLoad, ViewerFileGetsTheViewerMessageOnly)
{
    PfClean clean;
    PfModel m;
    ProjWriter w = projscene_row(1).writer();
    w.magic("OM_VIEWER");
    EXPECT_EQ(pf_load(m, w), -8011);
    auto msgs = pf_messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].id, 7042);
    EXPECT_EQ(text_of(msgs[0]), u"This is an omo file for the Viewer.\nFile cannot be opened in the modeller.");
    pf_expect_empty(m);

    // With the viewer hook the file opens; a damaged one fails without the corrupt message.
    projfile_install_magic_hook(projfile_viewer_magic_hook);
    dlg_messages_clear();
    EXPECT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(model_part_count(m), 1);
    w.remove("KANTEN1");
    EXPECT_EQ(pf_load(m, w), -1);
    EXPECT_TRUE(pf_messages().empty());
    pf_expect_empty(m);
}

std::vector<int32_t> g_notified;

void record_project(ProjectModel*, int kind, const IntList*, int32_t* flags, void*)
{
    if (kind == 18) g_notified.push_back(*flags);
}

TEST(PfLoad, SuccessWritesOpenAndReadEventsAndNotifies64Then1)
{
    PfClean clean;
    PfModel m;
    const int32_t mask = 64 | 1;
    ASSERT_GE(change_observer_subscribe(m, 18, &mask, record_project, nullptr), 0);
    g_notified.clear();
    std::u16string path;
    {
        EvlogTestRing ring;
        ASSERT_EQ(pf_load(m, projscene_row(2).writer(), PwOrder::Little, &path), 0);
        auto records = ring.records();  // newest first
        std::vector<int64_t> numbers;
        for (const EvlogRecord& r : records)
            if (r.message() == 27007 || r.message() == 27008) numbers.insert(numbers.begin(), r.message());
        EXPECT_EQ(numbers, (std::vector<int64_t>{27007, 27008}));
        for (const EvlogRecord& r : records)
            if (r.message() == 27007) {
                ASSERT_GE(r.fields.size(), 2u);
                EXPECT_EQ(r.fields[1].text, path);
                EXPECT_EQ(r.level, 4);
            }
    }
    EXPECT_EQ(g_notified, (std::vector<int32_t>{64, 1}));
    EXPECT_TRUE(pf_messages().empty());
    EXPECT_EQ(std::u16string(model_doc_path(m)), path);
    change_observer_unsubscribe(m, 18, &mask, record_project, nullptr);
}

}  // namespace

TEST(PfLoad, GroupsWithoutReferencePointCountsAreDropped)
{
    PfClean clean;
    ProjScene s = projscene_row(2);
    s.groups = {{u"A", 0}, {u"B", 1}};
    s.boxes[1].group = 2;
    ProjWriter w = s.writer();
    {
        PfModel m;
        ASSERT_EQ(pf_load(m, w), 0);
        EXPECT_EQ(group_count(m), 2);
    }
    w.remove("GRUP_REFPUNKTE_ANZ");
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(group_count(m), 0);
}
