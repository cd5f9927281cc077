// Material libraries (".ommat"): sections, previews, symbols, hatchings, damaged and
// foreign documents, and the fuzz seeds and crashers of the reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "model/options.h"
#include "appearance/hatchdef.h"
#include "appearance/hatchpat.h"
#include "appearance/mat.h"
#include "appearance/matxml.h"
#include "apptest.h"
#include "attributes/attrdefs.h"
#include "attributes/attrreg.h"
#include "attributes/attrstore.h"
#include "attributes/xmlread.h"
#include "matxmlfiles.h"
#include "model/fileref.h"
#include "model/header.h"

namespace {

// Reads a document from memory into the model and returns the reader's result. The size goes along
// as a bound: an entry that claims more vertices than the document has bytes is not believed. The
// reader is freed here on failure as well.
int read_doc(ProjectModel* model, const std::string& xml)
{
    NormalizedXmlReader* r = nullptr;
    EXPECT_EQ(xml_reader_open_memory(&r, xml.data(), xml.size()), XML_S_OK);
    const int rc = mat_xml_read(model, r, int64_t(xml.size()));
    xml_reader_free(r);
    return rc;
}

// Building a string from a null pointer is undefined, so null becomes an empty string before a
// comparison.
std::u16string text(const char16_t* s) { return s ? s : u""; }

std::string symbols(const std::string& body) { return ommat_doc("<symbols>" + body + "</symbols>"); }

}  // namespace

// Attribute XML names its values by the keys of the attribute registry.
class MatXml : public ::testing::Test {
protected:
    // The registry is shared state, so it is set up before each test and freed after it. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(attr_registry_setup(), 0); }
    void TearDown() override { attr_registry_free(); }
};

TEST_F(MatXml, ReadsEverySectionOfALibrary)
{
    AppModel m;
    // Set before reading, because the reader builds on it: material names get this path in front,
    // and the texture's relative path is completed with its folder, /libs.
    model_doc_path_set(m, u"/libs/wood.ommat");
    ASSERT_EQ(read_doc(m, ommat_sample()), 0);
    EXPECT_EQ(text(model_unit_name(m)), u"cm");

    ASSERT_EQ(attr_def_count(m), 1);
    EXPECT_EQ(attr_def_id_get(m, 1), 4);
    EXPECT_EQ(text(attr_def_external_id_get(m, 1)), u"extA");

    ASSERT_EQ(mat_count(m), 1);
    EXPECT_EQ(mat_id_get(m, 1), 7);
    EXPECT_EQ(text(mat_name_get(m, 1)), u"/libs/wood.ommat\\Oak light");
    EXPECT_EQ(mat_hidden_get(m, 1), 1);
    int64_t v = 0;
    EXPECT_EQ(mat_attr_get_int(m, 1, 900001, &v), 0);
    EXPECT_EQ(v, 17);
    // The JPEG preview is passed over; the PNG text, split over text and CDATA, is one image.
    ASSERT_EQ(mat_preview_count(m, 1), 1);
    EXPECT_EQ(mat_preview_size_get(m, 1, 0), 32);
    int bytes = 0;
    const uint8_t* png = mat_preview_data(m, 1, 0, &bytes);
    ASSERT_EQ(bytes, 9);  // twelve digits, nine bytes
    // These are bytes of the PNG signature. Byte 7 comes from the last four of the twelve digits,
    // so it shows that decoding went on to the end of the text.
    EXPECT_EQ(png[0], 0x89);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[7], 0x0A);

    ASSERT_EQ(fileref_count(m), 1);
    EXPECT_EQ(fileref_id_from_index(m, 1), 3);
    const std::u16string url = text(fileref_url_get(m, 1));
    // A part of the address is looked for, so the test does not fix what stands before the path.
    EXPECT_NE(url.find(u"/libs/tex/oak.jpg"), std::u16string::npos) << std::string(url.begin(), url.end());

    ASSERT_EQ(hatch_pattern_count(m), 1);
    EXPECT_EQ(hatch_pattern_id_get(m, 1), 5);
    EXPECT_EQ(text(hatch_pattern_source_get(m, 1)), u"sym/tile.dxf");
    EXPECT_EQ(hatch_pattern_width_get(m, 1), 2.0);
    EXPECT_EQ(hatch_pattern_height_get(m, 1), 3.0);
    ASSERT_EQ(hatch_pattern_line_count_get(m, 1), 2);
    // Lines and vertices both count from 1: the second line runs from vertex 2 to vertex 3.
    EXPECT_EQ(hatch_pattern_line_start_get(m, 1, 2), 2);
    EXPECT_EQ(hatch_pattern_line_end_get(m, 1, 2), 3);
    EXPECT_EQ(hatch_pattern_line_pen_get(m, 1, 2), 5);
    EXPECT_EQ(hatch_pattern_line_type_get(m, 1, 1), 1);
    EXPECT_EQ(hatch_pattern_line_type_get(m, 1, 2), 2);

    ASSERT_EQ(hatch_def_count(m), 1);
    EXPECT_EQ(hatch_def_id_get(m, 1), 12);
    EXPECT_EQ(hatch_def_type_get(m, 1), 6);
    EXPECT_EQ(hatch_def_size_get(m, 1), 2.5);
    EXPECT_EQ(hatch_def_angle_get(m, 1), 30.0);
    EXPECT_EQ(hatch_def_orientation_flag_get(m, 1), 1);
    EXPECT_EQ(hatch_def_pen_get(m, 1), 7);
    EXPECT_EQ(hatch_def_linetype_get(m, 1), 1);
    // The hatching stores the id of its pattern, 5, and the position is looked up from it, here 1.
    // The two numbers differ so that mixing them up is noticed.
    EXPECT_EQ(hatch_def_pattern_id_get(m, 1), 5);
    EXPECT_EQ(hatch_def_pattern_index(m, 1), 1);
}

