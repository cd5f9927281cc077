// Records that a whole-model merge carries over beside the geometry: banding entries,
// per-part records, dimensions, symbols, parameters, hatchings, section bodies and the
// document's history.
#include "model/modelmerge.h"

#include <string>
#include <vector>

#include "annotation/dimcopy.h"
#include "annotation/dimtab.h"
#include "annotation/secttab.h"
#include "annotation/symtab.h"
#include "model/options.h"
#include "appearance/hatchdef.h"
#include "appearance/light.h"
#include "attributes/attrpart.h"
#include "core/list.h"
#include "core/liststr.h"
#include "core/memheap.h"
#include "model/bandentry.h"
#include "model/header.h"
#include "model/params.h"
#include "model/partdata.h"
#include "reffix.h"

namespace {

// The receiving model r and the incoming model in start empty for each test and are released here.
// One test frees the incoming model itself before its checks, so the destructor frees it a second
// time; this relies on model_free_all leaving a model that can be freed again.
struct MergeSteps : ::testing::Test {
    ProjectModel r{}, in{};
    ~MergeSteps() override
    {
        model_free_all(&in);
        model_free_all(&r);
    }
    // Merges the incoming model into r with no selection and no parameters unless the test asks
    // for them. A result of 0 is success.
    int merge(RefClosure* selection = nullptr, bool params = false)
    {
        return model_merge(&r, &in, nullptr, nullptr, nullptr, selection, 0, params, false);
    }
};

std::u16string part_text(ProjectModel* m, int part, int key)
{
    const char16_t* s = nullptr;
    return attr_part_attr_get_string(m, part, key, &s) >= 0 && s ? s : u"<none>";
}

// Appends one entry and returns its 1-based index. Space is reserved before the count is raised,
// and the count is raised before the setters address the new index. The layer count is fixed at 1,
// so two entries added with the same state and type are equal in content, which the sharing test
// needs.
int add_entry(ProjectModel* m, int state, int type)
{
    const int a = banding_table_count(m) + 1;
    EXPECT_EQ(banding_table_reserve(m, a), 0);
    banding_table_count_set(m, a);
    banding_entry_state_set(m, a, state);
    banding_entry_type_set(m, a, type);
    banding_entry_layer_count_set(m, a, 1);
    return a;
}

}  // namespace

TEST_F(MergeSteps, BandingEntriesAreSharedByContentAndEdgesFollowThem)
{
    fix_build(&r, {FixPart{2, {}, {{1, 2, 0, 0}}}});
    add_entry(&r, 1, 3);
    // Part 2's four edges (2..5, after part 1's edge 1 on entry 1): entry 2 (equal to the
    // receiving entry 1), -1, entry 1, an index past the table.
    fix_build(&in, {FixPart{2, {}, {{1, 2, 0, 0}}},
                    FixPart{5, {}, {{3, 4, 0, 0}, {4, 5, 0, 0}, {5, 6, 0, 0}, {6, 7, 0, 0}}}});
    // The incoming order is the reverse of what sharing would make trivial: entry 1 is new to the
    // receiver, and entry 2 equals receiving entry 1. Incoming 1 therefore becomes 2, and incoming
    // 2 becomes 1.
    add_entry(&in, 2, 5);
    add_entry(&in, 1, 3);
    // The map has to exist before the slots below are written through.
    ASSERT_GE(banding_entry_map_create(&in), 0);
    *banding_edge_entry_slot(&in, 1) = BandingValue{1, 5};
    const int firsts[] = {2, -1, 1, 7};
    for (int e = 1; e <= 4; ++e) *banding_edge_entry_slot(&in, 1 + e) = BandingValue{firsts[e - 1], 10 * e};

    ASSERT_EQ(merge(), 0);
    ASSERT_EQ(banding_table_count(&r), 2);  // only the different entry appended
    EXPECT_EQ(banding_entry_state(&r, 2), 2);
    // Receiving edge 2 is the incoming edge 1, since r had one edge of its own. The test makes no
    // edge map for r, so a slot here comes from the merge.
    ASSERT_NE(banding_edge_entry_slot(&r, 2), nullptr);
    EXPECT_EQ(banding_edge_entry_slot(&r, 2)->first, 2);
    EXPECT_EQ(banding_edge_entry_slot(&r, 2)->second, 5);
    // The incoming values 2, -1, 1, 7 translated: 2 is shared as 1, -1 passes through unchanged, 1
    // was appended as 2, and 7 lies past the two-entry table and becomes 0. The second value of
    // each pair is carried as it is.
    const int want[] = {1, -1, 2, 0};
    for (int e = 1; e <= 4; ++e) {
        const BandingValue* v = banding_edge_entry_slot(&r, 2 + e);
        ASSERT_NE(v, nullptr) << e;
        EXPECT_EQ(v->first, want[e - 1]) << e;
        EXPECT_EQ(v->second, 10 * e) << e;
    }
    EXPECT_EQ(banding_entry_flag_get(&r), 1);
}

