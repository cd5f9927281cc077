// Damaged files: truncated at every block boundary and elsewhere, bit flips, the fuzz
// seeds and every input that ever crashed the fuzz target. Every load either succeeds
// with sound part ranges or fails with the system's message and an empty document.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "album/albumsheet.h"
#include "annotation/secttab.h"
#include "annotation/symtab.h"
#include "annotation/texttab.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "pfdimsound.h"
#include "pftest.h"
#include "support/failalloc.h"
#include "support/inputfiles.h"

namespace {

// Album sheets and entities: every count has its array, every text ends inside its
// field, references hold what they count.
void expect_sound_album(ProjectModel* m)
{
    auto ends = [](const char16_t* field, size_t units) {
        return std::find(field, field + units, u'\0') != field + units;
    };
    for (int s = 1; s <= sheet_count(m); ++s) {
        const AlbumSheet* sheet = sheet_get(m, s);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(ends(sheet->name, SHEET_TEXT_UNITS)) << s;
        EXPECT_TRUE(ends(sheet->header, SHEET_TEXT_UNITS)) << s;
        ASSERT_GE(sheet->entity_count, 0);
        for (int i = 1; i <= sheet->entity_count; ++i) {
            const SheetEntity* e = sheet_entity(m, s, i);
            ASSERT_NE(e, nullptr) << s << "/" << i;
            const HatchPattern& g = e->graphics;
            EXPECT_TRUE(g.vertex_count == 0 || (g.vx && g.vy));
            EXPECT_TRUE(g.line_count == 0 || (g.line_start && g.line_end && g.line_type && g.line_pen));
            EXPECT_TRUE(g.text_count == 0 || g.texts);
            EXPECT_TRUE(g.file_count == 0 || (g.files && g.file_frames));
            EXPECT_TRUE(g.group_count == 0 || (g.group_sizes && g.group_values));
            EXPECT_GE(e->refs.count, 0);
            EXPECT_TRUE(e->refs.count == 0 || (e->refs.first && e->refs.second));
            EXPECT_TRUE(ends(e->font, SHEET_FONT_UNITS));
            EXPECT_EQ(e->layers[SHEET_LAYER_CHARS], 0);
            const ListTableSettings& t = e->list_table;
            EXPECT_GE(t.column_count, 0);
            EXPECT_TRUE(t.column_count == 0 || t.columns);
            EXPECT_TRUE(ends(t.font, SHEET_FONT_UNITS));
        }
    }
}

void expect_sound_list(const IntList& l)
{
    EXPECT_GE(l.count, 0);
    EXPECT_TRUE(l.count <= 0 || l.items);
}

// Texts, leaders, sections and symbols: every record behind its count, leaders name a
// text or none, texts end inside their fields.
void expect_sound_notes(ProjectModel* m)
{
    auto ends = [](const char16_t* field, size_t units) {
        return std::find(field, field + units, u'\0') != field + units;
    };
    ASSERT_GE(text_count_get(m), 0);
    for (int i = 1; i <= text_count_get(m); ++i) {
        ASSERT_NE(text_get(m, i), nullptr) << i;
        ASSERT_NE(text_string_get(m, i), nullptr) << i;
    }
    ASSERT_GE(leader_count_get(m), 0);
    for (int i = 1; i <= leader_count_get(m); ++i) {
        ASSERT_NE(leader_get(m, i), nullptr) << i;
        const int t = leader_text_index(m, i);
        EXPECT_TRUE(t >= 0 && t <= text_count_get(m)) << i;
    }
    ASSERT_GE(sect_count_get(m), 0);
    for (int i = 1; i <= sect_count_get(m); ++i) {
        const AssocSection* sect = sect_get(m, i);
        ASSERT_NE(sect, nullptr) << i;
        EXPECT_TRUE(ends(sect->label, SECT_LABEL_UNITS) && ends(sect->face, SECT_FACE_UNITS) &&
                    ends(sect->title, SECT_TITLE_UNITS))
            << i;
        expect_sound_list(sect->body_ids);
        expect_sound_list(sect->cut_ids);
        EXPECT_TRUE(sect->cut_count == -1 || sect->cut_count >= 0) << i;
    }
    ASSERT_GE(symbol_count_get(m), 0);
    for (int i = 1; i <= symbol_count_get(m); ++i) {
        const Symbol2D* sym = symbol_get(m, i);
        ASSERT_NE(sym, nullptr) << i;
        EXPECT_TRUE(sym->segment_count == 0 || sym->segments) << i;
        EXPECT_TRUE(sym->text_count == 0 || sym->texts) << i;
        for (int k = 1; k <= sym->text_count; ++k)
            EXPECT_TRUE(ends(sym->texts[k].text, SYMBOL_STRING_UNITS) && ends(sym->texts[k].face, SYMBOL_STRING_UNITS));
    }
}

void expect_sound_or_empty(ProjectModel* m, int rc)
{
    if (rc < 0) {
        pf_expect_empty(m);
        auto msgs = pf_messages();
        ASSERT_EQ(msgs.size(), 1u);
        const std::u16string text = msgs[0].text;
        EXPECT_TRUE(text.rfind(u"File is corrupt:\n", 0) == 0 || msgs[0].id == 7042) << rc;
        return;
    }
    EXPECT_EQ(rc, 0);
    // An album left out for a damaged sheet is said, and the rest opens.
    const auto msgs = pf_messages();
    const bool album_left_out =
        msgs.size() == 1 && std::u16string(msgs[0].text).rfind(u"File is corrupt:\n", 0) == 0 && sheet_count(m) == 0;
    EXPECT_TRUE(msgs.empty() || msgs[0].id == 10040 || album_left_out);
    // Part ranges lie inside the tables and follow each other.
    int points = 0, faces = 0, edges = 0;
    for (int p = 1; p <= model_part_count(m); ++p) {
        ASSERT_EQ(model_part_first_point(m, p), points + 1) << p;
        ASSERT_EQ(model_part_first_face(m, p), faces + 1) << p;
        ASSERT_EQ(model_part_first_edge(m, p), edges + 1) << p;
        points = model_part_last_point(m, p);
        faces = model_part_last_face(m, p);
        edges = model_part_last_edge(m, p);
    }
    if (model_part_count(m) > 0) {
        EXPECT_EQ(points, model_point_count(m));
        EXPECT_EQ(faces, model_face_count(m));
        EXPECT_EQ(edges, model_edge_count(m));
    }
    expect_sound_album(m);
    pf_expect_sound_dims(m);
    expect_sound_notes(m);
}

// Ends of the header, of every directory record and of every block's data.
std::set<size_t> block_boundaries(const std::vector<uint8_t>& bytes)
{
    std::set<size_t> cuts;
    PwOpened f(bytes);
    if (f.rc < 0) return cuts;
    for (int id = 1; id <= PROJFILE_DIRECTORY_SLOTS; ++id) {
        const BlockEntry& e = f.r()->directory[id];
        if (!e.name[0]) continue;
        const size_t start = size_t(e.offset);
        const size_t end = start + size_t(f.r()->name_length) + size_t(e.count) * size_t(projfile_type_size(e.type));
        for (size_t cut : {start, start + 1, start + size_t(f.r()->name_length), end - 1, end})
            if (cut < bytes.size()) cuts.insert(cut);
    }
    return cuts;
}

TEST(PfDamage, TruncatedSampleLoadsOrFailsCleanly)
{
    PfClean clean;
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        const std::vector<uint8_t> sample = projscene_kitchen().writer().build(order);
        std::set<size_t> cuts = block_boundaries(sample);
        ASSERT_GT(cuts.size(), 50u);
        for (size_t k = 0; k < 40; ++k) cuts.insert(k);  // inside the header
        for (size_t k = 1; k < 60; ++k) cuts.insert(sample.size() * k / 60);
        PfModel m;
        for (size_t cut : cuts) {
            SCOPED_TRACE(cut);
            dlg_messages_clear();
            const int rc = pf_load_bytes(m, std::vector<uint8_t>(sample.begin(), sample.begin() + long(cut)));
            expect_sound_or_empty(m, rc);
        }
    }
}