TEST_F(MatXml, LengthUnitOnlyFromItsFiveNames)
{
    // An unknown unit is no error: the document reads with 0 and the model keeps inch. "MM" shows
    // that case counts, and the last name is too long for any real unit.
    for (const char* unit : {"dm", "km", "MM", "millimetres-and-more-than-thirty-one-units"}) {
        AppModel m;
        model_unit_set(m, u"inch");
        EXPECT_EQ(read_doc(m, ommat_doc(std::string("<header><unit-system><length>") + unit +
                                       "</length></unit-system></header>")),
                  0);
        EXPECT_EQ(text(model_unit_name(m)), u"inch") << unit;
    }
    AppModel m;
    // The name is split over plain text and CDATA, and the pieces "f" and "t" have to be joined
    // before they are compared with the known names.
    ASSERT_EQ(read_doc(m, ommat_doc("<header><unit-system><length>f<![CDATA[t]]></length></unit-system></header>")), 0);
    EXPECT_EQ(text(model_unit_name(m)), u"ft");
}

TEST_F(MatXml, ForeignOrDamagedDocumentsAddNothing)
{
    const std::string entry = "<materials><material id=\"1\"/></materials>";
    // Apart from the empty one, these documents start from an entry that is valid in itself, so a
    // count of 0 shows that the document around it was refused. The root is checked by both its
    // name and its namespace.
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"other root", "<library xmlns=\"" + std::string(kOmmatNs) + "\">" + entry + "</library>"},
        {"other namespace", ommat_doc(entry, "http://xml.example.org/attributes/1.0")},
        {"no namespace", "<ommat>" + entry + "</ommat>"},
        {"a DOCTYPE", "<!DOCTYPE ommat [<!ENTITY e \"x\">]>" + ommat_doc(entry)},
        {"empty", ""},
        {"not closed", ommat_doc(entry).substr(0, 60)},
    };
    for (const auto& c : cases) {
        AppModel m;
        EXPECT_LT(read_doc(m, c.xml), 0) << c.what;
        EXPECT_EQ(mat_count(m), 0) << c.what;
    }
}

TEST_F(MatXml, AFailingEntryIsRemovedAndStopsTheReading)
{
    // The value type "q" is not known to the attribute reader, which makes the entry around it
    // fail with -8008.
    const std::string bad_attrs = ommat_attrs("<v id=\"5\" t=\"q\">1</v>");
    {
        AppModel m;
        // Material 1 was complete and stays, material 2 is taken out again, and material 3 is not
        // reached.
        EXPECT_EQ(read_doc(m, ommat_doc("<materials><material id=\"1\"/><material id=\"2\">" + bad_attrs +
                                        "</material><material id=\"3\"/></materials>")),
                  -8008);
        ASSERT_EQ(mat_count(m), 1);
        EXPECT_EQ(mat_id_get(m, 1), 1);
    }
    {
        AppModel m;
        // '*' is no base64 digit, so the image can't be decoded. The material had already been
        // added at that point and has to be removed again.
        EXPECT_EQ(read_doc(m, ommat_doc("<materials><material id=\"1\"><preview><image size=\"8\" type=\"image/png\">"
                                        "QU*J</image></preview></material></materials>")),
                  -8003);
        EXPECT_EQ(mat_count(m), 0);
    }
    {
        AppModel m;
        EXPECT_EQ(read_doc(m, ommat_doc("<assets><asset id=\"2\"/><asset id=\"3\">" + bad_attrs + "</asset></assets>")),
                  -8008);
        // Asset 2 stays and asset 3 is removed, by the same rule as for materials.
        EXPECT_EQ(fileref_count(m), 1);
    }
    {
        // Hatchings read before the failure stay, unfilled.
        AppModel m;
        EXPECT_EQ(read_doc(m, ommat_doc("<hatchings><hatching id=\"4\">" +
                                        ommat_attrs("<hatch-pattern t=\"i\">1</hatch-pattern>") +
                                        "</hatching><hatching id=\"5\">" + bad_attrs + "</hatching></hatchings>")),
                  -8008);
        ASSERT_EQ(hatch_def_count(m), 1);
        EXPECT_EQ(hatch_def_id_get(m, 1), 4);
        // Hatching 4 does have a pattern attribute, but its fields are filled in a later step than
        // the reading, and the failure at hatching 5 comes before that step.
        EXPECT_EQ(hatch_def_type_get(m, 1), 0);
    }
}

