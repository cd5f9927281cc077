// The attribute registry, the front door and the stored-value callbacks.

#include <gtest/gtest.h>

#include "../geometry/partfixture.h"
#include "album/tablecell.h"
#include "appearance/hatchdef.h"
#include "appearance/mat.h"
#include "attributes/attraccess.h"
#include "attributes/attrcb.h"
#include "attributes/attrcbnamed.h"
#include "attributes/attrcol.h"
#include "attributes/attrdefs.h"
#include "attributes/attrpart.h"
#include "attributes/attrreg.h"
#include "attributes/attrregrows.h"
#include "attributes/partprops.h"
#include "core/enc.h"
#include "attributes/variant.h"
#include "model/entityids.h"
#include "model/change.h"
#include "model/edgetab.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/worldtab.h"
#include "support/modelfix.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A scoped guard: the constructor sets the registry up and the destructor frees it, so descriptors
// can be looked up only while one of these is alive. Tests without a model declare one first; the
// fixtures hold one as a member.
struct Registry {
    Registry() { EXPECT_EQ(attr_registry_setup(), 0); }
    ~Registry() { attr_registry_free(); }
};

// A null text comes back as "<null>", so an expectation of "" fails when a getter hands out no
// text at all.
std::string text(const Variant& v) { return v.text ? enc_utf8_from_wide(v.text) : "<null>"; }

// A model with parts and groups; group g has id 10 g and parent index parents[g - 1].
struct AttrModel : ::testing::Test {
    // The destructor body frees the model before members are destroyed, so the registry is still
    // set up while the model's attributes are released.
    Registry registry;
    ProjectModel m{};
    ~AttrModel() override { model_free_all(&m); }
    // Part indexes run from 1 to n. A failed ASSERT in this helper leaves the helper only, and the
    // calling test goes on.
    void parts(int n)
    {
        for (int k = 0; k < n; ++k) ASSERT_GT(model_part_append(&m, 1, 0, 1, 0), 0);
    }
    void groups(const std::vector<int>& parents) { ASSERT_EQ(model_fix_groups(&m, parents), 0); }
    // Frees the previous value before reading, so one Variant can serve many reads. The Variant
    // must therefore start as {}, a text taken from it is gone after the next call, and the test
    // frees the last value itself.
    int get(int kind, int index, int id, Variant* v, int drop = 0)
    {
        mem_variant_free(v, nullptr);
        return model_entity_attr_get(&m, kind, index, id, v, drop);
    }
};

TEST(AttrRegistryTable, IdsKeysAndClasses)
{
    Registry registry;
    EXPECT_EQ(attr_registry_count(), 178);
    std::vector<int> ids;
    // The walk starts after 0 and ends when the answer is 0. Its 178 ids, checked below for order,
    // match the registry's count, so the step from one id to the next loses none.
    for (int id = attr_registry_next_id(nullptr, 0); id != 0; id = attr_registry_next_id(nullptr, id)) ids.push_back(id);
    ASSERT_EQ(ids.size(), 178u);
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids.back(), 4000010);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // Valid positions run from 1 to 178. Both 0 and 179 lie just outside and answer id 0, the same
    // answer that ends the walk above.
    EXPECT_EQ(attr_registry_id_at(0), 0);
    EXPECT_EQ(attr_registry_id_at(179), 0);
    EXPECT_EQ(attr_registry_find(0), nullptr);
    EXPECT_EQ(attr_registry_next_id(nullptr, 5), 1);  // a registry id without descriptor counts as index 0
    EXPECT_EQ(attr_registry_next_id(nullptr, -3), 0);

    // A key is looked up with its exact case: "name" leads to id 3, while "Name" gives index 0,
    // which means not found.
    EXPECT_EQ(attr_registry_id_at(attr_registry_index_of_key(u"name")), 3);
    EXPECT_EQ(attr_registry_index_of_key(u"Name"), 0);
    EXPECT_EQ(attr_registry_index_of_key(u"$part name"), 0);
    EXPECT_EQ(attr_registry_id_at(attr_registry_index_of_key(u"fill-size")), 4000010);
    EXPECT_EQ(attr_registry_id_at(attr_registry_index_of_key(u"edge-banding-p-left")), 4115);

    // The start value -7 shows whether a call writes the index. For an id outside the ranges
    // attr_id_classify leaves it alone, while attr_id_classify_only sets it to 0.
    int index = -7;
    EXPECT_EQ(attr_id_classify(nullptr, 1000000000, &index), ATTR_ID_OUTSIDE);
    EXPECT_EQ(index, -7);
    EXPECT_EQ(attr_id_classify_only(nullptr, 1000000000, &index), ATTR_ID_OUTSIDE);
    EXPECT_EQ(index, 0);
    // The class follows from the range of the id and not from a descriptor: 999999999 is still a
    // registry id, one below the first outside id, but its index is 0. A caller has to test the
    // index before using it.
    EXPECT_EQ(attr_id_classify(nullptr, 999999999, &index), ATTR_ID_REGISTRY);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(attr_id_classify(nullptr, 0, &index), ATTR_ID_REGISTRY);
    EXPECT_EQ(attr_id_classify(nullptr, 3, &index), ATTR_ID_REGISTRY);
    EXPECT_EQ(attr_registry_id_at(index), 3);
    EXPECT_EQ(attr_name_get(nullptr, 0), std::u16string());
    EXPECT_EQ(attr_name_get(nullptr, 2000000000), std::u16string());
    EXPECT_EQ(std::u16string(attr_name_get(nullptr, 3)), u"Name");
}