TEST_F(MergeSteps, PerPartRecordsGoToTheMergedParts)
{
    fix_build(&r, {FixPart{1, {}, {}}, FixPart{1, {}, {}}});
    attr_part_unit_id_set(&r, 1, 7);
    // The larger id sits on the first part. Continuing from the last part's 3 would give 5, while
    // continuing from the maximum 7 with step 2 gives 9 and then 11.
    attr_part_unit_id_set(&r, 2, 3);
    opt_part_unit_step_set(&r, 2);
    // The first caption matches the incoming one except for case; the second, "Client" against
    // "Customer", does not match, so "Smith" must not arrive.
    model_header_field_caption_set(&r, 0, u"Room");
    model_header_field_caption_set(&r, 1, u"Client");

    fix_build(&in, {FixPart{1, {}, {}}, FixPart{1, {}, {}}});
    attr_part_unit_id_set(&in, 1, 1);
    attr_part_unit_id_set(&in, 2, 2);
    ASSERT_EQ(model_part_links_grow(&in, 2), 0);
    model_part_link_count_set(&in, 2);
    *model_part_link(&in, 1) = PartLinkRecord{1, 2, 5, 6};
    *model_part_link(&in, 2) = PartLinkRecord{2, 0, 0, 0};
    partdata_wb_type_set(&in, 2, 18);
    model_header_field_caption_set(&in, 0, u"ROOM");
    model_header_field_value_set(&in, 0, u"Kitchen");
    model_header_field_caption_set(&in, 1, u"Customer");
    model_header_field_value_set(&in, 1, u"Smith");
    ASSERT_EQ(params_add(&in, u"W", nullptr, 600.0, 0), 0);

    ASSERT_EQ(merge(), 0);
    ASSERT_EQ(r.parts.count, 4);
    // Parts-list ids continue after the largest receiving one by the option's step.
    EXPECT_EQ(attr_part_unit_id_get(&r, 3), 9);
    EXPECT_EQ(attr_part_unit_id_get(&r, 4), 11);
    EXPECT_EQ(opt_part_unit_number_get(&r), 11);
    EXPECT_EQ(attr_part_unit_id_get(&r, 1), 7);

    EXPECT_EQ(model_part_link_count_get(&r), 2);
    ASSERT_NE(model_part_link(&r, 3), nullptr);
    EXPECT_EQ(model_part_link(&r, 3)->kind, 1);
    // Linked part 2 becomes 4 because two receiving parts come first. The 0 in the other record is
    // not a part number and must stay 0 rather than become 2.
    EXPECT_EQ(model_part_link(&r, 3)->linked_part, 4);
    EXPECT_EQ(model_part_link(&r, 3)->value_c, 5);
    EXPECT_EQ(model_part_link(&r, 4)->linked_part, 0);
    EXPECT_EQ(partdata_wb_type(&r, 4), 18);
    EXPECT_EQ(partdata_wb_type(&r, 3), 0);

    // Header lines: equal captions (any case) carry the text, different ones do not.
    EXPECT_EQ(part_text(&r, 3, 1105), u"Kitchen");
    EXPECT_EQ(part_text(&r, 4, 1105), u"Kitchen");
    EXPECT_EQ(part_text(&r, 3, 2105), u"<none>");
    // The header text goes only to the parts that came in, not to those the receiver already had.
    EXPECT_EQ(part_text(&r, 1, 1105), u"<none>");
    EXPECT_EQ(params_count(&r), 0);  // parameters only when asked for
}