TEST_F(MatXml, EntriesWithoutTheirRequiredAttributesAreSkipped)
{
    AppModel m;
    // The first hatching has no id and contains the attribute type that fails elsewhere. The
    // result is still 0, so a skipped entry is passed over without reading its contents. The ids 0
    // and "x" count as missing too.
    ASSERT_EQ(read_doc(m, ommat_doc("<hatchings><hatching>" + ommat_attrs("<v id=\"5\" t=\"q\">1</v>") +
                                    "</hatching><hatching id=\"0\"/><hatching id=\"x\"/></hatchings>"
                                    "<symbols><symbol/><symbol id=\"2\"><coordinates>1 1</coordinates>"
                                    "<lines><vertices>1 1</vertices></lines></symbol></symbols>"
                                    "<materials><material><preview><image type=\"image/png\">QUJD</image>"
                                    "<image size=\"4\">QUJD</image></preview></material></materials>")),
              0);
    EXPECT_EQ(hatch_def_count(m), 0);
    // Symbol 2 has an id and is kept, but its coordinates and lines come without a count, so both
    // stay empty.
    ASSERT_EQ(hatch_pattern_count(m), 1);
    EXPECT_EQ(hatch_pattern_vertex_count_get(m, 1), 0);
    EXPECT_EQ(hatch_pattern_line_count_get(m, 1), 0);
    ASSERT_EQ(mat_count(m), 1);
    // A material needs no id, unlike a hatching or a symbol: it is kept with id 0. Its previews
    // each lack either the size or the type and are dropped.
    EXPECT_EQ(mat_id_get(m, 1), 0);
    EXPECT_EQ(text(mat_name_get(m, 1)), u"");
    EXPECT_EQ(mat_preview_count(m, 1), 0);
}