TEST(AttrRegistryTable, CaptionsMasksAndFlags)
{
    Registry registry;
    const struct {
        int id;
        const char16_t* caption;
    } captions[] = {{65, u"Fcoat,\u00a0extra length"},
                    {66, u"Dimension,\u00a0extra L"},
                    {1109, u"Dimension, cut size\u00a0+ extra l1"},
                    {2109, u"Dimension, cut size\u00a0+ extra l2"},
                    {12084, u"Project header line 12"},
                    {1000001, u""}};
    for (const auto& c : captions)
        EXPECT_EQ(std::u16string(attr_registry_name_at(attr_registry_index_of_id(c.id))), c.caption) << c.id;
    const struct {
        int id, mask;
    } masks[] = {{11, 23}, {2, 55}, {129, 32}, {1, 0}, {84, 0}, {1084, 23}, {78, 3}};
    for (const auto& c : masks) EXPECT_EQ(attr_registry_kind_mask(nullptr, c.id), c.mask) << c.id;
    EXPECT_EQ(attr_registry_flags(nullptr, 1011, 1), 1);
    EXPECT_EQ(attr_registry_flags(nullptr, 11, 3), 2);
    EXPECT_EQ(attr_registry_value_type(nullptr, 1035), ATTR_TYPE_WEIGHT);
    EXPECT_EQ(attr_registry_decimals(nullptr, 6015), 1);
    EXPECT_EQ(attr_registry_aggregation(nullptr, 1036), 1);
    EXPECT_EQ(attr_registry_computed(nullptr, 40), 1);
    // The lookup answers null for an id without a descriptor, as for 0 in the test above, so this
    // must stop the test before the pointer is read.
    ASSERT_NE(attr_registry_find(3), nullptr);
    EXPECT_EQ(attr_registry_find(3)->aliases.count, 2);
    EXPECT_EQ(attr_registry_presets(3)->count, 0);
}

TEST(AttrRegistryTable, EverySetKindHasAnAccessor)
{
    Registry registry;
    // kinds[slot] is the object kind whose callbacks sit in that slot. The order must follow the
    // slots, and the array must have ATTR_CB_KINDS entries, or the inner loop reads past its end.
    static const int kinds[] = {4, 6, 17, 18, 28};
    for (int i = 1; i <= attr_registry_count(); ++i) {
        // Descriptors count from 1, because index 0 stands for "no descriptor"; hence the loop
        // includes the count itself.
        const AttrDescriptor* d = &attr_registry()->descriptors[i];
        for (int slot = 0; slot < ATTR_CB_KINDS; ++slot) {
            const AttrCallbacks& cb = d->callbacks[slot];
            // A row's setter exists only beside a getter (every built-in row that sets also gets).
            if (cb.set_text || cb.set_variant) {
                EXPECT_NE(cb.get, nullptr) << d->id << " slot " << slot;
            }
            // Either form of setter is enough for an accessor. A slot with only a getter answers
            // 0, which is how a read-only attribute is told apart.
            EXPECT_EQ(model_entity_attr_has_accessor(nullptr, kinds[slot], d->id), cb.set_text || cb.set_variant ? 1 : 0);
        }
    }
}