TEST_F(MergeSteps, DimensionsSymbolsAndParametersAreAppended)
{
    // The receiving model has no points: it takes the incoming scale with the dimensions.
    const int own = dim_append(&r, 0);
    dim_flags_set(&r, own, 2, 0);
    dim_param_seq_set(&r, own, 0, 5);
    ASSERT_EQ(params_add(&r, u"W", nullptr, 1.0, 0), 0);

    fix_build(&in, {FixPart{1, {}, {}}, FixPart{2, {}, {}}});
    attr_part_pid_set(&in, 1, 1);
    attr_part_pid_set(&in, 2, 2);
    in.parts.last_id = 2;
    ASSERT_EQ(model_scale_set(&in, 20.0), 0);
    // This one is appended before the dimension of kind 4, but the merge places kind 4 first, so
    // it ends up as receiving dimension 3 and the other as 2.
    const int plain = dim_append(&in, 0);
    dim_kind_set(&in, plain, 1, 0);
    IntList ids{};
    list_int_append(2, &ids);
    dim_flags_set(&in, plain, 2, 0);
    dim_param_parts_set(&in, plain, 0, &ids);
    dim_param_seq_set(&in, plain, 0, 2);
    // The list is released right after being handed over, so the test depends on the dimension
    // keeping its own copy.
    list_int_free(&ids);
    const int referenced = dim_append(&in, 0);
    dim_kind_set(&in, referenced, 4, 0);

    symbol_count_set(&in, 1);
    ASSERT_EQ(symbols_grow(&in, 0, 1), 1);
    Symbol2D* s = symbol_get(&in, 1);
    s->view_kind = 2;
    s->segment_count = 2;
    // Elements are counted from 1, so two segments take three slots and segments[2] is the last
    // one. The single text below takes two slots for the same reason.
    s->segments = static_cast<SymbolSegment*>(mem_heap_calloc(3, sizeof(SymbolSegment)));
    s->segments[2].end[0] = 4.5;
    s->text_count = 1;
    s->texts = static_cast<SymbolText*>(mem_heap_calloc(2, sizeof(SymbolText)));
    s->texts[1].text[0] = u'A';

    ASSERT_EQ(params_add(&in, u"W", nullptr, 2.0, 0), 0);
    ASSERT_EQ(params_add(&in, u"H", nullptr, 3.0, 0), 0);

    ASSERT_EQ(merge(nullptr, true), 0);
    EXPECT_DOUBLE_EQ(model_scale(&r), 20.0);
    ASSERT_EQ(dim_count_get(&r), 3);
    EXPECT_EQ(dim_kind_raw_get(&r, 2, 0), 4);  // type 4 first
    // The receiver's highest order value is 5 and the incoming one is 2, giving 5 + 2 = 7.
    EXPECT_EQ(dim_param_seq_get(&r, 3, 0), 7);  // after the receiving order values

    model_free_all(&in);  // the copies own their arrays
    ASSERT_EQ(symbol_count_get(&r), 1);
    const Symbol2D* c = symbol_get(&r, 1);
    EXPECT_EQ(c->view_kind, 2);
    ASSERT_EQ(c->segment_count, 2);
    EXPECT_DOUBLE_EQ(c->segments[2].end[0], 4.5);
    ASSERT_EQ(c->text_count, 1);
    EXPECT_EQ(c->texts[1].text[0], u'A');
    EXPECT_EQ(opt_show_symbols_get(&r), 1);

    // Parameters are matched by name: the incoming W with 2.0 is dropped in favour of the
    // receiver's 1.0. Unlike the symbol arrays, this table is indexed from 0, so H is at 1.
    ASSERT_EQ(params_count(&r), 2);  // the receiving W stays, H is added
    EXPECT_EQ(std::u16string(params_table(&r)->names[1]), u"H");
    EXPECT_DOUBLE_EQ(params_table(&r)->numbers[0], 1.0);
}

TEST_F(MergeSteps, UnusedHatchingsAreLeftBehindAndTheSelectionKeepsItsIndexes)
{
    fix_build(&r, {FixPart{3, {{1, 2, 3}}, {}}});
    fix_build(&in, {FixPart{3, {{1, 2, 3}}, {}}, FixPart{3, {{4, 5, 6}}, {}}});
    int at = 0;
    ASSERT_EQ(hatch_def_add(&in, &at, 1), 0);  // 1: nothing uses it
    ASSERT_EQ(hatch_def_add(&in, &at, 1), 0);  // 2: part 2's face's
    hatch_def_pattern_id_set(&in, 2, 0);
    // The face stores the definition's id, not its index, so the merge must translate it when
    // definition 2 becomes definition 1.
    hatch_face_def_set(&in, 2, hatch_def_id_get(&in, 2));
    RefClosure sel{};
    // Both definitions are selected, so definition 1 is left behind for being unused and not for
    // being unselected. The closure is computed before the merge, and afterwards answers with new
    // indexes under the same key 42.
    model_closure_push(42, 1, &sel);
    model_closure_push(42, 2, &sel);
    ASSERT_EQ(model_closure_compute(&in, 1, &sel), 0);

    ASSERT_EQ(merge(&sel), 0);
    ASSERT_EQ(hatch_def_count(&r), 1);
    EXPECT_EQ(model_closure_new_index(42, 2, &sel), 1);  // under the index the caller gave
    // 0 says that the definition has no counterpart in the receiver.
    EXPECT_EQ(model_closure_new_index(42, 1, &sel), 0);
    // Receiving face 1 is r's own, so faces 2 and 3 are the incoming faces 1 and 2; only the
    // latter was hatched.
    EXPECT_EQ(hatch_face_def_get(&r, 2), 0);
    EXPECT_EQ(hatch_face_def_get(&r, 3), hatch_def_id_get(&r, 1));
    model_closure_free(&sel);
}

