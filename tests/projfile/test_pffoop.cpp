// Fitting and drilling-pattern objects from a project file.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/listpair.h"
#include "model/foop.h"
#include "model/model.h"
#include "projfile/pffoop.h"
#include "support/projwriter.h"

namespace {

// Feeds projfile_read_foops small projects that hold little more than the fitting blocks and
// checks the objects it builds in an empty model. A common writer lays out the columns with values
// that tell their run and object, and each test then adds, replaces or removes blocks before
// opening the file. Covered are the columns and reference lists, the split of older type codes,
// the refusal of damaged blocks and the absence of optional ones.
struct FoopModel {
    ProjectModel* m = nullptr;
    FoopModel() { model_create(&m, 0); }
    ~FoopModel() { model_release(m); }
    operator ProjectModel*() const { return m; }
};

// Three objects; the int runs hold run * 100 + object except the class run.
ProjWriter three_objects(std::vector<int32_t> classes)
{
    ProjWriter w;
    const int n = int(classes.size());
    w.int32s("FOOP_DATEN_ANZ", {n, 0});
    std::vector<int32_t> ints;
    // The block is stored run by run, not object by object: with three objects, run 28 of object 1
    // is entry 28 * 3 + 0 = 84 and holds 2801. A value found in a wrong field thus names the run
    // and object it came from.
    for (int run = 0; run < 36; ++run)
        for (int i = 1; i <= n; ++i) ints.push_back(run == 0 ? classes[size_t(i - 1)] : run * 100 + i);
    w.int32s("FOOP_DATEN_INT", ints);
    std::vector<double> dbls;
    // Four runs of doubles in the same order: with three objects, the second run of object 1 is k
    // = 3, which gives 1.5.
    for (int k = 0; k < 4 * n; ++k) dbls.push_back(0.5 * k);
    w.doubles("FOOP_DATEN_DOUB", dbls);
    std::vector<int32_t> pens(size_t(11 * n), 130);
    w.int32s("STIFTFLEX_FOOPS", pens);
    w.int32s("FOOP_DATEN_INT_3", std::vector<int32_t>(size_t(n), 77));
    std::vector<std::u16string> types;
    // The last character is a digit up to object 9 only. The test with more objects does not look
    // at the names.
    for (int i = 1; i <= n; ++i) types.push_back(u"Hinge " + std::u16string(1, char16_t(u'0' + i)));
    w.text_pair("FOOP_TYPE_N_UNI_LEN", "FOOP_TYPE_N_UNI_TXT", types);
    return w;
}

// The kind stored beside a reference's id: the id is in first[k], its kind in second[k]. Lists and
// references both count from 1.
int first_kind(FoopObject* o, int list, int k)
{
    return o->refs.items[list].second[k];
}

}  // namespace

TEST(PfFoop, ColumnsTextsAndReferences)
{
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        FoopModel m;
        ProjWriter w = three_objects({5, 0, 24});
        // Object 1: two lists (1 and 2 refs), object 2: none, object 3: one list of 1.
        w.int32s("FOOP_REF_TO_PIDS", {7, 2, 1, 2, 0, 1, 1, 99});
        // The ids are dealt out in the order of that walk: 10 to the first list, 11 and 12 to the
        // second, 13 to the list of object 3.
        w.int32s("FOOP_RES_PIDS", {10, 11, 12, 13});
        PwOpened f(w, order);
        ASSERT_EQ(projfile_read_foops(f.stream, m, f.r()), 0);
        // The classless object is gone; class 24 of an older file becomes 7 with sub-type 24.
        ASSERT_EQ(foop_count(m), 2);
        FoopObject* a = foop_get(m, 1);
        // Object 3 of the file moves up to index 2 when the classless one goes, but keeps its own
        // column values, so its numbers still end in 3.
        FoopObject* b = foop_get(m, 2);
        EXPECT_EQ(a->class_, 5);
        EXPECT_EQ(foop_class(a), 5);
        EXPECT_EQ(b->class_, 7);
        EXPECT_EQ(b->sub_type, 24);
        EXPECT_EQ(foop_part_id_of(a, 0), 2801);
        EXPECT_EQ(foop_part_id_of(a, 1), 2901);
        // The third part id comes from the separate FOOP_DATEN_INT_3 block, not from a run of the
        // main one.
        EXPECT_EQ(foop_part_id_of(a, 2), 77);
        EXPECT_EQ(foop_main_part_of(b), 3003);
        EXPECT_EQ(foop_side_code_get(b), 3103);
        EXPECT_EQ(a->int_s, 3201);
        EXPECT_EQ(a->dbl_values[1], 1.5);  // run 2 of object 1
        EXPECT_EQ(std::u16string(foop_type_name(b)), u"Hinge 3");
        EXPECT_EQ(a->int_values[52], 2);  // pen 130 folded into 1..128
        EXPECT_EQ(a->note, nullptr);
        // No kinds block: every reference is a part.
        ASSERT_EQ(a->refs.count, 2);
        EXPECT_EQ(a->refs.items[1].count, 1);
        EXPECT_EQ(a->refs.items[2].count, 2);
        EXPECT_EQ(a->refs.items[2].first[2], 12);
        EXPECT_EQ(first_kind(a, 2, 2), 4);
        ASSERT_EQ(b->refs.count, 1);
        EXPECT_EQ(b->refs.items[1].first[1], 13);
    }
}