TEST_F(AttrModel, AppliesToKindAndFrontDoorAnswers)
{
    parts(2);
    EXPECT_EQ(attr_applies_to_kind(&m, 4, 11), 0);  // not offered
    EXPECT_EQ(attr_applies_to_kind(&m, 4, 6), 0);   // no setter
    EXPECT_EQ(attr_applies_to_kind(&m, 4, 2), 1);
    EXPECT_EQ(attr_applies_to_kind(&m, 17, 69), 0);
    // A negative id is a project definition by its sign alone: -4 applies to parts although this
    // test adds no definition.
    EXPECT_EQ(attr_applies_to_kind(&m, 4, -4), 1);
    EXPECT_EQ(attr_applies_to_kind(&m, 4, 0), 0);

    Variant v{};
    EXPECT_EQ(get(28, 1, 6, &v), -8004);
    EXPECT_EQ(get(18, 1, 124, &v), -8004);
    // Two failures are kept apart: id 5 has no descriptor and gives -8010, while id 1 below has
    // one but cannot be read for a part and gives -8004.
    EXPECT_EQ(get(4, 1, 5, &v), -8010);
    EXPECT_EQ(get(99, 1, 3, &v), -8004);
    EXPECT_EQ(get(4, 1, 1, &v), -8004);  // a special column of the parts lists
    // Reading a definition the model does not have succeeds with flags 0, so a caller must look at
    // the flags as well as the result.
    EXPECT_EQ(get(4, 1, -3, &v), 0);
    EXPECT_EQ(v.flags, 0u);
    // An index past the two parts gives -1, whereas an object id that leads to no part gives -8002
    // in the next call.
    EXPECT_EQ(get(4, 9, 2, &v), -1);
    EXPECT_EQ(model_entity_attr_get_by_id(&m, 4, 999, 2, &v, 0), -8002);

    // Drop-empty: an empty name comes back as no value and result 1.
    EXPECT_EQ(get(4, 1, 3, &v, 1), 1);
    EXPECT_EQ(v.flags, 0u);
    ASSERT_EQ(model_entity_attr_set_text(&m, 4, 1, 2, u"A-1"), 0);
    EXPECT_EQ(get(4, 1, 2, &v, 1), 0);
    EXPECT_EQ(text(v), "A-1");

    Variant number{};
    number.flags = ATTR_VAR_NUMBER;
    number.number = 3;
    EXPECT_EQ(model_entity_attr_set(&m, 4, 1, 63, &number), 0);  // accepted and ignored
    EXPECT_EQ(model_entity_attr_set(&m, 4, 1, 6, &number), -8004);
    // Reading a missing definition succeeded above; writing one is refused. An id outside the
    // ranges, as in the next line, is accepted with result 0.
    EXPECT_EQ(model_entity_attr_set(&m, 4, 1, -2, &number), -8004);
    EXPECT_EQ(model_entity_attr_set(&m, 4, 1, 1000000001, &number), 0);
    EXPECT_EQ(model_entity_attr_set(&m, 18, 1, 60, &number), 0);  // only set_text: a number is ignored
    EXPECT_EQ(model_entity_attr_set(&m, 4, 1, 2, nullptr), 0);
    // Reads the project text back to show that the number given to it above left no trace.
    EXPECT_EQ(get(18, 1, 60, &v), 0);
    EXPECT_EQ(text(v), "");
    mem_variant_free(&v, nullptr);
}

// Each user attribute reads back its own field, on its own part.
TEST_F(AttrModel, UserAttributesReadBackByTheirIds)
{
    parts(2);
    for (int k = 1; k <= 6; ++k) {
        // Builds a different text for each attribute and part: k = 3 gives "a3" for part 2 and
        // "b3" for part 1, both under id 53.
        const std::u16string a = u"a" + std::u16string(1, char16_t(u'0' + k)), b = u"b" + a.substr(1);
        ASSERT_EQ(model_entity_attr_set_text(&m, 4, 2, 50 + k, a.c_str()), 0) << k;
        ASSERT_EQ(model_entity_attr_set_text(&m, 4, 1, 50 + k, b.c_str()), 0) << k;
    }
    Variant v{};
    // Reading starts only after all twelve texts are stored, so two ids that shared a field, or
    // two parts that shared a row, would show the later text in place of the earlier one.
    for (int k = 1; k <= 6; ++k) {
        ASSERT_EQ(get(4, 2, 50 + k, &v), 0) << 50 + k;
        EXPECT_EQ(text(v), "a" + std::to_string(k)) << "id " << 50 + k;
        ASSERT_EQ(get(4, 1, 50 + k, &v), 0) << 50 + k;
        EXPECT_EQ(text(v), "b" + std::to_string(k)) << "id " << 50 + k;
    }
    mem_variant_free(&v, nullptr);
}

TEST(AttrIdParse, PlaceholderIds)
{
    Registry registry;
    // The result tells only whether the text is a whole number: " 11" passes, "11a" and "" give 1.
    // A well-formed number that names no registry attribute, such as 5 or -4, gives result 0 with
    // id 0, so both answers need checking.
    const struct {
        const char16_t* in;
        int out, rc;
    } cases[] = {{u"11", 11, 0}, {u" 11", 11, 0}, {u"11a", 0, 1}, {u"5", 0, 0}, {u"", 0, 1}, {u"-4", 0, 0}, {u"x", 0, 1}};
    for (const auto& c : cases) {
        // Starting at -1 proves that the output is written in every case, also when parsing fails.
        int out = -1;
        EXPECT_EQ(attr_id_parse(nullptr, c.in, &out), c.rc) << enc_utf8_from_wide(c.in);
        EXPECT_EQ(out, c.out) << enc_utf8_from_wide(c.in);
    }
}

