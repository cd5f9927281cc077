// Damaged dimension blocks of every layout: any damage to them may cost dimensions,
// never the load, and what stays is sound.
#include <random>
#include <string>

#include "annotation/dimtab.h"
#include "pfdimsound.h"
#include "pftest.h"

namespace {

// Damages the blocks that hold a project's dimensions and checks that the load still succeeds with
// both parts. A small scene with one linear and one angular dimension is written in each storage
// layout; the directory of the written file then tells which blocks belong to the dimensions. One
// test overwrites bytes inside those blocks, the other removes blocks or shortens their counts,
// and both end in the same check of the loaded model.
bool is_dimension_block(const std::string& name)
{
    // The first matching prefix decides. The two BEMASSUNG4 text blocks would match BEMASSUNG and
    // are taken out by name. An empty name matches no prefix, so unused directory slots answer
    // false.
    for (const char* prefix : {"MASS_", "PLOTTERDATEN", "NEUMASS", "BEMASSUNG", "BEM_PARA"})
        if (name.rfind(prefix, 0) == 0) return name != "BEMASSUNG4_UNI_LEN" && name != "BEMASSUNG4_UNI_TXT";
    return false;
}

ProjScene scene_in(SceneDimLayout layout)
{
    ProjScene s = projscene_row(2);
    SceneDim linear;
    linear.id = 1, linear.text = u"??B/3(600)", linear.prefix = u"ca. ";
    linear.refs[0] = sref_point(1, 1), linear.refs[1] = sref_point(10, 2);
    SceneDim angle;
    angle.id = 2, angle.kind = 3, angle.edges[0] = 1, angle.edges[1] = 2;
    s.dimensions = {linear, angle};
    s.dim_layout = layout;
    return s;
}

// Damage may drop dimensions but must not add any, hence at most the two of the scene. If the load
// fails, the ASSERT leaves this helper only, and the caller's loop goes on with the next round.
void expect_loaded_soundly(ProjectModel* m, int rc)
{
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(pf_messages().empty() || pf_messages()[0].id == 10040);
    EXPECT_EQ(model_part_count(m), 2);  // the parts never pay for the dimensions
    EXPECT_LE(dim_count_get(m), 2);
    pf_expect_sound_dims(m);
}

const SceneDimLayout kLayouts[] = {SceneDimLayout::Columns, SceneDimLayout::Plotterdaten,
                                   SceneDimLayout::PlotterdatenAnsi, SceneDimLayout::Legacy};

TEST(PfDamageDims, ScrambledDimensionBlocksNeverFailTheLoad)
{
    PfClean clean;
    // The fixed seed repeats the same damage on every run, so a failing round can be found again
    // by its trace number.
    std::mt19937 random(35);
    PfModel m;
    for (SceneDimLayout layout : kLayouts)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(int(layout));
            const std::vector<uint8_t> sample = scene_in(layout).writer().build(order);
            // The data ranges of the dimension blocks.
            std::vector<std::pair<size_t, size_t>> ranges;
            {
                PwOpened f(sample);
                ASSERT_EQ(f.rc, 0);
                for (int id = 1; id <= PROJFILE_DIRECTORY_SLOTS; ++id) {
                    const BlockEntry& e = f.r()->directory[id];
                    if (!e.name[0] || e.count == 0 || !is_dimension_block(e.name)) continue;
                    // A block's data begins behind its name, so the damage spares the name and the
                    // block is still found.
                    const size_t data = size_t(e.offset) + size_t(f.r()->name_length);
                    ranges.push_back({data, size_t(e.count) * size_t(projfile_type_size(e.type))});
                }
            }
            ASSERT_GE(ranges.size(), 3u);
            dlg_messages_clear();
            // The undamaged sample must give both dimensions first; otherwise the rounds below
            // could pass on a file whose dimensions were never read.
            ASSERT_EQ(pf_load_bytes(m, sample), 0);
            ASSERT_EQ(dim_count_get(m), 2);
            for (int round = 0; round < 80; ++round) {
                SCOPED_TRACE(round);
                std::vector<uint8_t> bytes = sample;
                // Whole values set to extremes as often as single bits flipped.
                for (int k = 1 + int(random() % 3); k > 0; --k) {
                    const auto& [start, size] = ranges[random() % ranges.size()];
                    const size_t at = start + random() % size;
                    // Odd rounds flip one bit. Even rounds fill the four-byte group around the
                    // hit: at 1026 that is bytes 1024 to 1027. Round 2 writes 0xff, which an int32
                    // reads as -1, and round 4 writes 0x7f, a huge positive number; equal bytes
                    // read the same in both byte orders. The upper bound keeps the fill out of
                    // whatever follows the block.
                    if (round % 2) bytes[at] ^= uint8_t(1u << (random() % 8));
                    else
                        for (size_t b = at & ~size_t(3); b < (at & ~size_t(3)) + 4 && b < start + size; ++b)
                            bytes[b] = round % 4 ? 0xff : 0x7f;
                }
                dlg_messages_clear();
                expect_loaded_soundly(m, pf_load_bytes(m, bytes));
            }
        }
}

TEST(PfDamageDims, AnyDimensionBlockMissingOrShortNeverFailsTheLoad)
{
    PfClean clean;
    PfModel m;
    for (SceneDimLayout layout : kLayouts) {
        const ProjWriter w = scene_in(layout).writer();
        std::vector<std::string> names;
        {
            PwOpened f(w, PwOrder::Little);
            ASSERT_EQ(f.rc, 0);
            for (int id = 1; id <= PROJFILE_DIRECTORY_SLOTS; ++id)
                if (is_dimension_block(f.r()->directory[id].name)) names.push_back(f.r()->directory[id].name);
        }
        // Damage 0 removes the block, 1 sets its count to zero and 2 halves it.
        for (const std::string& name : names)
            for (int damage = 0; damage < 3; ++damage) {
                SCOPED_TRACE(name + " damage " + std::to_string(damage) + " layout " + std::to_string(int(layout)));
                ProjWriter d = w;
                if (damage == 0) d.remove(name);
                else {
                    PwBlock* b = d.find(name);
                    // The true number of elements comes from the payload: 96 bytes in units of 4
                    // are 24, so damage 2 declares 12. The payload itself is left as it is; a
                    // block without chunks divides by 1.
                    const int64_t count = b->payload_bytes() / (b->chunks.empty() ? 1 : b->chunks[0].unit);
                    b->count = damage == 1 ? 0 : count / 2;
                }
                dlg_messages_clear();
                expect_loaded_soundly(m, pf_load(m, d));
            }
    }
}

}  // namespace
