/*
 * Checks the header data of a project model: length unit, scale, header lines with captions and
 * flags, creation date, document name and history. Each test writes through a setter and reads
 * back through the getters, or directly from the header and options fields where the stored form
 * matters. The fixture supplies one zero-initialised model per test and frees it afterwards. Calls
 * that refuse their input are also checked for leaving the earlier value in place.
 */
#include "model/header.h"

#include "core/apputil.h"
#include "core/enc.h"
#include "model/model.h"
#include "platform/strtab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct HeaderTest : ::testing::Test {
    ProjectModel model{};
    ~HeaderTest() override { model_free_all(&model); }
};

// Getters may return null for a bad index, so null becomes a visible text and a comparison fails
// instead of crashing the test.
std::u16string s(const char16_t* t) { return t ? std::u16string(t) : std::u16string(u"<null>"); }

} // namespace

TEST_F(HeaderTest, EveryUnitHasItsMetresAndDecimals)
{
    // A name the model does not know, such as dm or yard, is stored as mm and takes the values of
    // mm; meters is the length of one unit, so ft gives 12 * 0.0254 = 0.3048.
    struct Case {
        const char16_t* name;
        const char16_t* stored;
        double meters;
        int imperial;
        // Compared with options.length_unit, which follows the chosen unit.
        int decimals;
    } cases[] = {
        {u"mm", u"mm", 0.001, 0, 2},    {u"cm", u"cm", 0.01, 0, 3},   {u"m", u"m", 1.0, 0, 5},
        {u"km", u"km", 1000.0, 0, 5},   {u"inch", u"inch", 0.0254, 1, 3}, {u"ft", u"ft", 12 * 0.0254, 1, 4},
        {u"dm", u"mm", 0.001, 0, 2},    {u"yard", u"mm", 0.001, 0, 2},  {u"MM", u"mm", 0.001, 0, 2},
    };
    for (const Case& c : cases) {
        // Clears the default left by the previous case, so that no case depends on the order of
        // the table.
        model.options.default_unit_name[0] = 0;
        model_unit_set(&model, c.name);
        EXPECT_EQ(s(model_unit_name(&model)), c.stored) << enc_utf8_from_wide(c.name);
        EXPECT_DOUBLE_EQ(model_unit_meters(&model), c.meters) << enc_utf8_from_wide(c.name);
        EXPECT_EQ(model_unit_is_imperial(&model), c.imperial) << enc_utf8_from_wide(c.name);
        EXPECT_EQ(model.options.length_unit, c.decimals) << enc_utf8_from_wide(c.name);
    }
    model_unit_set(&model, u"dm");
    // The default takes the name actually stored, not the unknown one that was asked for.
    EXPECT_EQ(s(model.options.default_unit_name), u"mm");
}

TEST_F(HeaderTest, ScaleAboveTheToleranceOnly)
{
    ASSERT_EQ(model_scale_set(&model, 20.0), 0);
    EXPECT_EQ(model_scale_set(&model, 0.0), -1);
    EXPECT_EQ(model_scale_set(&model, -5.0), -1);
    // This is 2^-21, about 4.8e-7. A scale equal to it is still refused, so the limit is
    // exclusive.
    EXPECT_EQ(model_scale_set(&model, 1.0 / 2097152.0), -1);
    // Comparisons with NaN are false, so the setter has to accept only what is greater than the
    // tolerance; rejecting what is less or equal would let NaN in.
    EXPECT_EQ(model_scale_set(&model, std::nan("")), -1);
    // The four refused calls left the first scale untouched.
    EXPECT_EQ(model_scale(&model), 20.0);
}

TEST_F(HeaderTest, LinesAndCaptionsAreCutAndBadIndexesRefused)
{
    std::u16string seventy(70, u'a');
    // Text that is too long is cut without an error: the result is 0 although 7 of the 70
    // characters are lost. Captions are shorter, 31 characters against 63 for values.
    EXPECT_EQ(model_header_field_value_set(&model, 0, seventy.c_str()), 0);
    EXPECT_EQ(s(model_header_field_value(&model, 0)), std::u16string(63, u'a'));
    EXPECT_EQ(model_header_field_caption_set(&model, 11, seventy.c_str()), 0);
    EXPECT_EQ(s(model_header_field_caption(&model, 11)), std::u16string(31, u'a'));
    // A null text is accepted and reads back as an empty line, not as null.
    model_header_field_value_set(&model, 1, nullptr);
    EXPECT_EQ(s(model_header_field_value(&model, 1)), u"");

    EXPECT_EQ(model_header_field_count(), 12);
    // Valid indexes run from 0 to 11, so 12 is the first one past the end. Getters answer null and
    // setters -1.
    for (int bad : {-1, 12, 1000}) {
        EXPECT_EQ(model_header_field_value(&model, bad), nullptr);
        EXPECT_EQ(model_header_field_caption(&model, bad), nullptr);
        EXPECT_EQ(model_header_rec_field(&model.header, bad), nullptr);
        EXPECT_EQ(model_header_rec_value_set(&model.header, bad, u"x"), -1);
        EXPECT_EQ(model_header_field_flag_set(&model.header, bad, 1), -1);
    }
    EXPECT_EQ(model_header_field_flag_set(&model.header, 4, 7), 0);
    EXPECT_EQ(model_header_rec_field(&model.header, 4)->flag, 7);
}