// Each incoming part has a different number of points, so the list of counts shows which part is
// gone. With versions 0 and 30 the two-point body disappears; with version 10 it stays. A version
// of 0 is thus not treated as old.
TEST(MergeSectionBodies, TheBodiesOfIncomingSectionsAreDeletedUnlessTheFileIsOld)
{
    struct Case {
        double version;
        std::vector<int> points;  // point counts of the receiving parts afterwards
    };
    for (const Case& c : {Case{0, {1, 1, 3}}, Case{30, {1, 1, 3}}, Case{10, {1, 1, 2, 3}}}) {
        ProjectModel r{}, in{};
        fix_build(&r, {FixPart{1, {}, {}}});
        attr_part_pid_set(&r, 1, 1);
        r.parts.last_id = 1;
        // The ids move up in the merge; the section names the middle part by its old id.
        fix_build(&in, {FixPart{1, {}, {}}, FixPart{2, {}, {}}, FixPart{3, {}, {}}});
        for (int i = 1; i <= 3; ++i) attr_part_pid_set(&in, i, i);
        in.parts.last_id = 3;
        model_file_version_set(&in, c.version);
        ASSERT_EQ(model_section_tables_reserve(&in, 1), 0);
        sect_count_set(&in, 1);
        // Names the two-point part by its id before the merge. If the ids move up by one, looking
        // up the old 2 afterwards would hit the one-point part instead and leave 1, 2, 3.
        ASSERT_EQ(sect_body_id_set(&in, 1, 2), 0);

        ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
        std::vector<int> got;
        for (int p = 1; p <= r.parts.count; ++p) got.push_back(model_part_point_count(&r, p));
        EXPECT_EQ(got, c.points) << c.version;
        model_free_all(&in);
        model_free_all(&r);
    }
}

// Emptiness is judged by points and lights, not by the creation date: r has a date set in each
// case, and the empty receiver still takes the incoming one. A receiver with content keeps its
// date and gets no history entries.
TEST(MergeHistory, AnEmptyReceiverTakesTheCreationDateAndHistory)
{
    enum Receiver { kEmpty, kPoints, kLight };
    for (const Receiver was : {kEmpty, kPoints, kLight}) {
        const bool empty = was == kEmpty;
        ProjectModel r{}, in{};
        if (was == kPoints) fix_build(&r, {FixPart{1, {}, {}}});
        if (was == kLight) {
            // A light without points of its own is content all the same.
            fix_build(&r, {FixPart{0, {}, {}}});
            LightParams light{};
            light.type = 4;
            ASSERT_EQ(scene_light_set(&r, 1, &light), 0);
        }
        model_create_date_set(&r, u"2001-01-01");
        fix_build(&in, {FixPart{1, {}, {}}});
        model_create_date_set(&in, u"2020-02-03");
        ASSERT_GT(list_rec40_append(1.5, u"a", u"b", nullptr, nullptr, &in.header.history), 0);

        ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
        // Freed before the checks, so the date and history texts read below must be the receiver's
        // own copies.
        model_free_all(&in);
        EXPECT_EQ(std::u16string(r.header.create_date), empty ? u"2020-02-03" : u"2001-01-01") << empty;
        ASSERT_EQ(r.header.history.count, empty ? 1 : 0) << empty;
        // Only the empty receiver has an entry 1 to read; the history list is 1-based while the
        // texts inside an entry start at 0, so texts[1] is "b".
        if (empty) {
            EXPECT_EQ(std::u16string(r.header.history.items[1].texts[1]), u"b");
        }
        model_free_all(&r);
    }
}
