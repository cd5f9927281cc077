// Readers of the parts' text and property columns and of the project's attribute
// definitions, on written block files.
#include <gtest/gtest.h>

#include "appearance/mat.h"
#include "attributes/attrcol.h"
#include "attributes/attrdefs.h"
#include "attributes/attrread.h"
#include "attributes/partprops.h"
#include "attributes/partsmooth.h"
#include "core/list.h"
#include "model/model.h"
#include "model/parttab.h"
#include "support/failalloc.h"
#include "support/projwriter.h"

#include <memory>
#include <string>

namespace {

// GoogleTest builds a new Parts object for every test, so each test starts with a zeroed model and
// sees nothing left over from the test before.
struct Parts : ::testing::Test {
    ProjectModel m{};
    // Freeing here rather than at the end of the test bodies means the model is released even when
    // an ASSERT leaves a test early.
    ~Parts() override { model_free_all(&m); }
    // ASSERT_GT needs a function that returns void. When it fails it leaves only this helper, and
    // the calling test carries on with fewer parts.
    void parts(int n)
    {
        for (int k = 0; k < n; ++k) ASSERT_GT(model_part_append(&m, 1, 0, 1, 0), 0);
    }
    // Writes the blocks little-endian, opens them again and returns the reader's own code. The
    // open is checked with EXPECT because ASSERT cannot be used in a function that returns int.
    // `width` is the field width handed to the reader for older files.
    int texts(const ProjWriter& w, int n, bool newer, int width = 40)
    {
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(f.rc, 0);
        return attr_read_part_texts(f.stream, &m, n, newer, width, f.r());
    }
    // Goes through a big-endian file where `texts` uses a little-endian one, so the two helpers
    // together cover both byte orders.
    int props(const ProjWriter& w, int n, bool newer = true)
    {
        PwOpened f(w, PwOrder::Big);
        EXPECT_EQ(f.rc, 0);
        return attr_read_part_properties(f.stream, &m, n, newer, 1, f.r());
    }
};

// A std::u16string must not be built from a null pointer. Turning null into a visible word makes a
// missing text fail the comparison instead, and keeps it distinct from an empty text.
std::u16string s(const char16_t* t) { return t ? t : u"<null>"; }

TEST_F(Parts, LayerGetterAndSetterBounds)
{
    parts(2);
    EXPECT_EQ(attr_part_layer_get(&m, 1), 1);  // absent column
    // With two parts, 0 and 3 lie just outside the valid indexes 1 and 2. They answer 0, not the
    // default layer 1 that a real part gets.
    EXPECT_EQ(attr_part_layer_get(&m, 0), 0);
    EXPECT_EQ(attr_part_layer_get(&m, 3), 0);
    for (int bad : {0, 257}) EXPECT_EQ(attr_part_layer_set(&m, 1, bad), -8002);
    ASSERT_EQ(attr_part_layer_set(&m, 1, 5), 0);
    // Writes into the column directly, as the setter would refuse such values. The getter has to
    // cope with them: the sign is dropped, so -7 reads as 7, and 300 is out of range and falls
    // back to layer 1.
    m.part_props.layer.items[1] = -7;
    EXPECT_EQ(attr_part_layer_get(&m, 1), 7);
    m.part_props.layer.items[1] = 300;
    EXPECT_EQ(attr_part_layer_get(&m, 1), 1);
}

TEST_F(Parts, NewSlotDefaultsAndUnitIds)
{
    m.options.part_unit_number = 100;
    m.options.part_unit_step = 10;
    parts(3);
    // Creates the flat data column through part 1, so that the slot init below meets a present
    // column. An absent one would read as 1 and hide whether the slot was reset.
    attr_part_flat_data_set(&m, 1, 3, 0);
    attr_part_world_set(&m, 2, 8);
    // Differs from the 8 just stored for part 2, so the 5 read back can only come from the slot
    // init.
    m.options.current_world = 5;
    ASSERT_EQ(attr_part_props_slot_init(&m, 2), 0);
    EXPECT_EQ(attr_columns_world_at(&m.part_attrs, 2), 5);  // the current world
    EXPECT_EQ(attr_part_smoothness_angle_get(&m, 2), 40.0);
    EXPECT_EQ(attr_part_visibility_get(&m, 2), 0);
    EXPECT_EQ(attr_part_unit_id_get(&m, 2), 0);
    EXPECT_EQ(attr_part_flat_data_get(&m, 2), 0);  // a present column is reset to 0
    // Index 4 is past the last part and gets the absent default 1 although the column exists,
    // while part 2 reads its stored 0.
    EXPECT_EQ(attr_part_flat_data_get(&m, 4), 1);

    attr_part_unit_id_set(&m, 1, 40);
    attr_part_unit_id_set(&m, 2, 120);
    attr_part_unit_id_set(&m, 3, 0);
    m.options.part_unit_number = 100;  // the appends above gave out unit ids
    // The ids are 40, 120 and 0 and the counter stands at 100, so the largest is 120 from part 2.
    // The next id is 120 + 10 = 130, which is also written back to the counter.
    EXPECT_EQ(attr_part_unit_id_max(&m), 120);
    EXPECT_EQ(attr_part_unit_id_assign(&m), 130);
    EXPECT_EQ(m.options.part_unit_number, 130);
}

// With the fixed-start option unit ids count on from its start value, not from the last
// unit id given out.
TEST_F(Parts, UnitIdsFromTheFixedStart)
{
    m.options.part_unit_use_start = 1;
    m.options.part_unit_start = 500;
    m.options.part_unit_step = 10;
    m.options.part_unit_number = 100;
    EXPECT_EQ(attr_part_unit_id_max(&m), 500);  // no parts: the start
    parts(2);
    attr_part_unit_id_set(&m, 1, 40);
    attr_part_unit_id_set(&m, 2, 120);
    // The two appends moved the counter, so it is put back to a known value below the start.
    m.options.part_unit_number = 100;
    // Both the largest id in use, 120, and the counter, 100, are below the start of 500, so the
    // start wins and the next id is 500 + 10 = 510.
    EXPECT_EQ(attr_part_unit_id_floor(&m), 500);
    EXPECT_EQ(attr_part_unit_id_assign(&m), 510);
    EXPECT_EQ(m.options.part_unit_number, 510);
    // An id above the start takes over as the base: 900 + 10 = 910. The assign call returns that
    // number and records it in the options but gives it to no part, so part 2 stays the largest
    // with 900.
    attr_part_unit_id_set(&m, 2, 900);
    EXPECT_EQ(attr_part_unit_id_assign(&m), 910);
    // A new registered part takes the same next unit id: the largest one (900) plus the
    // step, not the last one given out (910) plus the step.
    const int third = model_part_append(&m, 1, 0, 1, 0);
    ASSERT_EQ(third, 3);
    EXPECT_EQ(attr_part_unit_id_get(&m, third), 910);
    EXPECT_EQ(m.options.part_unit_number, 910);
}

// The setters with an only-if-present argument leave an absent column absent; the
// workshop flags answer -1 for a bad index and take 1 in every slot a copy grows.
TEST_F(Parts, OnlyIfPresentSettersAndWorkshopFlags)
{
    parts(2);
    // The three properties share one pair of signatures, so one loop can check them. The last
    // argument of `set` is the only-if-present flag.
    const struct {
        const char* what;
        int (*set)(ProjectModel*, int, double, int);
        double (*get)(ProjectModel*, int);
        PartDoubleColumn column;
    } rows[] = {
        {"fcoat extra length", attr_part_fcoat_extra_length_set, attr_part_fcoat_extra_length_get, PART_FCOAT_EXTRA},
        {"dimension extra length", attr_part_dimension_extra_l_set, attr_part_dimension_extra_l_get, PART_DIMENSION_EXTRA},
        {"specific weight", attr_part_weight_spec_set, attr_part_weight_spec_get, PART_WEIGHT_SPEC},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The order of the three writes matters. With the flag on and no column, the call succeeds
        // but creates nothing; with the flag off it creates the column; after that the flag no
        // longer holds a write back.
        ASSERT_EQ(r.set(&m, 2, 2.5, 1), 0);
        EXPECT_EQ(attr_part_double_present(&m, r.column), 0);
        ASSERT_EQ(r.set(&m, 2, 2.5, 0), 0);
        EXPECT_EQ(r.get(&m, 2), 2.5);
        ASSERT_EQ(r.set(&m, 1, 0.5, 1), 0);  // present now
        EXPECT_EQ(r.get(&m, 1), 0.5);
    }

    // Shrinks the column to nothing to get the absent state, which the null `items` below confirms
    // after the only-if-present write.
    model_array_resize(m.part_props.workshop, 0, model_array_resize_i32);
    EXPECT_EQ(attr_part_workshop_flags_set(&m, 2, 8, 1), 0);
    EXPECT_EQ(m.part_props.workshop.items, nullptr);
    // An absent column reads as 1, the same default that the grown slots take further down.
    EXPECT_EQ(attr_part_workshop_flags_get(&m, 2), 1);
    EXPECT_EQ(attr_part_workshop_flags_set(&m, 3, 8, 0), -1);
    ASSERT_EQ(attr_part_workshop_flags_set(&m, 2, 8, 0), 0);
    EXPECT_EQ(attr_part_workshop_flags_get(&m, 2), 8);

    // A copy into a model without the column: the copied part takes the flags, every
    // other slot the default 1.
    ProjectModel other{};
    for (int k = 0; k < 2; ++k) ASSERT_GT(model_part_append(&other, 1, 0, 1, 0), 0);
    // Drops the column in the target too, so the copy itself has to create it and fill the slot of
    // part 1, which is not being copied.
    model_array_resize(other.part_props.workshop, 0, model_array_resize_i32);
    ASSERT_EQ(attr_part_props_copy(&other, 2, &m, 2, other.parts.slots + 2, 0, 0, nullptr), 0);
    EXPECT_EQ(attr_part_workshop_flags_get(&other, 2), 8);
    EXPECT_EQ(other.part_props.workshop.items[1], 1);
    // The fixture's destructor frees only `m`, so a second model has to be released by the test
    // that made it.
    model_free_all(&other);
}

// A stored owner group names nothing while the model has no groups.
TEST_F(Parts, OwnerGroupIsZeroWithoutGroups)
{
    parts(2);
    // The setter succeeds and keeps 77 even without groups. It is the getter that hides it, which
    // is why the same value shows up once the count is 1.
    ASSERT_EQ(attr_part_group_set(&m, 1, 77), 0);
    for (int i : {1, 2}) EXPECT_EQ(attr_part_group_get(&m, i), 0) << i;
    // Only the count is raised and no group is stored, which is enough for the getter. It goes
    // back to 0 before the destructor frees the model, so the count matches what is really there.
    m.groups.count = 1;
    EXPECT_EQ(attr_part_group_get(&m, 1), 77);
    m.groups.count = 0;
}

TEST_F(Parts, RowCopiesAndCamReset)
{
    parts(2);
    auto other = std::make_unique<ProjectModel>();
    for (int k = 0; k < 2; ++k) ASSERT_GT(model_part_append(other.get(), 1, 0, 1, 0), 0);
    attr_part_unit_id_set(other.get(), 1, 77);
    attr_part_core_material_set(other.get(), 1, u"MDF", 0);
    attr_part_material_id_set(other.get(), 1, 12);
    // Gives the source a history text so that its absence in the target after the copy means
    // something: with the flags used here the history is not taken along.
    attr_part_attr_history_set(other.get(), 1, u"old", 0);
    attr_part_unit_id_set(&m, 2, 5);
    // Collects the material ids met by the copy. Its entries start at index 1, so the single id 12
    // is found in items[1], and the caller has to free the list.
    IntList materials{};
    ASSERT_EQ(attr_part_props_copy(&m, 2, other.get(), 1, m.parts.slots + 2, 1, 0, &materials), 0);
    EXPECT_EQ(attr_part_unit_id_get(&m, 2), 5);  // flags bit 0 keeps the unit id
    EXPECT_EQ(s(attr_part_core_material_get(&m, 2)), u"MDF");
    EXPECT_EQ(attr_part_text_present(&m, PART_ATTR_HISTORY), 0);
    ASSERT_EQ(materials.count, 1);
    EXPECT_EQ(materials.items[1], 12);
    list_int_free(&materials);
    model_free_all(other.get());

    ASSERT_EQ(attr_part_cam_path34_set(&m, 1, u"p4", 2, 0), 0);
    EXPECT_EQ(attr_part_cam_path_set(&m, 9, u"x", 1, 0), -1);
    // A null text is accepted for a valid part, unlike the bad index 9 above, which answers -1.
    EXPECT_EQ(attr_part_cam_path_set(&m, 1, nullptr, 1, 0), 0);
    EXPECT_EQ(attr_part_text_present(&m, PART_CAM_PATH1), 1);  // the four come together
    attr_part_label_image_set(&m, 1, u"label.png", 0);
    // With 0 the reset clears the CAM paths but keeps the label image; with 1 the image goes as
    // well. Cleared texts read as empty, not as null.
    attr_parts_cam_reset(&m, 0);
    EXPECT_EQ(s(attr_part_text_get(&m, PART_CAM_PATH4, 1)), u"");
    EXPECT_EQ(s(attr_part_label_image_get(&m, 1)), u"label.png");
    attr_parts_cam_reset(&m, 1);
    EXPECT_EQ(s(attr_part_label_image_get(&m, 1)), u"");
}

// Each named integer property: its default while absent, only-if-present leaves an absent
// column absent, a write lands on its part alone, and a bad index is refused.
TEST_F(Parts, NamedIntegerProperties)
{
    struct Row {
        const char* what;
        int (*get)(ProjectModel*, int);
        int (*set)(ProjectModel*, int, int, int);
        // The value the getter gives for an absent column. The loop expects the same value for a
        // bad index, even once the column exists.
        int absent;
    };
    // The owner part id setter has no only-if-present argument, so a lambda that ignores the
    // fourth parameter fits it to the table. It captures nothing and can therefore convert to a
    // plain function pointer.
    const Row rows[] = {
        {"cabinet group", attr_part_cabinet_group_get, attr_part_cabinet_group_set, 0},
        {"CAM status", attr_part_cam_status_get, attr_part_cam_status_set, 0},
        {"second part id", attr_part_second_part_id_get, attr_part_second_part_id_set, 0},
        {"flat data", attr_part_flat_data_get, attr_part_flat_data_set, 1},
        {"core hatching", attr_part_core_hatch_get, attr_part_core_hatch_set, 0},
        {"owner part id", attr_part_owner_part_id_get,
         [](ProjectModel* m, int i, int v, int) { return attr_part_owner_part_id_set(m, i, v); }, 0},
    };
    for (const Row& r : rows) {
        // A new model for each row keeps a column created for one property from being present when
        // the absent default of the next is checked.
        ProjectModel model{};
        for (int k = 0; k < 2; ++k) ASSERT_GT(model_part_append(&model, 1, 0, 1, 0), 0);
        EXPECT_EQ(r.get(&model, 1), r.absent) << r.what;
        // Only two parts exist, so index 3 is refused with -8002, and the read that follows still
        // gives the default.
        EXPECT_EQ(r.set(&model, 3, 9, 0), -8002) << r.what;
        EXPECT_EQ(r.get(&model, 3), r.absent) << r.what;
        ASSERT_EQ(r.set(&model, 2, 4, 0), 0) << r.what;
        EXPECT_EQ(r.get(&model, 2), 4) << r.what;
        EXPECT_EQ(r.get(&model, 0), r.absent) << r.what;
        model_free_all(&model);
    }
}

// The CAM status comes with its four paths; the program type shows as a letter; the
// material name follows the stored material id.
TEST_F(Parts, CamStatusProgramTypeAndMaterialName)
{
    parts(2);
    ASSERT_EQ(attr_part_cam_status_set(&m, 1, 5, 1), 0);
    EXPECT_EQ(attr_part_int_present(&m, PART_CAM_STATUS), 0);  // only if present
    ASSERT_EQ(attr_part_cam_status_set(&m, 1, 5, 0), 0);
    for (int k = PART_CAM_PATH1; k <= PART_CAM_PATH4; ++k) EXPECT_EQ(attr_part_text_present(&m, PartTextColumn(k)), 1) << k;
    // Growing to 300 slots has to carry the status and the paths along together, and the status
    // already stored for part 1 must survive the move.
    ASSERT_EQ(attr_part_props_resize(&m.part_props, 300, 0), 0);
    EXPECT_GE(m.part_props.ints[PART_CAM_STATUS].last, 300);
    EXPECT_GE(m.part_props.texts[PART_CAM_PATH3].last, 300);
    EXPECT_EQ(attr_part_cam_status_get(&m, 1), 5);

    EXPECT_EQ(s(attr_part_program_type_get(&m, 1)), u"");  // absent column
    // Creates the column: type 2 shows as B, while part 2, which was given no type, now shows F.
    // Before the column existed the answer was an empty text.
    attr_part_program_type_set(&m, 1, 2, 0);
    EXPECT_EQ(s(attr_part_program_type_get(&m, 1)), u"B");
    EXPECT_EQ(s(attr_part_program_type_get(&m, 2)), u"F");

    EXPECT_EQ(s(attr_part_material_name_get(&m, 1)), u"");
    // Only a name is passed, yet the getter finds it again through the material id stored for part
    // 1. Part 2 has no material and gives an empty name.
    ASSERT_EQ(attr_part_material_path_set(&m, 1, u"Oak", 0, 1), 0);
    EXPECT_EQ(s(attr_part_material_name_get(&m, 1)), u"Oak");
    EXPECT_EQ(s(attr_part_material_name_get(&m, 2)), u"");
}

// A column from the file replaces the stored one only if at least one of its values is not empty
// or zero.
TEST_F(Parts, TextColumnsFollowTheAnyRule)
{
    parts(3);
    // This value and the owner group below are set before the read, so that a skipped column can
    // be told from one overwritten with empty values.
    attr_part_article_no_set(&m, 2, u"keep");
    attr_columns_group_set(&m.part_attrs, m.parts.slots, 1, 77);
    ProjWriter w;
    w.text_pair("MAKATTR_UNI_LEN", "MAKATTR_UNI_TXT", {u"A", u"", u"C"});
    w.text_pair("ART_NR_UNI_LEN", "ART_NR_UNI_TXT", {u"", u"", u""});
    w.text_pair("BEZEICHNUNG_UNI_LEN", "BEZEICHNUNG_UNI_TXT", {u"", u"desc", u""});
    w.doubles("PART_MULTIPLIER", {0.0, 0.0, 0.0});
    w.doubles("GEWICHT_NUMERISCH", {0.0, 2.5, 0.0});
    w.int32s("PART_PG_PID", {0, 0, 0});
    w.text_pair("PART_ATTRI2_UNI_LEN", "PART_ATTRI2_UNI_TXT", {u"", u"u2", u""});
    w.text_pair("POS_NUMMER_UNI_LEN", "POS_NUMMER_UNI_TXT", {u"", u"", u"P3"});
    EXPECT_EQ(texts(w, 3, true), 0);
    EXPECT_EQ(s(attr_part_name_get(&m, 3).text), u"C");
    EXPECT_EQ(s(attr_part_article_no_get(&m, 2)), u"keep");  // all empty: left as before
    EXPECT_EQ(s(attr_part_description_get(&m, 2)), u"desc");
    // The file holds only zeros here, and the parts keep the default factor 1.0 rather than a
    // multiplier of 0.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(attr_part_multiplier_get(&m, i), 1.0);
    EXPECT_EQ(attr_part_weight_get(&m, 2), 2.5);
    // A single non-zero weight, the 2.5 of part 2, is enough for the whole column to be made.
    EXPECT_EQ(attr_columns_has_weight(&m.part_attrs), 1);
    EXPECT_EQ(s(attr_part_user_attri2_get(&m, 2)), u"u2");
    EXPECT_EQ(s(attr_part_position_no_get(&m, 3)), u"P3");
    EXPECT_EQ(attr_columns_group_at(&m.part_attrs, 1), 77);  // all-zero owner groups: left as before
}

TEST_F(Parts, LongTextsAreCutWithoutMovingTheNextOnes)
{
    // The texts of a column share one array: a cut one must not shift those after it.
    parts(3);
    // Both lengths exceed the limits checked below: 300 is over the 255 for names and the 99 for
    // article numbers, and 400 is over the 255 for the first CAM path.
    const std::u16string longer(300, u'n'), path(400, u'p');
    ProjWriter w;
    w.text_pair("MAKATTR_UNI_LEN", "MAKATTR_UNI_TXT", {longer, u"", u"B"});
    w.text_pair("ART_NR_UNI_LEN", "ART_NR_UNI_TXT", {u"12345", longer, u"7"});
    EXPECT_EQ(texts(w, 3, true), 0);
    EXPECT_EQ(s(attr_part_name_get(&m, 1).text), longer.substr(0, 255));
    EXPECT_EQ(s(attr_part_name_get(&m, 2).text), u"");
    EXPECT_EQ(s(attr_part_name_get(&m, 3).text), u"B");
    EXPECT_EQ(s(attr_part_article_no_get(&m, 2)), longer.substr(0, 99));
    EXPECT_EQ(s(attr_part_article_no_get(&m, 3)), u"7");

    // CAM paths: the first of the four is cut to 255, the others keep their length.
    ProjWriter v;
    // Twelve texts are four paths for three parts, stored path by path. The fifth entry is
    // therefore path 2 of part 2, and the twelfth is path 4 of part 3.
    v.text_pair("CAM_NAMES_UNI_LEN", "CAM_NAMES_UNI_TXT",
                {path, u"", u"a", u"", path, u"b", u"", u"", u"", u"", u"", u"c"});
    EXPECT_EQ(props(v, 3), 0);
    EXPECT_EQ(s(attr_part_text_get(&m, PART_CAM_PATH1, 1)), path.substr(0, 255));
    EXPECT_EQ(s(attr_part_text_get(&m, PART_CAM_PATH1, 3)), u"a");
    EXPECT_EQ(s(attr_part_text_get(&m, PART_CAM_PATH2, 2)), path);
    EXPECT_EQ(s(attr_part_text_get(&m, PART_CAM_PATH2, 3)), u"b");
    EXPECT_EQ(s(attr_part_text_get(&m, PART_CAM_PATH4, 3)), u"c");
}

TEST_F(Parts, OlderFilesUseLegacyWidthsAndUserAttributeGroups)
{
    parts(2);
    ProjWriter w;
    w.ansi_fields("MAKATTR", {"Door", "Shelf"}, 40);
    // Five groups of 32-byte fields: user attributes 2..6 of parts 1 and 2.
    std::vector<std::string> fields = {"a2", "b2", "a3", "b3", "a4", "b4", "a5", "b5", "a6", "b6"};
    // Each name is padded with zero bytes to 32, so the ten fields make 320 bytes. They run
    // attribute by attribute: b6 is the tenth field, the second part in the fifth group.
    std::string raw;
    for (const auto& f : fields) raw += f + std::string(32 - f.size(), '\0');
    w.raw_records("PART_ATTRI2", 10, std::vector<uint8_t>(raw.begin(), raw.end()));
    w.ansi_fields("KONSTRUKTIONSTYP", {"x", "y"}, 100);
    EXPECT_EQ(texts(w, 2, false, 40), 0);
    EXPECT_EQ(s(attr_part_name_get(&m, 2).text), u"Shelf");
    EXPECT_EQ(s(attr_part_user_attri6_get(&m, 2)), u"b6");
    EXPECT_EQ(s(attr_part_user_attri2_get(&m, 1)), u"a2");
    EXPECT_EQ(attr_columns_has_construction_type(&m.part_attrs), 0);  // older files: not read

    // An empty first field sets none of them.
    auto owned = std::make_unique<ProjectModel>();
    ProjectModel& other = *owned;
    // Blanks only a2 and leaves the other nine fields filled. Attribute 6 still has texts in the
    // file, so its absence below shows that the first field decides for all five.
    std::string empty_first = std::string(32, '\0') + raw.substr(32);
    ProjWriter v;
    v.raw_records("PART_ATTRI2", 10, std::vector<uint8_t>(empty_first.begin(), empty_first.end()));
    for (int k = 0; k < 2; ++k) ASSERT_GT(model_part_append(&other, 1, 0, 1, 0), 0);
    PwOpened f(v, PwOrder::Little);
    attr_read_part_texts(f.stream, &other, 2, false, 40, f.r());
    EXPECT_EQ(attr_columns_has_user_attri6(&other.part_attrs), 0);
    model_free_all(&other);
}

TEST_F(Parts, PropertyColumnsAreCreatedOnlyForValues)
{
    parts(3);
    ProjWriter w;
    w.doubles("PARTATTR_GAMMA", {0.0, 0.0, 0.0});
    w.doubles("PARTATTR_ZUSCHLAG", {0.0, 2.7, 0.0});
    // Twice as many values as parts: the first three are the flat data, all zero and so left out,
    // and the last three the core hatching, where the 5 belongs to part 2.
    w.int32s("FLACHDATEN", {0, 0, 0, 0, 5, 0});
    w.int16s("LAYER", {3, 0, 300});
    // The second three values are zero, yet the owner part id column is expected to be present,
    // unlike the all-zero columns above.
    w.int32s("PERSISTENTE_ID", {11, 12, 13, 0, 0, 0});
    w.doubles("KGRENZWINKEL", {10.0, 20.0, 30.0});
    w.doubles("TIEFE_F_CAM", {0.0, 18.5, 0.0, 0.0, 0.0, 19.0});
    w.text_pair("KERNMAT_UNI_LEN", "KERNMAT_UNI_TXT", {u"", u"MDF", u""});
    // The only text is the fourth entry. With three parts to a path, that is path 2 of part 1.
    w.text_pair("CAM_NAMES_UNI_LEN", "CAM_NAMES_UNI_TXT", {u"", u"", u"", u"p2a", u"", u"", u"", u"", u"", u"", u"", u""});
    EXPECT_EQ(props(w, 3), 0);
    EXPECT_EQ(attr_part_double_present(&m, PART_WEIGHT_SPEC), 0);
    EXPECT_EQ(attr_part_fcoat_extra_length_get(&m, 2), 2.7);
    EXPECT_EQ(attr_part_double_present(&m, PART_FCOAT_EXTRA), 1);
    EXPECT_EQ(attr_part_flat_data_get(&m, 1), 1);  // all 0: absent
    EXPECT_EQ(attr_part_core_hatch_get(&m, 2), 5);
    EXPECT_EQ(attr_part_layer_get(&m, 1), 3);
    EXPECT_EQ(attr_part_pid_get(&m, 3), 13);
    EXPECT_EQ(attr_part_int_present(&m, PART_OWNER_PART_ID), 1);
    EXPECT_EQ(attr_part_smoothness_angle_get(&m, 3), 30.0);
    EXPECT_EQ(attr_part_cam_depth_get(&m, 2), 18.5);  // the file's halves: CAM depth, sheet thickness
    EXPECT_EQ(attr_part_props_sheet_thickness_at(&m.part_props, 3), 19.0);
    EXPECT_EQ(s(attr_part_core_material_get(&m, 2)), u"MDF");
    EXPECT_EQ(s(attr_part_text_get(&m, PART_CAM_PATH2, 1)), u"p2a");
    // The paths and the CAM status are created together, so that a copy, which looks
    // for the first path, takes the second along.
    EXPECT_EQ(attr_part_text_present(&m, PART_CAM_PATH1), 1);
    EXPECT_EQ(attr_part_int_present(&m, PART_CAM_STATUS), 1);
}

TEST_F(Parts, ReadersSurviveFailingAllocations)
{
    ProjWriter w;
    w.text_pair("MAKATTR_UNI_LEN", "MAKATTR_UNI_TXT", {u"A", u"B"});
    w.text_pair("ART_NR_UNI_LEN", "ART_NR_UNI_TXT", {u"1", u""});
    w.doubles("PARTATTR_GAMMA", {0.5, 0.0});
    w.text_pair("KERNMAT_UNI_LEN", "KERNMAT_UNI_TXT", {u"", u"MDF"});
    w.text_pair("MAT_PFAD_UNI_LEN", "MAT_PFAD_UNI_TXT", {u"lib\\Oak", u""});
    // Opened once, outside the loop, so all runs read the same stream and only the model is new
    // each time.
    PwOpened f(w, PwOrder::Little);
    const long runs = fail_each_allocation([&](long, const FailAlloc& failing) {
        auto model = std::make_unique<ProjectModel>();
        ProjectModel* pm = model.get();
        {
            // The inner block limits this object's life: it switches failures off while the parts
            // are appended, and they apply again when the readers start.
            FailAlloc none(0);  // the parts themselves are built without failures
            for (int k = 0; k < 2; ++k) ASSERT_GT(model_part_append(pm, 1, 0, 1, 0), 0);
        }
        // The two readers report differently: a text column that finds no memory is dropped and
        // the call still returns 0, while the property reader may also answer -8001.
        const int texts_rc = attr_read_part_texts(f.stream, pm, 2, true, 40, f.r());
        const int props_rc = attr_read_part_properties(f.stream, pm, 2, true, 1, f.r());
        EXPECT_EQ(texts_rc, 0) << "a text column that cannot be made is left out";
        // The values can be checked only in a run without a failure, as otherwise any column may
        // be missing.
        if (failing.failures() > 0) {
            EXPECT_TRUE(props_rc == 0 || props_rc == -8001) << props_rc;
        } else {
            EXPECT_EQ(props_rc, 0);
            EXPECT_EQ(s(attr_part_name_get(pm, 2).text), u"B");
            EXPECT_EQ(s(attr_part_article_no_get(pm, 1)), u"1");
            EXPECT_EQ(attr_part_weight_spec_get(pm, 1), 0.5);
            EXPECT_EQ(s(attr_part_core_material_get(pm, 2)), u"MDF");
            EXPECT_NE(attr_part_material_id_get(pm, 1), 0);
            EXPECT_EQ(attr_part_material_id_get(pm, 2), 0);
        }
        // Runs after failed reads as well, so a partly filled model also has to be in a state that
        // can be freed.
        model_free_all(pm);
    });
    // Guards against an empty test: if no allocation were caught, the body would run once without
    // a failure and prove nothing.
    EXPECT_GT(runs, 1) << "the reads allocate, so failures were injected";
}

TEST_F(Parts, MaterialNamesShareOneMaterial)
{
    parts(2);
    ProjWriter w;
    // The two paths differ only in upper and lower case and have to end up as one material.
    w.text_pair("MAT_PFAD_UNI_LEN", "MAT_PFAD_UNI_TXT", {u"lib\\Oak", u"LIB\\OAK"});
    EXPECT_EQ(props(w, 2), 0);
    EXPECT_EQ(mat_count(&m), 1);
    // Checked first because two missing materials would both have id 0 and pass the comparison
    // below.
    EXPECT_NE(attr_part_material_id_get(&m, 1), 0);
    EXPECT_EQ(attr_part_material_id_get(&m, 1), attr_part_material_id_get(&m, 2));
}

TEST_F(Parts, DefinitionsFromTheFile)
{
    ProjWriter w;
    w.int32s("ADEF_OWN_PID", {7, 9});
    w.text_pair("ADEF_ID_STR_LEN", "ADEF_ID_STR_TXT", {u"ext7", u"ext9"});
    // Attribute 3 holds the name that the name getter returns. The second definition also carries
    // a number under the key -7, which shows that other attributes reach the store too.
    w.attr_family("ADEF_", {{pw_attr_string(3, u"Seven")}, {pw_attr_string(3, u"Nine"), pw_attr_double(-7, 1.5)}});
    PwOpened f(w, PwOrder::Big);
    ASSERT_EQ(attr_defs_read(f.stream, &m, f.r()), 0);
    ASSERT_EQ(attr_def_count(&m), 2);
    // Own ids are looked up to positions counted from 1, so 9, the second entry, gives 2.
    EXPECT_EQ(attr_def_index_of_own_id(&m, 9), 2);
    EXPECT_EQ(s(attr_def_external_id_get(&m, 1)), u"ext7");
    EXPECT_EQ(s(attr_def_name_get(&m, 2)), u"Nine");
    double x = 0;
    // The return value is only the status; the number itself comes back through `x`.
    EXPECT_EQ(attrstore_get_double(attr_defs_store(&m), 2, -7, &x), 0);
    EXPECT_EQ(x, 1.5);

    // Without definitions nothing is stored; under failing allocations the reader fails
    // cleanly.
    auto empty = std::make_unique<ProjectModel>();
    ProjWriter none;
    PwOpened g(none, PwOrder::Little);
    EXPECT_EQ(attr_defs_read(g.stream, empty.get(), g.r()), 0);
    EXPECT_EQ(attr_def_count(empty.get()), 0);
    PwOpened h(w, PwOrder::Little);
    // Inside the lambda `f` is the failure injector and hides the opened file of the same name, so
    // the reads go through `h`, a little-endian copy of the same blocks.
    const long runs = fail_each_allocation([&](long, const FailAlloc& f) {
        auto failing = std::make_unique<ProjectModel>();
        ProjectModel* pm = failing.get();
        const int rc = attr_defs_read(h.stream, pm, h.r());
        if (f.failures() > 0) {
            EXPECT_TRUE(rc == 0 || rc == -8001) << rc;
        } else {
            EXPECT_EQ(rc, 0);
            ASSERT_EQ(attr_def_count(pm), 2);
            EXPECT_EQ(s(attr_def_external_id_get(pm, 1)), u"ext7");
            EXPECT_EQ(s(attr_def_name_get(pm, 2)), u"Nine");
        }
        model_free_all(pm);
    });
    EXPECT_GT(runs, 1) << "the read allocates, so failures were injected";
}

}  // namespace