TEST_F(AttrModel, NumbersMultipliersAndWeights)
{
    // The number of parts sets the base for the numbers of the other objects. With 120 parts group
    // 3 is 1003 and ngo 2 is 2002; with the single part and three groups of the owner-group test
    // the base is 10.
    parts(120);
    groups({0, 0, 0, 0, 0});
    ASSERT_EQ(model_ngo_append(&m, 1), 1);
    ASSERT_EQ(model_ngo_append(&m, 1), 2);
    Variant v{};
    EXPECT_EQ(get(6, 3, 8, &v), 0);
    EXPECT_EQ(v.number, 1003);
    EXPECT_EQ(get(17, 2, 8, &v), 0);
    EXPECT_EQ(v.number, 2002);
    EXPECT_EQ(get(4, 7, 8, &v), 0);
    EXPECT_EQ(v.flags, ATTR_VAR_NUMBER | ATTR_VAR_COMPUTED);

    // After an empty text the value read depends on the kind: 2 for the project here, 1 for a part
    // below.
    EXPECT_EQ(model_entity_attr_set_text(&m, 18, 1, 58, u""), 0);
    EXPECT_EQ(get(18, 1, 58, &v), 0);
    EXPECT_EQ(v.number, 2.0);
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 1, 58, u""), 0);
    EXPECT_EQ(get(4, 1, 58, &v), 0);
    EXPECT_EQ(v.number, 1.0);
    // This attribute takes a decimal comma. The specific weight, id 61, does not: there "0,8" ends
    // as 0.
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 2, 58, u"2,5"), 0);
    EXPECT_EQ(get(4, 2, 58, &v), 0);
    EXPECT_EQ(v.number, 2.5);

    // A group's weight counts only above the tolerance.
    EXPECT_EQ(get(6, 1, 1035, &v), 0);
    // A weight that does not count is a successful read without a value, not a number 0.
    EXPECT_EQ(v.flags, 0u);
    EXPECT_EQ(model_entity_attr_set_text(&m, 6, 1, 1035, u"4.5"), 0);
    // Set under 1035 and read under 1036: both ids lead to the group's one weight.
    EXPECT_EQ(get(6, 1, 1036, &v), 0);
    EXPECT_EQ(v.number, 4.5);
}

TEST_F(AttrModel, SpecificWeightNeedsAWholeNumber)
{
    parts(1);
    Variant v{};
    // The setter answers 0 for these texts too, so its result does not reveal that the weight
    // became 0. A comma, an empty text, a negative number and plain letters all end there.
    for (const char16_t* bad : {u"0,8", u"", u"-1", u"abc"}) {
        EXPECT_EQ(model_entity_attr_set_text(&m, 4, 1, 61, bad), 0);
        EXPECT_EQ(attr_part_weight_spec_get(&m, 1), 0.0);
    }
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 1, 61, u"0.8"), 0);
    EXPECT_EQ(attr_part_weight_spec_get(&m, 1), 0.8);
    EXPECT_EQ(get(4, 1, 61, &v), 0);
    EXPECT_EQ(v.number, 0.8);
}

// The unit id takes a number cut to its whole part or a text read as a decimal integer;
// anything else sets 0.
TEST_F(AttrModel, UnitIdFromNumbersAndDecimalTexts)
{
    parts(2);
    // Numbers are cut towards zero, so -3.5 gives -3. Texts are read up to the first character
    // that is no digit: "1e3" stops at the e and gives 1, "-8 cm" gives -8. A text too large for
    // an int ends at INT_MAX, and a value flagged only as an id counts as neither number nor text.
    const struct {
        uint32_t flags;
        double number;
        const char16_t* text;
        int stored;
    } cases[] = {
        {ATTR_VAR_NUMBER, 12.9, nullptr, 12},
        {ATTR_VAR_NUMBER, -3.5, nullptr, -3},
        {ATTR_VAR_TEXT, 0, u" 42", 42},
        {ATTR_VAR_TEXT, 0, u"1e3", 1},
        {ATTR_VAR_TEXT, 0, u"7.9", 7},
        {ATTR_VAR_TEXT, 0, u"-8 cm", -8},
        {ATTR_VAR_TEXT, 0, u"99999999999", INT_MAX},
        {ATTR_VAR_TEXT, 0, u"x", 0},
        {ATTR_VAR_ID, 5, nullptr, 0},
    };
    for (const auto& c : cases) {
        // Storing 77 first makes an expected 0 mean that the setter wrote it, and not that it left
        // the field alone.
        attr_part_unit_id_set(&m, 2, 77);
        Variant in{};
        in.flags = c.flags;
        in.number = c.number;
        // The cast only fits the literal to the field's type. This Variant must not go to
        // mem_variant_free, since its text is not its own.
        in.text = const_cast<char16_t*>(c.text);
        EXPECT_EQ(model_entity_attr_set(&m, 4, 2, 43, &in), 0);
        EXPECT_EQ(attr_part_unit_id_get(&m, 2), c.stored) << enc_utf8_from_wide(c.text ? c.text : u"");
    }
    attr_part_unit_id_set(&m, 1, 5);
    Variant v{};
    EXPECT_EQ(get(4, 1, 43, &v), 0);
    EXPECT_EQ(v.number, 5);
}