TEST_F(HeaderTest, CreationDatePlaceholderFollowsTheUiLanguage)
{
    const std::u16string not_available = strtab_load(13012);
    // The stored placeholder may be English or German, depending on where the file was written;
    // both read back as the text of the current language.
    for (const char16_t* date : {u"Not available", u"Nicht verfuegbar"}) {
        model_create_date_set(&model, date);
        EXPECT_EQ(s(model_create_date_text(&model)), not_available);
        // Set again so that the second getter also starts from the raw placeholder, whatever the
        // first one did to the stored text.
        model_create_date_set(&model, date);
        EXPECT_EQ(s(model_history_text3(&model.header)), not_available);
    }
    model_create_date_set(&model, u"not available");  // case-sensitive
    EXPECT_EQ(s(model_create_date_text(&model)), u"not available");
}

TEST_F(HeaderTest, NamingKeepsEveryPathAndDropsTheExtensionFromTheTitle)
{
    // Without a given title the file name supplies it, after the last slash or backslash. Only a
    // dot in the file name counts: the one in the folder a.b does not cut the title plan. A given
    // title loses its extension too.
    struct Case {
        const char16_t* path;
        const char16_t* title;
        const char16_t* want_title;
    } cases[] = {
        {u"/home/u/Shelf_2.omo", nullptr, u"Shelf_2"},
        {u"C:\\plans\\undo_3.omo", nullptr, u"undo_3"},
        {u"/home/u/system_kitchen.omo", nullptr, u"system_kitchen"},
        {u"/home/u/a.b/plan", nullptr, u"plan"},
        {u"/x/y.omo", u"Given.omox", u"Given"},
    };
    for (const Case& c : cases) {
        model_doc_name_set(&model, c.path, c.title);
        EXPECT_EQ(s(model_doc_title(&model)), c.want_title);
        EXPECT_EQ(s(model_doc_path(&model)), c.path);
    }
    // A null path changes only the title; the path of the last case stays.
    model_doc_name_set(&model, nullptr, u"t.omo");
    EXPECT_EQ(s(model_doc_path(&model)), u"/x/y.omo");
}

TEST_F(HeaderTest, CopyOutAndFolderRefuseSmallBuffers)
{
    model_doc_name_set(&model, u"/home/u/plans/Kitchen.omo", nullptr);
    char16_t out[64];
    EXPECT_EQ(model_doc_folder(&model, out, 64), 0);
    EXPECT_EQ(s(out), u"/home/u/plans");
    // The path has 25 characters and needs 26 with its terminator; the title Kitchen has 7 and
    // needs 8. A buffer one short is refused rather than given a cut text.
    EXPECT_EQ(model_doc_path_copy(&model, out, 25), -1);
    EXPECT_EQ(model_doc_path_copy(&model, out, 26), 0);
    EXPECT_EQ(model_doc_title_copy(&model, out, 7), -1);
    EXPECT_EQ(model_doc_title_copy(&model, out, 8), 0);
    EXPECT_EQ(s(out), u"Kitchen");
}

TEST_F(HeaderTest, InfoFillAddsOneHistoryEntryUnlessPrivate)
{
    model_header_info_fill(&model, 1);
    ASSERT_EQ(model.header.history.count, 1);
    // History entries are numbered from 1, so the first one is items[1].
    const TextRecord& entry = model.header.history.items[1];
    EXPECT_EQ(entry.value, 26.0);
    EXPECT_EQ(s(entry.texts[0]), s(str_build_info()));
    EXPECT_EQ(s(entry.texts[2]), s(str_user_name()));
    // The date depends on when the test runs, so only its length is compared.
    EXPECT_EQ(std::u16string(model.header.create_date).size(), 24u);

    model.options.private_mode = 1;
    model_create_date_set(&model, u"kept");
    model_header_info_fill(&model, 0);
    // Still the one entry from the first call: in private mode neither the history nor the
    // creation date is touched.
    EXPECT_EQ(model.header.history.count, 1);
    EXPECT_EQ(s(model.header.create_date), u"kept");
}

TEST_F(HeaderTest, HeaderCopyTakesUnitScaleLinesAndCaptions)
{
    ProjectModel other{};
    model_unit_set(&other, u"ft");
    model_scale_set(&other, 50.0);
    model_header_field_value_set(&other, 2, u"Line");
    model_header_field_flag_set(&other.header, 2, 3);
    model_header_field_caption_set(&other, 2, u"Caption");
    // The destination comes first, the source second.
    model_header_copy(&model, &other);
    EXPECT_EQ(s(model_unit_name(&model)), u"ft");
    EXPECT_EQ(model_scale(&model), 50.0);
    EXPECT_EQ(s(model_header_field_value(&model, 2)), u"Line");
    EXPECT_EQ(model_header_rec_field(&model.header, 2)->flag, 3);
    EXPECT_EQ(s(model_header_field_caption(&model, 2)), u"Caption");
    // The fixture frees only its own model, so this local one has to be freed here.
    model_free_all(&other);
}