// An older file stores one type code: it becomes the sub-type, and the class is the
// family the code belongs to, or the code itself.
TEST(PfFoop, LegacyTypeCodesSplitIntoClassAndSubType)
{
    struct Case {
        int code, klass;
    } cases[] = {{21, 6}, {23, 6}, {29, 6}, {32, 6}, {24, 7}, {25, 7}, {26, 3}, {28, 3},
                 {37, 3}, {40, 3}, {35, 8}, {36, 8}, {33, 33}, {20, 20}, {41, 41}};
    std::vector<int32_t> codes;
    for (const Case& c : cases) codes.push_back(c.code);
    FoopModel m;
    ProjWriter w = three_objects(codes);
    PwOpened f(w, PwOrder::Little);
    ASSERT_EQ(projfile_read_foops(f.stream, m, f.r()), 0);
    // None of the codes is 0, so no object is dropped and object i still belongs to cases[i - 1].
    ASSERT_EQ(foop_count(m), int(std::size(cases)));
    for (int i = 1; i <= foop_count(m); ++i) {
        EXPECT_EQ(foop_get(m, i)->class_, cases[i - 1].klass) << cases[i - 1].code;
        EXPECT_EQ(foop_get(m, i)->sub_type, cases[i - 1].code);
        // foop_class gives back the stored code, not the family: code 21 has class_ 6 but answers
        // 21.
        EXPECT_EQ(foop_class(foop_get(m, i)), cases[i - 1].code);
    }
}

TEST(PfFoop, TypeModeKeepsClassesAndKindsAreRead)
{
    FoopModel m;
    ProjWriter w = three_objects({24, 6});
    // With this block and the sub-type block present, the class column is taken as it stands: 24
    // stays 24, where the older form above turns it into 7. The sub-type comes from its own block,
    // so object 2 has 6 in the class column and foop_class answers 31.
    w.int32s("BOHRBILD_VERSION", {1, 0});
    w.int32s("BOHRBILD_UNTERTYP", {0, 31});
    w.int32s("FOOP_REF_TO_PIDS", {4, 1, 1, 0, 0});
    w.int32s("FOOP_RES_PIDS", {40});
    // One kind for each id in FOOP_RES_PIDS; it replaces the 4 that a reference gets when this
    // block is absent.
    w.int32s("FOOP_RES_TYPES", {17});
    PwOpened f(w, PwOrder::Little);
    ASSERT_EQ(projfile_read_foops(f.stream, m, f.r()), 0);
    ASSERT_EQ(foop_count(m), 2);
    EXPECT_EQ(foop_get(m, 1)->class_, 24);
    EXPECT_EQ(foop_class(foop_get(m, 2)), 31);
    EXPECT_EQ(first_kind(foop_get(m, 1), 1, 1), 17);
    EXPECT_EQ(foop_get(m, 2)->refs.count, 0);
}

// Each damage leaves the model without objects and answers -1.
TEST(PfFoop, DamageTakesNothing)
{
    // Each case changes a sound project of two objects. Such a project needs 4 * 2 = 8 doubles, so
    // two are too short; a list that claims 9 references fails when only one id is stored.
    struct Case {
        const char* what;
        void (*damage)(ProjWriter&);
    } cases[] = {
        {"no count", [](ProjWriter& w) { w.remove("FOOP_DATEN_ANZ"); }},
        {"negative count", [](ProjWriter& w) { w.remove("FOOP_DATEN_ANZ"), w.int32s("FOOP_DATEN_ANZ", {-3, 0}); }},
        {"huge count", [](ProjWriter& w) { w.remove("FOOP_DATEN_ANZ"), w.int32s("FOOP_DATEN_ANZ", {0x7fffffff, 0}); }},
        {"short doubles", [](ProjWriter& w) { w.remove("FOOP_DATEN_DOUB"), w.doubles("FOOP_DATEN_DOUB", {1, 2}); }},
        {"second run short", [](ProjWriter& w) { w.int32s("FOOP_DATEN_INT_1", {1, 2, 3}); }},
        {"walk past T", [](ProjWriter& w) { w.int32s("FOOP_REF_TO_PIDS", {2, 1, 5}), w.int32s("FOOP_RES_PIDS", {1}); }},
        {"negative length", [](ProjWriter& w) { w.int32s("FOOP_REF_TO_PIDS", {3, 1, -4, 0}); }},
        {"T beyond block", [](ProjWriter& w) { w.int32s("FOOP_REF_TO_PIDS", {1000, 0, 0}); }},
        {"ids short", [](ProjWriter& w) { w.int32s("FOOP_REF_TO_PIDS", {3, 1, 9, 0}), w.int32s("FOOP_RES_PIDS", {1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FoopModel m;
        ProjWriter w = three_objects({5, 6});
        c.damage(w);
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(projfile_read_foops(f.stream, m, f.r()), -1);
        // No objects may stay even where the columns are whole and only the reference blocks are
        // damaged.
        EXPECT_EQ(foop_count(m), 0);
    }
}

TEST(PfFoop, MissingOptionalBlocksLeaveFieldsEmpty)
{
    FoopModel m;
    ProjWriter w = three_objects({5});
    w.remove("STIFTFLEX_FOOPS");
    w.remove("FOOP_TYPE_N_UNI_LEN");
    w.remove("FOOP_TYPE_N_UNI_TXT");
    // The note is stored as a narrow text in a field of 128 and arrives as a UTF-16 string.
    // Without this block the note pointer stays null, as the first test checks.
    w.ansi_fields("FOOP_DATEN_TCHAR1", {"Note"}, 128);
    PwOpened f(w, PwOrder::Little);
    ASSERT_EQ(projfile_read_foops(f.stream, m, f.r()), 0);
    FoopObject* a = foop_get(m, 1);
    EXPECT_EQ(a->int_values[52], 0);
    EXPECT_EQ(a->type_name[0], 0);
    ASSERT_NE(a->note, nullptr);
    EXPECT_EQ(std::u16string(a->note), u"Note");
}