TEST(PfDamage, CutInsideAnyBlockIsCorrupt)
{
    PfClean clean;
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        const std::vector<uint8_t> sample = projscene_kitchen().writer().build(order);
        std::set<size_t> cuts;
        {
            PwOpened f(sample);
            ASSERT_EQ(f.rc, 0);
            for (int id = 1; id <= PROJFILE_DIRECTORY_SLOTS; ++id) {
                const BlockEntry& e = f.r()->directory[id];
                if (!e.name[0] || e.count == 0) continue;
                const size_t data = size_t(e.offset) + size_t(f.r()->name_length);
                const size_t bytes = size_t(e.count) * size_t(projfile_type_size(e.type));
                for (size_t cut : {data, data + bytes / 2, data + bytes - 1}) cuts.insert(cut);
            }
        }
        ASSERT_GT(cuts.size(), 100u);
        PfModel m;
        dlg_messages_clear();
        ASSERT_EQ(pf_load_bytes(m, sample), 0);
        ASSERT_GT(model_part_count(m), 0);
        for (size_t cut : cuts) {
            SCOPED_TRACE(cut);
            dlg_messages_clear();
            std::u16string path;
            EXPECT_LT(pf_load_bytes(m, std::vector<uint8_t>(sample.begin(), sample.begin() + long(cut)), &path), 0);
            pf_expect_empty(m);
            auto msgs = pf_messages();
            ASSERT_EQ(msgs.size(), 1u);
            EXPECT_EQ(std::u16string(msgs[0].text), u"File is corrupt:\n" + path);
        }
    }
}