// Parts with box geometry, read through the front door and formatted as lists show them.
struct StoredParts : geomtest::PartModel {
    Registry registry;
    std::string shown(int part, int id, uint32_t* flags = nullptr, double* number = nullptr)
    {
        Variant v{};
        EXPECT_EQ(model_entity_attr_get(&model, 4, part, id, &v, 0), 0) << part << " " << id;
        // Whether the text is owned concerns memory and not the value, so that bit is removed and
        // tests can compare the remaining flags exactly.
        if (flags) *flags = v.flags & ~uint32_t(ATTR_VAR_OWNED);
        if (number) *number = v.number;
        char16_t buf[256] = u"";
        EXPECT_GE(table_cell_format_attr_value(&model, &v, id, buf, 256), 0);
        // A text value is returned as it is, and any other value as the list formatter wrote it.
        // The copy has to be made before the Variant is freed, because its text may go with it.
        const std::string out = (v.flags & ATTR_VAR_TEXT) ? text(v) : enc_utf8_from_wide(buf);
        mem_variant_free(&v, nullptr);
        return out;
    }
    // Returns the definition's id and not its index, because parts and materials refer to a hatch
    // by id.
    int hatch(int type)
    {
        int d = 0;
        EXPECT_EQ(hatch_def_add(&model, &d, 1), 0);
        hatch_def_type_set(&model, d, type);
        return hatch_def_id_get(&model, d);
    }
    void pens(int part, std::initializer_list<int> pens_in_order)
    {
        int first = 0, last = -1;
        model_part_edge_range(&model, part, &first, &last);
        int e = first;
        for (int pen : pens_in_order) model_edge_pen_set(&model, 0, e++, pen);
        // The list must name one pen for each edge of the part, twelve for a box; a shorter or
        // longer list fails here.
        ASSERT_EQ(e - 1, last);
    }
};