TEST_F(MatXml, SymbolTilesAndCounts)
{
    // Width and height are the largest x and y, but not below 0, so a symbol with negative
    // coordinates alone gets 0 by 0. Numbers are taken in pairs: "4 x nan 7" gives the vertices
    // (4, 0) and (0, 7), hence width 4 and height 7.
    const struct {
        const char* what;
        std::string symbol;
        int vertices;
        double width, height, last_x, last_y;
    } cases[] = {
        {"all negative", "<coordinates count=\"2\">-1 -2 -3 -0.5</coordinates>", 2, 0, 0, -3, -0.5},
        {"missing numbers read 0", "<coordinates count=\"2\">4 5</coordinates>", 2, 4, 5, 0, 0},
        {"unreadable numbers read 0", "<coordinates count=\"2\">4 x nan 7</coordinates>", 2, 4, 7, 0, 7},
        {"count below 1", "<coordinates count=\"-4\">4 5</coordinates>", 0, 0, 0, 0, 0},
        // More vertices than the document has bytes: skipped like a missing count.
        {"count beyond the document", "<coordinates count=\"2000000000\">4 5</coordinates>", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        AppModel m;
        ASSERT_EQ(read_doc(m, symbols("<symbol id=\"3\">" + c.symbol + "</symbol>")), 0) << c.what;
        ASSERT_EQ(hatch_pattern_count(m), 1) << c.what;
        EXPECT_EQ(hatch_pattern_vertex_count_get(m, 1), c.vertices) << c.what;
        EXPECT_EQ(hatch_pattern_width_get(m, 1), c.width) << c.what;
        EXPECT_EQ(hatch_pattern_height_get(m, 1), c.height) << c.what;
        // Where no vertices are expected this asks for vertex 0, which does not exist and reads as
        // 0.
        EXPECT_EQ(hatch_pattern_vertex_x_get(m, 1, c.vertices), c.last_x) << c.what;
        EXPECT_EQ(hatch_pattern_vertex_y_get(m, 1, c.vertices), c.last_y) << c.what;
    }
    AppModel m;
    // The line vertices come in pairs too: 1 2 is the first line and 2 7 the second. Two vertices
    // exist, so the end of the second line is stored as 0 and can't point past the list.
    ASSERT_EQ(read_doc(m, symbols("<symbol id=\"3\"><coordinates count=\"2\">0 0 1 1</coordinates>"
                                  "<lines count=\"2\"><vertices>1 2 2 7</vertices></lines></symbol>")),
              0);
    EXPECT_EQ(hatch_pattern_line_end_get(m, 1, 1), 2);
    EXPECT_EQ(hatch_pattern_line_end_get(m, 1, 2), 0);  // vertex 7 does not exist
}

TEST_F(MatXml, HatchingsFillOnlyTheDefinitionsTheyAdd)
{
    AppModel m;
    int index = 0;
    // A definition that is in the model before the reading. Its type 3 and size 1.5 have to be the
    // same afterwards.
    ASSERT_EQ(hatch_def_add(m, &index, 1), 0);
    hatch_def_type_set(m, index, 3);
    hatch_def_size_set(m, index, 1.5);
    // The fill size -4 is stored as 4, and of the two values for the image the later one, 8,
    // replaces 33.
    ASSERT_EQ(read_doc(m, ommat_doc("<hatchings><hatching id=\"9\">" +
                                    ommat_attrs("<hatch-fill t=\"i\">5</hatch-fill><fill-size t=\"d\">-4</fill-size>"
                                                "<units-ou t=\"i\">1</units-ou><fill-pen t=\"i\">3</fill-pen>"
                                                "<fill-image t=\"i\">33</fill-image><fill-image t=\"i\">8</fill-image>") +
                                    "</hatching></hatchings>")),
              0);
    ASSERT_EQ(hatch_def_count(m), 2);
    EXPECT_EQ(hatch_def_type_get(m, 1), 3);
    EXPECT_EQ(hatch_def_size_get(m, 1), 1.5);
    EXPECT_EQ(hatch_def_type_get(m, 2), 5);
    EXPECT_EQ(hatch_def_size_get(m, 2), 4.0);
    EXPECT_EQ(hatch_def_pen_get(m, 2), 3);
    EXPECT_EQ(hatch_def_image_get(m, 2), 8);
    EXPECT_EQ(hatch_def_get(m, 2)->units_flag, 1);
}

TEST_F(MatXml, OpensByPathAndReportsAMissingFileAsItsOwnFailure)
{
    AppModel m;
    EXPECT_EQ(mat_xml_open(m, u"/nonexistent/folder/lib.ommat"), XML_E_FILE_NOT_FOUND);
    // The library call passes this code on unchanged, whereas a missing legacy library gives
    // -8006.
    EXPECT_EQ(mat_library_read(m, u"/nonexistent/folder/lib.ommat"), XML_E_FILE_NOT_FOUND);

    // The process id in the name keeps test runs at the same time from writing to one file.
    const auto path = std::filesystem::temp_directory_path() / ("matxml-" + std::to_string(::getpid()) + ".ommat");
    {
        // The inner block closes the stream, so the text is on disk before the library is read.
        std::ofstream out(path, std::ios::binary);
        out << ommat_doc("<materials><material id=\"2\" name=\"Red\"/></materials>");
    }
    const std::string p = path.string();
    const std::u16string wide(p.begin(), p.end());
    EXPECT_EQ(mat_library_read(m, wide.c_str()), 0);
    // Opening by path sets the document path of the model itself, and the material name below
    // starts with it.
    EXPECT_EQ(text(model_doc_path(m)), wide);
    ASSERT_EQ(mat_count(m), 1);
    EXPECT_EQ(text(mat_name_get(m, 1)), wide + u"\\Red");
    std::filesystem::remove(path);
}

TEST_F(MatXml, FuzzSeedsTruncationsAndCrashersReadSafely)
{
    for (const std::string& seed : ommat_fuzz_seeds()) {
        // The step grows with the seed, so at most 64 cut lengths are tried, starting with the
        // empty input. A seed of 640 bytes has a step of 11 and gives 59 inputs.
        for (size_t n = 0; n <= seed.size(); n += 1 + seed.size() / 64)
            ommat_fuzz_one(reinterpret_cast<const uint8_t*>(seed.data()), n);
        std::string flipped = seed;
        // Flipping this bit changes the case of a letter and turns '<' into a control character.
        // The first 40 bytes stay as they are, and after them one byte in 37 is changed.
        for (size_t k = 40; k < flipped.size(); k += 37) flipped[k] = char(flipped[k] ^ 0x20);
        ommat_fuzz_one(reinterpret_cast<const uint8_t*>(flipped.data()), flipped.size());
    }
    const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "appearance" / "fuzz-crashers" / "matxml";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    // Counts the inputs read, so that an existing but empty folder fails the test instead of
    // passing without a check.
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(input.empty()) << entry.path();
        // No result is looked at: the inputs may be refused or accepted, and the test is that the
        // reader gets through them.
        ommat_fuzz_one(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no input in " << folder;
}