TEST(PfDamage, BitFlipsLoadOrFailCleanly)
{
    PfClean clean;
    const std::vector<uint8_t> sample = projscene_kitchen().writer().build(PwOrder::Little);
    std::mt19937 random(20261216);
    PfModel m;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = sample;
        const int flips = 1 + int(random() % 4);
        for (int k = 0; k < flips; ++k) {
            // Half the flips hit the header and directory, where every byte matters.
            const size_t span = k % 2 ? bytes.size() : std::min<size_t>(bytes.size(), 4096);
            bytes[random() % span] ^= uint8_t(1u << (random() % 8));
        }
        SCOPED_TRACE(round);
        dlg_messages_clear();
        expect_sound_or_empty(m, pf_load_bytes(m, bytes));
    }
}

std::vector<InputFile> crashers()
{
    std::vector<InputFile> inputs;
    const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "projfile" / "fuzz-crashers";
    // A folder not found would replay nothing and pass: that must show.
    EXPECT_TRUE(input_files_read(folder, &inputs)) << "crasher folder " << folder << " missing or unreadable";
    return inputs;
}

// What one load may hold at its peak in blocks of the core heap: the largest crasher is a
// project of 3 MB.
constexpr int64_t kLoadPeakBytes = int64_t(200) << 20;

TEST(PfDamage, FuzzSeedsAndCrashersReplay)
{
    PfClean clean;
    PfModel m;
    int loaded = 0;
    for (const auto& seed : projscene_seeds()) {
        dlg_messages_clear();
        const int rc = pf_load_bytes(m, seed);
        EXPECT_EQ(rc, 0);
        loaded += rc == 0;
        expect_sound_or_empty(m, rc);
    }
    EXPECT_GT(loaded, 8);
    for (const InputFile& input : crashers()) {
        SCOPED_TRACE(input.name);
        dlg_messages_clear();
        // The model read before is freed first, so that the peak is this load's own.
        model_reset(m, 0, 1);
        FailAlloc watch;
        expect_sound_or_empty(m, pf_load_bytes(m, input.bytes));
        EXPECT_LT(watch.peak_bytes(), kLoadPeakBytes);
    }
}

// Damaged projects of the sample kitchen and of a large project, as found: the album's
// picture counts stop at the end of its texts (where the album's blocks end before its
// sheet's paper size, the sheet has no paper: the album is left out and the load says
// so, the kitchen opens); part ranges that
// claim the tables hundreds of times over, or at random, make the file corrupt.
TEST(PfDamage, HostileCountsLoadAsDamage)
{
    const struct {
        const char* file;
        int rc;
        int sheets;  // sheets after a load that succeeds
    } cases[] = {{"album-file-count-intmax.omo", 0, 1},
                 {"album-file-count-intmax-ansi.omo", 0, 1},
                 {"album-file-count-slow-1.omo", 0, 0},
                 {"album-file-count-slow-2.omo", 0, 1},
                 {"parts-claim-all-ranges-500.omo.xz", -8008, 0},
                 {"parts-random-ranges.omo.xz", -8008, 0}};
    PfClean clean;
    PfModel m;
    const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "projfile" / "fuzz-crashers";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(input_file_read(folder / c.file, &bytes));
        dlg_messages_clear();
        model_reset(m, 0, 1);  // as the viewer opens a project
        std::u16string path;
        const int rc = pf_load_bytes(m, bytes, &path);
        EXPECT_EQ(rc, c.rc);
        expect_sound_or_empty(m, rc);
        if (rc < 0) {
            ASSERT_EQ(pf_messages().size(), 1u);
            EXPECT_EQ(pf_messages()[0].text, u"File is corrupt:\n" + path);
        } else {
            EXPECT_EQ(sheet_count(m), c.sheets);
            EXPECT_GT(m->parts.count, 0) << "the kitchen is read";
            // The album left out for its sheet is said once, with the sheet.
            EXPECT_EQ(pf_messages().size(), c.sheets == 0 ? 1u : 0u);
            if (c.sheets == 0 && !pf_messages().empty()) {
                const std::u16string said = pf_messages()[0].text;
                EXPECT_EQ(said.rfind(u"File is corrupt:\n" + path + u"\n", 0), 0u) << "with the sheet after the path";
            }
        }
    }
}

}  // namespace