// Core hatching names the part's hatch definition (own, else its material's), "None" for
// an id without one; the pen is the one most of the part's drawn edges carry.
TEST_F(StoredParts, CoreHatchingNamesTheDefinitionAndPenCountsTheEdges)
{
    // Only the first two parts get edges, since only they take part in the pen check below.
    const int first = add_part(geomtest::box(1, 1, 1), geomtest::kBoxFaces, geomtest::edges_of(geomtest::kBoxFaces));
    const int own = add_part(geomtest::box(2, 1, 1), geomtest::kBoxFaces, geomtest::edges_of(geomtest::kBoxFaces));
    const int unknown = add_part(geomtest::box(3, 1, 1), geomtest::kBoxFaces);
    const int from_material = add_part(geomtest::box(4, 1, 1), geomtest::kBoxFaces);
    const int regular = hatch(1), equal_height = hatch(3);
    ASSERT_EQ(attr_part_core_hatch_set(&model, own, equal_height, 0), 0);
    // Just two definitions exist, so this id leads to none.
    ASSERT_EQ(attr_part_core_hatch_set(&model, unknown, equal_height + 40, 0), 0);
    int mi = 0;
    ASSERT_EQ(mat_add(&model, &mi, 1), 0);
    ASSERT_EQ(mat_core_hatching_set(&model, mi, regular), 0);
    ASSERT_EQ(attr_part_material_id_set(&model, from_material, mat_id_get(&model, mi)), 0);

    uint32_t flags = 0;
    double number = 0;
    EXPECT_EQ(shown(own, 67, &flags, &number), "Equal height");
    EXPECT_EQ(flags, uint32_t(ATTR_VAR_TEXT | ATTR_VAR_ID));
    EXPECT_EQ(number, equal_height);
    EXPECT_EQ(shown(unknown, 67), "None");
    EXPECT_EQ(shown(from_material, 67, &flags, &number), "Regular");
    // The inherited flag is the only sign that the hatch comes from the material; the text and the
    // id look the same as for a part's own hatch.
    EXPECT_EQ(flags, uint32_t(ATTR_VAR_TEXT | ATTR_VAR_ID | ATTR_VAR_INHERITED));
    EXPECT_EQ(number, regular);
    // No hatch on the part and no material gives an empty text, unlike the "None" for an id that
    // leads nowhere.
    EXPECT_EQ(shown(first, 67), "");

    pens(first, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    // Pen 5 is on six edges, 7 and 9 on three each. Neither the first nor the last edge has 5, so
    // looking at one end would fail, and counting the neighbour's twelve edges as well would give
    // 2.
    pens(own, {7, 5, 7, 5, 5, 7, 5, 9, 5, 9, 5, 9});
    EXPECT_EQ(shown(own, 62, &flags, &number), "5");
    EXPECT_EQ(flags, uint32_t(ATTR_VAR_NUMBER));
    EXPECT_EQ(shown(first, 62), "2");
    Variant v{};
    EXPECT_EQ(model_entity_attr_get(&model, 4, from_material + 1, 62, &v, 0), -1);
}

// A part's stored world counts only while the model has worlds; without them it is 0.
TEST_F(AttrModel, PartWorldIsZeroWithoutWorlds)
{
    parts(3);
    ASSERT_EQ(attr_part_world_set(&m, 2, 2), 0);
    ASSERT_EQ(attr_part_world_set(&m, 3, 1), 0);
    EXPECT_EQ(attr_part_world_get(&m, 2), 0);
    EXPECT_EQ(attr_part_world_get(&m, 3), 0);
    // No part is set again after this. The stored 2 and 1 reappear once the worlds exist, so the
    // check is made on reading and the setter keeps the value even while it reads as 0.
    ASSERT_GE(model_world_add(&m), 1);
    ASSERT_GE(model_world_add(&m), 2);
    EXPECT_EQ(attr_part_world_get(&m, 2), 2);
    EXPECT_EQ(attr_part_world_get(&m, 3), 1);
    // A part index past the end reads as world 0 and not as an error code.
    EXPECT_EQ(attr_part_world_get(&m, 4), 0);
}

TEST_F(AttrModel, MaterialInheritance)
{
    parts(2);
    int mi = 0;
    ASSERT_EQ(mat_add(&m, &mi, 1), 0);
    ASSERT_EQ(mat_name_set(&m, mi, u"lib\\Oak"), 0);
    ASSERT_EQ(model_entity_attr_set_text(&m, 28, mi, 2, u"X"), 0);
    ASSERT_EQ(model_entity_attr_set_text(&m, 28, mi, 124, u"http://oak"), 0);
    // Only part 1 gets the material; part 2 stays without one and shows what the same ids give
    // when there is nothing to inherit.
    ASSERT_EQ(attr_part_material_id_set(&m, 1, mat_id_get(&m, mi)), 0);
    Variant v{};
    EXPECT_EQ(get(4, 1, 2, &v), 0);
    EXPECT_EQ(text(v), "X");
    EXPECT_EQ(v.flags, ATTR_VAR_TEXT | ATTR_VAR_INHERITED);
    EXPECT_EQ(get(4, 2, 2, &v), 0);
    EXPECT_EQ(text(v), "");
    EXPECT_EQ(v.flags, ATTR_VAR_TEXT);
    EXPECT_EQ(get(28, mi, 124, &v), 0);
    EXPECT_EQ(text(v), "http://oak");
    EXPECT_EQ(get(4, 1, 124, &v), 0);
    EXPECT_EQ(text(v), "http://oak");
    EXPECT_EQ(v.flags & ATTR_VAR_INHERITED, ATTR_VAR_INHERITED);
    // Without a material this id has no value to give and answers -8010, while id 2 above falls
    // back to the part's own empty text with result 0.
    EXPECT_EQ(get(4, 2, 124, &v), -8010);
    EXPECT_EQ(get(4, 1, 9, &v), 0);
    // The text drops the library prefix of "lib\Oak", and the number beside it carries the
    // material's id.
    EXPECT_EQ(text(v), "Oak");
    EXPECT_EQ(v.number, mat_id_get(&m, mi));

    // Material by a name that no material has: nothing changes.
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 2, 9, u"Pine"), 0);
    EXPECT_EQ(attr_part_material_id_get(&m, 2), 0);
    // The search ignores case and needs no library prefix, so "OAK" finds "lib\Oak".
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 2, 9, u"OAK"), 0);
    EXPECT_EQ(attr_part_material_id_get(&m, 2), mat_id_get(&m, mi));
    mem_variant_free(&v, nullptr);
}

