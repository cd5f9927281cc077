// Layer preset and layer-set files in their text and INI forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "appearance/layer.h"
#include "appearance/layerfile.h"
#include "apptest.h"
#include "support/projwriter.h"

namespace {

// Widens byte by byte. The cast to unsigned char matters where char is signed: without it byte
// 0xE4 would become 0xFFE4 instead of 0x00E4.
std::u16string wide(const std::string& s)
{
    std::u16string w;
    for (char c : s) w += char16_t(static_cast<unsigned char>(c));
    return w;
}

// Writes prefix + ext for each given text (empty text: no file) and returns the prefix.
std::u16string files(const std::string& stem, const std::string& text_form, const std::string& ini_form,
                     const std::string& text_ext)
{
    const std::string prefix = pw_temp_dir() + "/" + stem;
    auto put = [&](const std::string& ext, const std::string& text) {
        // Stems are used again, as Preset::read does with "preset", so the file of an earlier call
        // is removed first. Otherwise an empty text would leave the old form in place and the
        // reader would find it.
        std::remove((prefix + ext).c_str());
        if (text.empty()) return;
        // Binary mode keeps the line ends exactly as the test spells them.
        FILE* f = std::fopen((prefix + ext).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    put(text_ext, text_form);
    put(".txt", ini_form);
    return wide(prefix);
}

struct Preset : AppModel {
    Preset() { layer_defaults_set(m); }
    LayerState& s() { return m->appearance.layers; }
    int read(const std::string& omlay, const std::string& ini)
    {
        // The temporary string returned by files lives until the end of the full expression, so
        // its c_str() stays valid for the whole read.
        return layer_file_read(&s(), files("preset", omlay, ini, ".omlay").c_str());
    }
};

// Layers 1..n of an ".omlay", the value lines given per layer (blank lines in between).
std::string omlay(int n, const std::string& values)
{
    // The heading is three lines of text with a blank one among them. Each layer is then a line,
    // its name and its values; the blanks around the name and the empty lines must not reach the
    // result, since "Name 1" is expected back.
    std::string t = "head 1\nhead 2\n\nhead 3\n";
    for (int i = 1; i <= n; ++i) t += "layer\n  Name " + std::to_string(i) + "\t\n\n" + values + "\n";
    return t;
}

// Layer 2 has values of its own, and layer 3 has no section, so it shows the defaults: visible 1,
// pickable 0, pen 9. Layer 256 checks that the announced 300 is cut at the end of the table and
// not before it.
const char* kPresetIni = "[Layer_info]\nVersion=1\nSprache=english\nNumberOfLayers=300\n"
                         "[DefaultValues]\nVisible=1\nPickable=0\nPen=9\n"
                         "[Layer_2]\nName=\"Fronts\"\nVisible=0\nLinetype=4\nPen=130\n"
                         "[Layer_256]\nName=Last\n";

TEST(LayerFile, TextPreset)
{
    Preset p;
    // The value line is positional: visible, pickable, changeable, pen, line type. Here it stops
    // after two numbers, and the missing ones read as changeable 1 and pen 1.
    ASSERT_EQ(p.read(omlay(256, "0,1"), ""), 0);
    EXPECT_EQ(std::u16string(p.s().names[1]), u"Name 1");
    EXPECT_EQ(std::u16string(p.s().names[256]), u"Name 256");
    EXPECT_EQ(layer_visible_get(p, 5, 0, 0), 0);
    EXPECT_EQ(layer_pickable_get(p, 5), 1);
    EXPECT_EQ(layer_changeable_get(p, 5), 1);
    EXPECT_EQ(layer_pen_get(p, 5), 1);

    Preset q;
    ASSERT_EQ(q.read(omlay(256, "1,0,1,140,3"), ""), 0);
    EXPECT_EQ(layer_pen_get(q, 9), 140);  // as written
    EXPECT_EQ(layer_linetype_get(q, 9), 3);
    EXPECT_EQ(layer_pickable_get(q, 9), 0);
}

TEST(LayerFile, TextPresetThatEndsEarly)
{
    // Two lines only: refused, and the INI form is read instead.
    Preset p;
    ASSERT_EQ(p.read("one\ntwo\n", kPresetIni), 0);
    EXPECT_EQ(std::u16string(p.s().names[2]), u"Fronts");

    // A file that ends inside layer 3 keeps layers 1 and 2 and fails without an INI file.
    Preset q;
    // Layers are stored as they are read and are not rolled back, so a result of -1 can leave a
    // state that is partly from the file: layers 1 and 2 are new and layer 3 keeps its default.
    EXPECT_EQ(q.read(omlay(2, "0") + "x\n", ""), -1);
    EXPECT_EQ(std::u16string(q.s().names[2]), u"Name 2");
    EXPECT_EQ(std::u16string(q.s().names[3]), u"003");
}

TEST(LayerFile, IniPreset)
{
    Preset p;
    ASSERT_EQ(layer_info_file_read(&p.s(), files("ini", "", kPresetIni, ".omlay").c_str()), 0);
    // English keys (lower-case "english"), 300 layers read as 256.
    EXPECT_EQ(std::u16string(p.s().names[2]), u"Fronts");
    EXPECT_EQ(std::u16string(p.s().names[256]), u"Last");
    EXPECT_EQ(std::u16string(p.s().names[7]), u"007");
    EXPECT_EQ(layer_visible_get(p, 2, 0, 0), 0);
    EXPECT_EQ(layer_visible_get(p, 3, 0, 0), 1);
    EXPECT_EQ(layer_pickable_get(p, 3), 0);
    EXPECT_EQ(layer_linetype_get(p, 2), 4);
    EXPECT_EQ(layer_pen_get(p, 2), 130);  // as written
    EXPECT_EQ(layer_pen_get(p, 3), 9);

    // Layers beyond an announced count are switched off, so with 10 layers, layer 11 is invisible.
    // The language word is compared with its case, so "Englisch" selects the German section and
    // pen 6, not 8. A refused version leaves the defaults, visible 1 and pen 1.
    const struct {
        const char* what;
        std::string ini;
        int rc;
        int visible_11;
        int pen_3;
    } rows[] = {
        {"German keys, 10 layers", "[Layer_info]\nVersion=1\nAnzahl_Layer=10\n[Vorgabewerte]\nStift=7\n", 0, 0, 7},
        {"Englisch is German", "[Layer_info]\nVersion=1\nSprache=Englisch\n[Vorgabewerte]\nStift=6\n[DefaultValues]\nPen=8\n",
         0, 1, 6},
        {"version 2 refused", "[Layer_info]\nVersion=2\n", -1, 1, 1},
        {"no version", "[Layer_info]\n", -1, 1, 1},
    };
    for (const auto& row : rows) {
        Preset q;
        EXPECT_EQ(layer_info_file_read(&q.s(), files("ini2", "", row.ini, ".omlay").c_str()), row.rc) << row.what;
        EXPECT_EQ(layer_visible_get(q, 11, 0, 0), row.visible_11) << row.what;
        EXPECT_EQ(layer_pen_get(q, 3), row.pen_3) << row.what;
    }
}

std::string omstat_set(const std::string& name, int status, int layers)
{
    std::string t = "set\n" + name + "\n" + std::to_string(status) + "\n";
    // Layer 4 leaves out the third number, while the other layers write 0 there. The 1 expected
    // for it can therefore only be the substitute for a missing number.
    for (int i = 1; i <= layers; ++i) t += i == 4 ? "0,1\n" : "1,1,0\n";
    return t;
}

TEST(LayerFile, TextSets)
{
    LayerSetTable t{};
    // Three heading lines and the number of sets come first. The empty lines between the two sets
    // must be skipped, or the name of the second would be read from the wrong line.
    const std::string text = "h\nh\nh\n2\n" + omstat_set("Doors", 1, 256) + "\n\n" + omstat_set("Fronts", 0, 256);
    ASSERT_EQ(layer_set_file_read(1, &t, files("sets", text, "", ".omstat").c_str()), 0);
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(std::u16string(t.items[1].name), u"Doors");
    EXPECT_EQ(t.items[1].status, 1);
    EXPECT_EQ(t.items[2].rows[LAYER_ROW_VISIBLE][4], '0');
    EXPECT_EQ(t.items[2].rows[LAYER_ROW_CHANGEABLE][4], '1');  // missing number
    EXPECT_EQ(t.items[2].rows[LAYER_ROW_CHANGEABLE][5], '0');

    // Three announced, the file ends inside the second: the first stays.
    const std::string cut = "h\nh\nh\n3\n" + omstat_set("One", 0, 256) + omstat_set("Two", 0, 100);
    // The table still holds two sets from the read above. Ending with one set called "One" shows
    // that they were replaced even though this call returns -1.
    EXPECT_EQ(layer_set_file_read(1, &t, files("sets2", cut, "", ".omstat").c_str()), -1);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(std::u16string(t.items[1].name), u"One");

    // An accepted INI form then empties the table first.
    EXPECT_EQ(layer_set_file_read(1, &t, files("sets3", cut, "[Layer_status_info]\nVersion=2\nAnzahl_Status=1\n",
                                                ".omstat").c_str()),
              0);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(std::u16string(t.items[1].name), u"Layer Set 01");
    layer_set_list_free(&t);
}

TEST(LayerFile, IniSets)
{
    LayerSetTable t{};
    // Section numbers are padded, two digits for the set and three for the layer. No number of
    // sets is given, and the read then makes 256 of them.
    const std::string ini = "[Layer_status_info]\nVersion=2\n[Vorgabewerte]\nPickbar=0\n"
                            "[Layer_status_02]\nStatus_Name=Doors\nStatus_Status=5\n"
                            "[Status_02_Layer_003]\nSichtbar=0\n";
    ASSERT_EQ(layer_set_ini_read(1, &t, files("iniset", "", ini, ".omstat").c_str()), 0);
    ASSERT_EQ(t.count, 256);
    EXPECT_EQ(std::u16string(t.items[1].name), u"Layer Set 01");
    EXPECT_EQ(t.items[1].status, 0);
    EXPECT_EQ(std::u16string(t.items[2].name), u"Doors");
    // The status is kept as written here, whereas the project blocks turn an unknown status such
    // as 7 into 0.
    EXPECT_EQ(t.items[2].status, 5);
    EXPECT_EQ(t.items[2].rows[LAYER_ROW_VISIBLE][3], '0');
    EXPECT_EQ(t.items[2].rows[LAYER_ROW_VISIBLE][4], '1');
    // Layer 4 of set 2 has no section, so Pickbar=0 from the defaults section applies to it.
    EXPECT_EQ(t.items[2].rows[LAYER_ROW_PICKABLE][4], '0');

    // Version 1 is refused; a huge count is bounded.
    EXPECT_EQ(layer_set_ini_read(1, &t, files("iniset2", "", "[Layer_status_info]\nVersion=1\n", ".omstat").c_str()), -1);
    EXPECT_EQ(
        layer_set_ini_read(1, &t, files("iniset3", "", "[Layer_status_info]\nVersion=2\nAnzahl_Status=2000000000\n",
                                        ".omstat").c_str()),
        0);
    // The announced two billion fits an int, so it parses as a valid number; the bound has to come
    // from the reader, before the table is sized.
    EXPECT_LE(t.count, 1000);
    layer_set_list_free(&t);
}

}  // namespace
