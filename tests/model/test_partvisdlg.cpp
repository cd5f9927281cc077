/*
 * Checks the confirmed reset of CAM paths, the material file title shown for a part, and the
 * captions in the attribute registry. Dialogs are answered by a function the fixture installs, so
 * no test waits for a user.
 */
#include "model/partvis.h"

#include "appearance/mat.h"
#include "attributes/attraccess.h"
#include "attributes/attrcb.h"
#include "attributes/attrreg.h"
#include "attributes/partprops.h"
#include "core/str.h"
#include "attributes/variant.h"
#include "groupfix.h"
#include "model/dlgmsg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The answer given to yes/no questions: the tests use 1 for yes and 7 for no. Other kinds of
// dialog get 1.
int answer = 7;
int answer_question(int kind, int, const char16_t*, int) { return kind == DLG_KIND_YES_NO ? answer : 1; }

struct PartVisDialogs : GroupFix {
    void SetUp() override
    {
        parts(1);
        dlg_messages_clear();
        dlg_message_answer_set(answer_question);
    }
    // Takes the answer function out again, so that later tests do not get its replies.
    ~PartVisDialogs() override { dlg_message_answer_set(nullptr); }
};

}  // namespace

TEST_F(PartVisDialogs, CamPathResetAsksAndResetsOnlyOnYes)
{
    ASSERT_EQ(attr_part_cam_path_set(&m, 1, u"C:\\cam\\p1.nc", 1, 0), 0);
    answer = 7;
    partvis_confirm_reset(&m);
    // SetUp cleared the messages, so the one counted is the question just asked.
    ASSERT_EQ(dlg_message_count(), 1);
    EXPECT_EQ(std::u16string(dlg_message_at(0)->text), u"Reset CAM paths in parts lists?");
    EXPECT_EQ(std::u16string(attr_part_text_get(&m, PART_CAM_PATH1, 1)), u"C:\\cam\\p1.nc");
    answer = 1;
    partvis_confirm_reset(&m);
    EXPECT_EQ(std::u16string(attr_part_text_get(&m, PART_CAM_PATH1, 1)), u"");
}

TEST_F(PartVisDialogs, MaterialAttributeShowsTheFileTitle)
{
    EXPECT_EQ(std::u16string(model_part_file_title(&m, 1)), u"");  // no material
    int mat = 0;
    ASSERT_GE(mat_add(&m, &mat, 1), 0);
    ASSERT_GE(mat_name_set(&m, mat, u"D:\\Materials\\Wood\\Oak natural.mat"), 0);
    attr_part_material_id_set(&m, 1, mat_id_get(&m, mat));
    EXPECT_EQ(std::u16string(model_part_file_title(&m, 1)), u"Oak natural.mat");
    ASSERT_GE(attr_registry_setup(), 0);
    Variant v{};
    const int rc = model_entity_attr_get(&m, 4, 1, 9, &v, 0);
    // Freed before the checks on rc and v, because a failed ASSERT would leave the test with the
    // registry still set up.
    attr_registry_free();
    ASSERT_GE(rc, 0);
    ASSERT_TRUE(v.flags & ATTR_VAR_TEXT);
    EXPECT_EQ(std::u16string(v.text), u"Oak natural.mat");
    mem_variant_free(&v, nullptr);
    EXPECT_EQ(std::u16string(model_part_file_title(&m, 9)), u"");  // a bad part
}

TEST(PartVisRegistry, RowsShowTheirCaptions)
{
    ASSERT_GE(attr_registry_setup(), 0);
    ASSERT_GT(attr_registry_count(), 0);
    // Every name is overwritten first, so a match with the caption can only come from
    // model_attr_registry_setup.
    for (int i = 1; i <= attr_registry_count(); ++i) attr_registry_name_set(i, u"x");
    model_attr_registry_setup();
    for (int i = 1; i <= attr_registry_count(); ++i)
        EXPECT_EQ(std::u16string(attr_registry_name_at(i)), std::u16string(attr_registry_caption(i))) << i;
    attr_registry_free();
}