TEST_F(AttrModel, OwnerGroupsAndGroupedPositionNumbers)
{
    parts(1);
    groups({0, 1, 2});  // 1 top, 2 in 1, 3 in 2
    attr_group_name_set(&m, 1, u"Top");
    attr_group_name_set(&m, 2, u"Mid");
    // Puts part 1 into group 2 by its id 20, giving the chain part, group 2, group 1 that the
    // reads below walk.
    attr_columns_group_set(&m.part_attrs, m.parts.slots + 2, 1, 20);
    attr_group_position_no_set(&m, 1, u"A");
    attr_group_position_no_set(&m, 2, u"3");
    attr_part_position_no_set(&m, 1, u"12");
    Variant v{};
    EXPECT_EQ(get(4, 1, 123, &v), 0);
    // The numbers are collected from the part upwards but joined from the top: "A" of group 1, "3"
    // of group 2, then the part's "12".
    EXPECT_EQ(text(v), "A.3.12");
    EXPECT_EQ(get(4, 1, 114, &v), 0);
    // Id 114 gives the topmost group of the chain, and id 59 below the direct owner with its id as
    // the number.
    EXPECT_EQ(text(v), "Top");
    EXPECT_EQ(get(4, 1, 59, &v), 0);
    EXPECT_EQ(text(v), "Mid");
    EXPECT_EQ(v.number, 20);
    // A group without a position number drops out together with its dot: the result is "A.12" and
    // not "A..12".
    attr_group_position_no_set(&m, 2, u"");
    EXPECT_EQ(get(4, 1, 123, &v), 0);
    EXPECT_EQ(text(v), "A.12");

    // A group cannot move into its own child; the tree stays as it was.
    EXPECT_EQ(model_entity_attr_set_text(&m, 6, 1, 59, u"Mid"), -1);
    EXPECT_EQ(group_parent_get(&m, 1), 0);
    // By number: base 10 with 3 groups, 12 is group 2.
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 1, 73, u"12"), 0);
    EXPECT_EQ(model_owner_group_get(&m, 4, 1), 20);
    // The whole text must be a number that fits, unlike the unit id, which would read "1x" as 1.
    // Each refused input leaves the part in group 20, as checked below.
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 1, 73, u"1x"), -1);
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 1, 73, u"99999999999999999999"), -1);
    Variant huge{};
    huge.flags = ATTR_VAR_NUMBER;
    // This is far beyond an int, and converting such a double is undefined in C++, so the range
    // has to be tested before the conversion.
    huge.number = 1e300;
    EXPECT_EQ(model_entity_attr_set(&m, 4, 1, 73, &huge), -1);
    EXPECT_EQ(model_owner_group_get(&m, 4, 1), 20);
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 1, 73, u"0"), 0);
    EXPECT_EQ(model_owner_group_get(&m, 4, 1), 0);
    // An unknown group name is an error, while an unknown material name is ignored with result 0.
    EXPECT_EQ(model_entity_attr_set_text(&m, 4, 1, 59, u"Nowhere"), -1);

    // A parent cycle does not hang the ancestor walks.
    group_parent_set(&m, 1, 30);
    attr_columns_group_set(&m.part_attrs, m.parts.slots + 2, 1, 30);
    EXPECT_EQ(get(4, 1, 114, &v), 0);
    EXPECT_EQ(get(4, 1, 123, &v), 0);
    mem_variant_free(&v, nullptr);
}

TEST_F(AttrModel, ProjectDefinitionNamesAndIds)
{
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(attr_def_add(&m, &a, 1), 0);
    ASSERT_EQ(attr_def_add(&m, &b, 1), 0);
    EXPECT_EQ(attr_def_id_get(&m, a), 1);
    EXPECT_EQ(attr_def_id_get(&m, b), 2);
    // With 1 as last argument a definition takes the next id; with 0 it keeps id 0 and the last id
    // given out stays 2.
    ASSERT_EQ(attr_def_add(&m, &c, 0), 0);
    EXPECT_EQ(attr_def_id_get(&m, c), 0);
    EXPECT_EQ(attr_def_last_id_get(&m), 2);
    attr_def_id_set(&m, c, 3);
    attr_def_name_set(&m, b, u"Finish");
    attr_def_external_id_set(&m, b, u"ext-B");
    // Definitions are found by their negated id: -2 leads to the definition with id 2, while a
    // positive 2 finds none.
    EXPECT_EQ(attr_def_index_of_id(&m, -2), b);
    EXPECT_EQ(attr_def_index_of_id(&m, 2), 0);
    EXPECT_EQ(attr_def_index_of_id(&m, 0), 0);
    EXPECT_EQ(std::u16string(attr_name_get(&m, -2)), u"Finish");
    int index = 0;
    EXPECT_EQ(attr_id_classify(&m, -2, &index), ATTR_ID_DEFINITION);
    EXPECT_EQ(index, b);

    // Removing the first definition moves the others down one index, with name and external id
    // moving along. Ids do not change, so an index must not be kept across a removal.
    attr_def_remove(&m, a);
    EXPECT_EQ(attr_def_count(&m), 2);
    EXPECT_EQ(attr_def_id_get(&m, 1), 2);
    EXPECT_EQ(std::u16string(attr_def_name_get(&m, 1)), u"Finish");
    EXPECT_EQ(std::u16string(attr_def_external_id_get(&m, 1)), u"ext-B");
    EXPECT_EQ(attr_def_external_id_set(&m, 5, u"x"), -8002);

    auto other = std::make_unique<ProjectModel>();
    int o = 0;
    ASSERT_EQ(attr_def_add(other.get(), &o, 0), 0);
    attr_def_external_id_set(other.get(), o, u"EXT-b");
    // The two differ in id and name, and in the case of the external id; they still compare equal,
    // so the external id decides and its case does not count.
    EXPECT_EQ(attr_def_compare(&m, 1, other.get(), o), 0);
    model_free_all(other.get());
}

// The model's owner-group setter only stores; moving an object through the owner-group
// attribute announces the move once, and a move to where the object is announces nothing.
TEST_F(AttrModel, OwnerGroupSetterStoresAndTheAttributeAnnounces)
{
    parts(2);
    groups({0, 0, 0});
    ASSERT_EQ(model_ngo_append(&m, 1), 1);
    std::vector<std::pair<int, int32_t>> seen;  // (kind, flags)
    // The lambda captures nothing so that it can serve as a plain function pointer; the list
    // reaches it through the user argument.
    auto note = [](ProjectModel*, int kind, const IntList*, int32_t* flags, void* user) {
        static_cast<std::vector<std::pair<int, int32_t>>*>(user)->push_back({kind, *flags});
    };
    // With every bit set, the mask lets no kind of change go unnoticed, which the check for an
    // empty list below relies on.
    const int32_t all = -1;
    for (int kind : {4, 6, 17}) ASSERT_EQ(change_observer_subscribe(&m, kind, &all, note, &seen), 0);

    struct Row {
        int kind, index, group;
    } rows[] = {{4, 2, 20}, {6, 3, 10}, {17, 1, 30}};
    for (const Row& r : rows) {
        EXPECT_EQ(model_owner_group_set(&m, r.kind, r.index, r.group), 0) << r.kind;
        EXPECT_EQ(model_owner_group_get(&m, r.kind, r.index), r.group) << r.kind;
    }
    EXPECT_EQ(model_ngo_group_get(&m, 1), 30);
    EXPECT_EQ(group_parent_get(&m, 3), 10);
    EXPECT_EQ(model_owner_group_set(&m, 5, 1, 10), 0);  // texts have no owner group
    // An object kind that can have an owner group but an index that does not exist gives -8002,
    // whereas a kind without owner groups is passed over with 0.
    EXPECT_EQ(model_owner_group_set(&m, 17, 2, 10), -8002);
    EXPECT_TRUE(seen.empty());

    EXPECT_EQ(model_entity_attr_set_text(&m, 17, 1, 73, u"0"), 0);  // to the top level
    EXPECT_EQ(model_ngo_group_get(&m, 1), 0);
    EXPECT_EQ(model_entity_attr_set_text(&m, 17, 1, 73, u"0"), 0);  // already there
    EXPECT_EQ(seen, (std::vector<std::pair<int, int32_t>>{{17, CHANGE_MEMBERSHIP}}));
    // The subscriptions point to the local list, so they have to be dropped before it goes out of
    // scope.
    change_observers_free();
}

}  // namespace

// Each column text is served by the named callbacks of its field and object kind, which
// read and write that field whatever id they are called with.
TEST(AttrNamedColumns, ColumnTextsGoThroughTheirNamedCallbacks)
{
    // The nulls for id 69 state that an ngo has neither getter nor setter for it. A getter may be
    // shared while the setter belongs to one kind, as with id 11 for groups.
    const struct {
        int id;
        AttrCallbackKind slot;
        AttrGetFn get;
        AttrSetTextFn set;
    } rows[] = {
        {2, ATTR_CB_PART, attr_cb_part_article_no_get, attr_cb_part_article_no_set},
        {46, ATTR_CB_PART, attr_cb_part_position_no_get, attr_cb_part_position_no_set},
        {1011, ATTR_CB_PART, attr_cb_part_price_text_get, attr_cb_part_price_set},
        {70, ATTR_CB_GROUP, attr_cb_group_tags_get, attr_cb_group_tags_set},
        {56, ATTR_CB_NGO, attr_cb_ngo_user_attri6_get, attr_cb_ngo_user_attri6_set},
        {69, ATTR_CB_NGO, nullptr, nullptr},
        {60, ATTR_CB_PROJ, attr_cb_proj_dimension_text_get, attr_cb_proj_dimension_text_set},
        {11, ATTR_CB_GROUP, attr_cb_price_get, attr_cb_group_price_set},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // Comparing the function pointers shows which callback was chosen, not just that it
        // behaves alike. No Registry is needed for this or for the direct calls below.
        const AttrCallbacks cb = attr_cb_select(r.id, r.slot, true, true);
        EXPECT_EQ(cb.get, r.get);
        EXPECT_EQ(cb.set_text, r.set);
    }

    ProjectModel m{};
    for (int k = 0; k < 2; ++k) ASSERT_GT(model_part_append(&m, 1, 0, 1, 0), 0);
    ASSERT_EQ(attr_cb_part_tags_set(&m, 4, 2, 0, u"oak, door"), 0);
    Variant v{};
    ASSERT_EQ(attr_cb_part_tags_get(&m, 4, 2, 0, &v), 0);
    EXPECT_EQ(text(v), "oak, door");
    ASSERT_EQ(attr_cb_part_tags_get(&m, 4, 1, 0, &v), 0);
    EXPECT_EQ(text(v), "");
    EXPECT_EQ(std::u16string(attr_part_tags_get(&m, 2)), u"oak, door");
    // The table above lists this setter under 1011, but here it is called with 11 and still fills
    // the price text, which is kept as typed with its trailing zero.
    ASSERT_EQ(attr_cb_part_price_set(&m, 4, 1, 11, u"12.50"), 0);
    EXPECT_EQ(std::u16string(attr_part_price_text_get(&m, 1)), u"12.50");
    mem_variant_free(&v, nullptr);
    model_free_all(&m);
}
