// Option fields, settings store, folders, UI language, value formatting and the seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <sys/stat.h>

#include "app/appopen.h"
#include "app/langcmd.h"
#include "model/docdefaults.h"
#include "model/fmtvalue.h"
#include "model/options.h"
#include "model/optload.h"
#include "platform/dirs.h"
#include "platform/language.h"
#include "platform/reg.h"
#include "ui2/dlglang.h"
#include "appearance/camset.h"
#include "appearance/layer.h"
#include "model/header.h"
#include "model/loadblocks.h"
#include "geometry/rngseed.h"
#include "core/liststr.h"
#include "core/statics.h"
#include "model/model.h"
#include "model/profile.h"
#include "core/memheap.h"
#include "core/enc.h"
#include "platform/settings.h"
#include "support/envoverride.h"
#include "support/childtest.h"
#include "support/modelfix.h"
#include "support/scratchdir.h"
#include "support/projwriter.h"

namespace {

// Narrows one UTF-16 unit to one char, dropping the high byte, so the result is right for ASCII
// text alone. The folder, profile and stored-setting checks use it on such text; names with other
// letters are compared as std::u16string instead. A null pointer gives an empty string.
std::string utf8(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s) out.push_back(char(*s));
    return out;
}

// The mode "w" truncates, so a second call on the same path replaces the earlier text. ASSERT_NE
// needs a function returning void and on failure leaves just this helper: the test that called it
// carries on, marked as failed.
void write_file(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// Makes the parents first: for "/a/b" the loop calls mkdir on "/a" at the second slash and on
// "/a/b" at the end. It starts at 1 so that a leading slash does not give an empty name. The
// result of mkdir is ignored, which lets a path that is partly there already pass.
void mkdirs(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

// True for files and folders alike, since stat does not ask for a kind. A link counts by its
// target.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A home with its own XDG tree, as the program reads the variables; they and the folder
// caches are restored after.
struct TempHome {
    // The counter gives objects of the same run folders of their own (home1, home2 and so on), so
    // settings written by one test are not found by the next. The cache is cleared last, once the
    // variables point into the new tree, so that folders found under the earlier variables are not
    // served again.
    TempHome()
    {
        static int n = 0;
        root = pw_temp_dir() + "/home" + std::to_string(++n);
        mkdirs(root);
        // The locale of the calling shell would otherwise take part in the choice of language.
        // LC_ALL outranks LC_MESSAGES, which outranks LANG, so a test that sets just LANG depends
        // on the other two being out of the way.
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) env.set(v, nullptr);
        env.set("HOME", root.c_str());
        env.set("XDG_CONFIG_HOME", (root + "/config").c_str());
        env.set("XDG_DATA_HOME", (root + "/data").c_str());
        env.set("XDG_CONFIG_DIRS", (root + "/etc").c_str());
        dirs_cache_clear();
    }
    // The body runs before the members are destroyed, so the cache is emptied first and env puts
    // the variables back afterwards. The next folder lookup then starts from the restored values.
    ~TempHome() { dirs_cache_clear(); }
    std::string user_ini() const { return root + "/config/ormix-viewer/settings.ini"; }
    std::string machine_ini() const { return root + "/etc/ormix-viewer/settings.ini"; }
    // Replaces the whole user file, so a test passes all the keys it wants in one text, and an
    // empty text removes a stored choice. The folder caches are not touched here: a test that
    // changes a folder setting after a lookup calls dirs_cache_clear itself.
    void user(const std::string& text)
    {
        mkdirs(root + "/config/ormix-viewer");
        write_file(user_ini(), text);
    }
    void machine(const std::string& text)
    {
        mkdirs(root + "/etc/ormix-viewer");
        write_file(machine_ini(), text);
    }
    std::string root;
    // Declared after root and therefore destroyed before it, right after the destructor's body.
    EnvOverride env;
};

using Model = HeapModel;

}  // namespace

TEST(Options, AccessorRules)
{
    Model model;
    ProjectModel* m = model.m;
    struct Pen {
        int set, reads;
    } pens[] = {{129, 1}, {-1, 127}, {0, 1}, {128, 128}, {-128, 1}, {257, 1}, {5, 5}};
    // Pens read back in the range 1 to 128, and numbers outside it wrap in steps of 128: 129 - 128
    // gives 1 and -1 + 128 gives 127. Where the wrap gives 0, as for 0 and -128, the pen is 1,
    // while 128 itself stays.
    for (Pen p : pens) {
        opt_current_pen_set(m, p.set);
        EXPECT_EQ(opt_current_pen_get(m), p.reads) << p.set;
    }
    EXPECT_EQ(opt_current_pen_set(m, 7), 5);  // the previous stored value
    opt_current_layer_set(m, 12);
    opt_current_layer_set(m, 0);  // ignored
    EXPECT_EQ(opt_current_layer_get(m), 12);
    // Layers wrap at 256 (257 - 256 gives 1), but 0 does not become 1 as it does for pens: it
    // leaves layer 12 current.
    opt_current_layer_set(m, 257);
    EXPECT_EQ(opt_current_layer_get(m), 1);
    opt_current_linetype_set(m, -3);
    EXPECT_EQ(opt_current_linetype_get(m), 1);
    opt_pattern_length_set(m, 0);
    EXPECT_EQ(opt_pattern_length_get(m), 0.5);
    opt_pattern_length_set(m, 2.5);
    EXPECT_EQ(opt_pattern_length_get(m), 2.5);
    // The pick radius is held between 0.001 and 0.2, so 0.5 comes back as the upper limit and 0 as
    // the lower one.
    opt_pick_radius_set(m, 0.5);
    EXPECT_EQ(opt_pick_radius_get(m), 0.2);
    opt_pick_radius_set(m, 0);
    EXPECT_EQ(opt_pick_radius_get(m), 0.001);
    // Angles come back as the same direction in one turn: -10 + 360 gives 350 and 725 - 2 * 360
    // gives 5.
    opt_axo_angle_x_set(m, -10);
    opt_axo_angle_z_set(m, 725);
    double x = 0, z = 0;
    opt_axo_angles_get(m, &x, &z);
    EXPECT_EQ(x, 350);
    EXPECT_EQ(z, 5);
}

// Reading all options also gives the camera, the render settings and the background
// their start values.
TEST(Options, ReadAllLoadsCameraRenderAndBackground)
{
    Model model;
    ProjectModel* m = model.m;
    // All three get values that differ from their start values, so the checks after opt_read_all
    // fail if one of them is left out of the reading.
    scene_camera_settings(m)->aperture = 10;
    opt_render_settings_get(m)->image_width_px = 5;
    scene_background_angle_set(m, 33);
    opt_read_all(m);
    EXPECT_EQ(scene_camera_settings(m)->aperture, 54);
    EXPECT_EQ(opt_render_settings_get(m)->image_width_px, 1920);
    EXPECT_EQ(scene_background_angle_get(m), 0);
}

TEST(Options, StartValuesAfterReadingAndDocumentDefaults)
{
    Model model;
    ProjectModel* m = model.m;
    // Display switches as a run may leave them: the reading starts texts, dimensions and
    // workshop parts shown and clears the extra view state.
    opt_show_texts_set(m, 0);
    opt_show_dims_set(m, 0);
    opt_show_workshop_parts_set(m, 0);
    m->options.view_state_extra = 7;
    opt_read_all(m);
    EXPECT_EQ(opt_show_texts_get(m), 1);
    EXPECT_EQ(opt_show_dims_get(m), 1);
    EXPECT_EQ(opt_show_workshop_parts_get(m), 1);
    EXPECT_EQ(m->options.view_state_extra, 0);
    // What the previous document left: a background item and a document read from a file.
    m->options.background_item = 4;
    m->options.background_factor = 2.5;
    model_loaded_flag_set(m, 1);
    // and a camera switched on and turned to a narrower lens.
    scene_camera_enable_set(m, 1);
    scene_camera_settings(m)->aperture = 30;
    // Unlike opt_read_all, this prepares the model for a new document: it drops the background
    // item, clears the loaded flag and switches the camera off. The aperture of 30 set just before
    // tells the two apart, as a full reading would have put it back to 54.
    app_document_defaults(m, 0);
    EXPECT_EQ(scene_camera_is_enabled(m), 0);
    EXPECT_EQ(scene_camera_settings(m)->aperture, 30) << "the camera is switched off, not read again";
    EXPECT_EQ(m->options.background_item, -1);
    EXPECT_EQ(m->options.background_factor, 1.0);
    EXPECT_EQ(model_loaded_flag(m), 0);
    EXPECT_EQ(opt_use_default_material_get(m), 1);
    // These two pens lie above 128, so the wrap that applies to the current pen must not be
    // applied to them.
    EXPECT_EQ(opt_milling_line_pen_get(m), 133);
    EXPECT_EQ(opt_banding_line_pen_get(m), 144);
    EXPECT_EQ(opt_check_part_ranges_get(m), 1);
    // Grid steps are addressed by axis numbers 1 to 3, not from 0.
    for (int axis = 1; axis <= 3; ++axis) EXPECT_EQ(opt_grid_step_get(m, axis), 250.0);
    double x = 0, z = 0;
    opt_view_angles_get(m, &x, &z);
    EXPECT_EQ(x, 23.0);
    EXPECT_EQ(z, 50.0);
    EXPECT_EQ(opt_current_layer_get(m), 1);
    EXPECT_EQ(opt_current_pen_get(m), 1);
    EXPECT_EQ(opt_current_linetype_get(m), 1);
    EXPECT_EQ(opt_pick_radius_get(m), 0.02);
    EXPECT_EQ(opt_max_find_points_get(m), 10000000);
    EXPECT_EQ(std::u16string(app_default_doc_name(m)), u"NEW.omo");

    // Start values of the other tables.
    EXPECT_EQ(opt_plot_grid_step_get(m), 200.0);
    EXPECT_EQ(opt_axis_cross_line_width_get(m), 2);
    EXPECT_EQ(opt_object_edges_line_width_get(m), -1);
    EXPECT_EQ(opt_axis_mark_spacing_get(m), 1000.0);
    EXPECT_EQ(opt_ambient_light_get(m), 0.45);
    EXPECT_EQ(opt_hidden_edge_pen_get(m), 17);
    EXPECT_EQ(opt_plot_sheet_pen_get(m), 3);
    EXPECT_EQ(opt_first_arc_pen_get(m), 125);
    EXPECT_EQ(opt_view_animation_seconds_get(m), 0.5);
    EXPECT_EQ(opt_scroll_direction_get(m), -1);
    EXPECT_EQ(opt_mru_size_get(m), 13);
    EXPECT_EQ(opt_snap_grid_get(m), 0);
    EXPECT_EQ(opt_snap_edge_get(m), 1);
    EXPECT_EQ(opt_camera_distance_factor_get(m), 1.25);
    EXPECT_EQ(opt_camera_phi_z_get(m), 250.0);
    EXPECT_EQ(opt_import_circle_segments_get(m), 72);
    EXPECT_EQ(opt_rounding_angle_get(m), 22.0);
    EXPECT_EQ(opt_construction_scale_get(m), 20.0);
    EXPECT_EQ(std::u16string(opt_screen_font_name_get(m)), u"Arial");
    EXPECT_EQ(std::u16string(opt_default_unit_name_get(m)), u"mm");
    // The model's own scale agrees with the construction scale of 20 checked above, though it is
    // read through another accessor.
    EXPECT_EQ(model_scale(m), 20.0);
    ViewLayout layout{};
    opt_view_layout_get(m, &layout);
    EXPECT_EQ(layout.kinds[0], 5);
    // The scale list: the 13 built-in scales, each marked as built in.
    ASSERT_EQ(opt_scale_list_count(m), 13);
    // Positions in the scale list count from 1, so 13 is the last entry, not one past the end. The
    // same index addresses the parallel list, where -1.0 marks a built-in scale.
    EXPECT_EQ(opt_scale_list_value(m, 3), 2.5);
    EXPECT_EQ(opt_scale_list_value(m, 13), 1000.0);
    EXPECT_EQ(opt_scale_list_get(m)->second[13], -1.0);
    EXPECT_EQ(opt_scale_list_current_index(m), 7);  // 20
    // A scale that is not in the list, such as 33, answers with position 1 and not with an error
    // value, so position 1 alone does not prove that the first scale is in use.
    model_scale_set(m, 33);
    EXPECT_EQ(opt_scale_list_current_index(m), 1);
    // The view's render flags: the display options that start on, with bit 0x1.
    EXPECT_EQ(opt_view_render_flags(), 0x1u | 0x400 | 0x8000 | 0x40 | 0x4 | 0x100 | 0x200 | 0x40000 | 0x800 | 0x2000 |
                                           0x4000 | 0x400000);
}

// With an imperial unit when the options are read, the grid starts at 10 and the plot
// grid comes from its own key (whose default is the same 200).
TEST(Options, ImperialGridDefaults)
{
    Model model;
    ProjectModel* m = model.m;
    // The unit has to be set before opt_read_all, because the reading picks the grid's start value
    // by the unit it finds: 10 here against 250 in the millimetre model above.
    model_unit_set(m, u"inch");
    opt_read_all(m);
    for (int axis = 1; axis <= 3; ++axis) {
        EXPECT_EQ(opt_grid_step_get(m, axis), 10.0);
        EXPECT_EQ(m->options.grid_steps_saved[axis], 10.0) << axis;  // the working copy follows
    }
    EXPECT_EQ(opt_plot_grid_step_get(m), 200.0);
}

TEST(Options, MoreAccessorRules)
{
    Model model;
    ProjectModel* m = model.m;
    opt_read_all(m);
    // Each row pairs a setter with its getter, so one loop can check what is stored for a value
    // out of range. The rows run on the same model, and a rejected value gives a fixed result
    // whatever the row before it left behind.
    struct DoubleCase {
        const char* what;
        void (*set)(ProjectModel*, double);
        double (*get)(ProjectModel*);
        double value, reads;
    } doubles[] = {
        {"camera 0", opt_camera_distance_factor_set, opt_camera_distance_factor_get, 0, 1.0},
        {"camera -2", opt_camera_distance_factor_set, opt_camera_distance_factor_get, -2, 1.0},
        {"camera 3", opt_camera_distance_factor_set, opt_camera_distance_factor_get, 3, 3},
        {"dots 0.04", opt_dots_display_factor_set, opt_dots_display_factor_get, 0.04, 1.0},
        {"dots -0.04", opt_dots_display_factor_set, opt_dots_display_factor_get, -0.04, 1.0},
        {"dots -0.06", opt_dots_display_factor_set, opt_dots_display_factor_get, -0.06, -0.06},
        {"numbers 0.05", opt_numbers_factor_set, opt_numbers_factor_get, 0.05, 0.1},
        {"hu -1", opt_hu_display_factor_set, opt_hu_display_factor_get, -1, 0.1},
        {"ambient 2", opt_ambient_light_set, opt_ambient_light_get, 2, 1},
        {"ambient -1", opt_ambient_light_set, opt_ambient_light_get, -1, 0},
    };
    for (const DoubleCase& c : doubles) {
        // Camera factors of 0 or below fall back to 1.0. The dots factor is judged by its size
        // without the sign: 0.04 and -0.04 are too small and become 1.0, while -0.06 is kept, sign
        // included. The number and hu factors are raised to 0.1, and the ambient light is held
        // between 0 and 1.
        c.set(m, c.value);
        EXPECT_EQ(c.get(m), c.reads) << c.what;
    }
    // A scale this close to zero is replaced by the start value 20, not raised to a smallest
    // permitted scale.
    opt_construction_scale_set(m, 1e-9);
    EXPECT_EQ(opt_construction_scale_get(m), 20.0);
    struct IntCase {
        const char* what;
        void (*set)(ProjectModel*, int);
        int (*get)(ProjectModel*);
        int value, reads;
    } ints[] = {
        {"extension 2", opt_project_extension_set, opt_project_extension_get, 2, 1},
        {"extension 3", opt_project_extension_set, opt_project_extension_get, 3, 3},
        {"dim mode -1", opt_dim_text_mode_set, opt_dim_text_mode_get, -1, 0},
        {"dim mode 3", opt_dim_text_mode_set, opt_dim_text_mode_get, 3, 0},
        {"dim mode 2", opt_dim_text_mode_set, opt_dim_text_mode_get, 2, 2},
        {"arc pen 200", opt_first_arc_pen_set, opt_first_arc_pen_get, 200, 125},
        {"arc pen 0", opt_first_arc_pen_set, opt_first_arc_pen_get, 0, 1},
        {"segments 2", opt_import_circle_segments_set, opt_import_circle_segments_get, 2, 3},
        {"segments 5000", opt_import_arc_segments_set, opt_import_arc_segments_get, 5000, 1000},
        {"interval 0", opt_life_balance_interval_set, opt_life_balance_interval_get, 0, 1},
        {"network 3", opt_network_write_mode_set, opt_network_write_mode_get, 3, 0},
        {"separators 256", opt_want_separators_set, opt_want_separators_get, 256, 0},  // low byte
        {"separators 7", opt_want_separators_set, opt_want_separators_get, 7, 1},
        {"flag 5", opt_snap_grid_set, opt_snap_grid_get, 5, 1},
        {"low byte 0x102", opt_dd_permanent_set, opt_dd_permanent_get, 0x102, 2},
    };
    for (const IntCase& c : ints) {
        // Out-of-range numbers are treated in different ways. Segment counts are clamped to 3 and
        // 1000, a dimension text mode outside 0 to 2 becomes 0, and an arc pen of 200 falls back
        // to 125 while 0 becomes 1. Where the low byte counts, 256 reads as 0. That byte is then
        // reduced to 0 or 1 for the separators but kept as a number for 0x102, which reads 2.
        c.set(m, c.value);
        EXPECT_EQ(c.get(m), c.reads) << c.what;
    }
    // Written straight into the field, past the setter, to show that the getter checks the value
    // as well: 5 is no valid extension and reads as 1.
    m->options.project_extension = 5;
    EXPECT_EQ(opt_project_extension_get(m), 1);
    // This getter also repairs what it finds. Reading a level of 0 returns 4 and stores 4 in the
    // field, so the read is not free of side effects.
    m->options.pick_level = 0;
    EXPECT_EQ(opt_pick_level_get(m), 4);
    EXPECT_EQ(m->options.pick_level, 4);
    // Both setters return the value that was stored before, not the new one, so the first call
    // answers 1 and the second answers the 0 just set.
    EXPECT_EQ(opt_menubar_always_visible_set(m, 0), 1);
    EXPECT_EQ(opt_menubar_always_visible_set(m, 1), 0);
    EXPECT_EQ(opt_workshop_flat_auto_update_set(m, 9), 0);
    EXPECT_EQ(opt_workshop_flat_auto_update_get(m), 1);
    // The default name is given with an extension, but the base is read without it.
    // app_default_doc_name then adds the extension for the chosen project type, and type 3 gives
    // ".omox".
    opt_default_name_set(m, u"Kitchen.omox");
    EXPECT_EQ(std::u16string(opt_default_name_base_get(m)), u"Kitchen");
    opt_project_extension_set(m, 3);
    EXPECT_EQ(std::u16string(app_default_doc_name(m)), u"Kitchen.omox");

    // The layer of the footer bar: a new layer brings its pen and line type.
    layer_pen_set(m, 7, 9);
    layer_linetype_set(m, 7, 3);
    // The layer is hidden first, so the check after the selection shows that choosing a layer also
    // makes it visible.
    layer_visible_set(m, 7, 0);
    opt_current_pen_set(m, 2);
    opt_current_layer_select(m, 7);
    EXPECT_EQ(opt_current_layer_get(m), 7);
    EXPECT_EQ(layer_visible_get(m, 7, 0, 0), 1);
    EXPECT_EQ(opt_current_pen_get(m), 9);
    EXPECT_EQ(opt_current_linetype_get(m), 3);
    opt_current_pen_set(m, 2);
    opt_current_layer_select(m, 7);  // the same layer: pen and line type stay
    EXPECT_EQ(opt_current_pen_get(m), 2);
    // Here 257 is refused and layer 7 stays current, whereas opt_current_layer_set wraps the same
    // number to 1.
    opt_current_layer_select(m, 257);
    EXPECT_EQ(opt_current_layer_get(m), 7);

    // The display options take no model: -1 reads, anything else stores 0 or 1.
    EXPECT_EQ(opt_view_grid(5), 1);
    // The read with -1 must leave the option as it was: it still answers the 1 that was stored
    // from 5. Other negative numbers are values like any other, which is why -2 stores 1 further
    // down.
    EXPECT_EQ(opt_view_grid(-1), 1);
    EXPECT_EQ(opt_view_grid(0), 0);
    EXPECT_EQ(opt_view_grid(-2), 1);
    // These options belong to no model, so a change would outlive this test. The reset puts them
    // back for tests that compare start values, such as the exact mask of opt_view_render_flags.
    opt_view_options_reset();
    EXPECT_EQ(opt_view_grid(-1), 0);
}

// The flat-text settings are read once and then served from the model.
TEST(Options, FlatTextReadOnce)
{
    Model model;
    ProjectModel* m = model.m;
    FlatTextSettings r{};
    opt_layflat_read(m, &r);
    EXPECT_EQ(std::u16string(r.font_name), u"Arial");
    EXPECT_EQ(r.text_pen, 4);
    EXPECT_EQ(r.line_pen, 5);
    EXPECT_EQ(r.height_mm, 3.0);
    EXPECT_NEAR(r.height_model, 15.0, 1e-9);  // 15 mm in a millimetre model
    EXPECT_EQ(opt_flat_text_valid_get(m), 1);
    // Changes the copy held in the model. A second reading of the settings would bring back pen 4,
    // so the 11 below can come from the model alone.
    opt_flat_text_ptr(m)->text_pen = 11;
    FlatTextSettings again{};
    opt_layflat_read(m, &again);
    EXPECT_EQ(again.text_pen, 11);
}

TEST(Folders, SettingsDirectoryFallsThroughRootsToTheProductFolder)
{
    TempHome home;
    const std::string user_key = "[Software\\ORMIX\\ORMIX26.0\\Settings\\]\n";
    const std::string machine_key = "[Software\\ORMIX\\ORMIX26.0\\]\n";
    std::string machine_folder = home.root + "/machine-settings";
    mkdirs(machine_folder);
    // The value "---" stands for no folder and sends the lookup on to the machine's settings. The
    // two files name their sections differently: the user's value lies under "Settings", the
    // machine's directly under the product key.
    home.user(user_key + "Settings_directory=---\n");
    home.machine(machine_key + "Settings_directory=" + machine_folder + "\n");
    const char16_t* folder = dirs_known_folder_shared(DIRS_ROAMING_APPDATA, 0);
    ASSERT_NE(folder, nullptr);
    // The folder comes back with a slash at its end although the setting has none, so callers can
    // append a file name directly.
    EXPECT_EQ(utf8(folder), machine_folder + "/");

    // Without this the folder found above could be served from the cache and the new setting would
    // not be seen.
    dirs_cache_clear();
    // The text "---x" counts as no folder too, not just the bare dashes. With neither root naming
    // a folder, the lookup ends at the product folder below XDG_CONFIG_HOME.
    home.machine(machine_key + "Settings_directory=---x\n");
    char16_t buffer[260];
    // The third argument asks for the folder to be made. With 0 a missing folder gives null, and
    // with 1 the next call makes it and returns its path.
    EXPECT_EQ(dirs_known_folder(buffer, 260, 0, 0, DIRS_ROAMING_APPDATA), nullptr);  // not created
    folder = dirs_known_folder(buffer, 260, 1, 0, DIRS_ROAMING_APPDATA);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(utf8(folder), home.root + "/config/ormix-viewer/ORMIX26.0/");

    // A folder named in the settings that does not exist gives null and is not made.
    dirs_cache_clear();
    // The request to create a folder covers the program's own product folder, not one named in the
    // settings. The lookup stops there as well and does not fall back to another root.
    home.user(user_key + "Settings_directory=" + home.root + "/nowhere\n");
    EXPECT_EQ(dirs_known_folder(buffer, 260, 1, 0, DIRS_ROAMING_APPDATA), nullptr);
    EXPECT_FALSE(exists(home.root + "/nowhere"));
}

TEST(Folders, PreviousVersionIsCopiedOnceUnlessForbidden)
{
    TempHome home;
    // The tree of the previous version, with a nested folder and a text file, is what the copying
    // has to find. Local data lies below XDG_DATA_HOME, unlike the roaming settings.
    std::string old_local = home.root + "/data/ormix-viewer/ORMIX25.0/";
    mkdirs(old_local + "shaders/sub");
    // The blanks around the path are there on purpose: the reader has to trim them, as the check
    // against "/srv/textures" shows.
    write_file(old_local + "viewer_textur_pfad.txt", "  /srv/textures  \n");
    write_file(old_local + "shaders/a.bin", "old");
    write_file(old_local + "shaders/sub/b.bin", "old b");

    home.user("[Software\\ORMIX]\nallow_copy_registry=0\n");
    EXPECT_EQ(reg_allow_copy(), 0);
    char16_t path[260], text[260];
    // The call returns 0 here and again after copying is allowed, so the return value does not
    // tell whether a folder was found. Callers have to look at the text, which is empty when there
    // is none.
    EXPECT_EQ(dirs_texture_folder_read(path, text), 0);
    EXPECT_EQ(text[0], 0);  // nothing copied
    EXPECT_FALSE(exists(utf8(path)));

    // The changed permission takes effect at the next call within the same process, without
    // clearing the folder caches.
    home.user("[Software\\ORMIX]\nallow_copy_registry=1\n");
    EXPECT_EQ(reg_allow_copy(), 1);
    EXPECT_EQ(dirs_texture_folder_read(path, text), 0);
    EXPECT_EQ(utf8(text), "/srv/textures");

    std::string current = home.root + "/data/ormix-viewer/ORMIX26.0/shaders/";
    mkdirs(home.root + "/data/ormix-viewer/ORMIX26.0");
    char16_t result[260];
    // The first search copies the whole subfolder of the old version, nested files included, into
    // the current one and reports success with 0.
    EXPECT_EQ(dirs_settings_subfolder_find(result, 260, u"shaders", 1, 0), 0);
    EXPECT_TRUE(exists(current + "sub/b.bin"));
    // One file is changed in the new place and one added in the old. A second copy would give
    // itself away twice, by bringing the old a.bin back or by fetching c.bin.
    write_file(current + "a.bin", "new");
    write_file(old_local + "shaders/c.bin", "later");
    EXPECT_EQ(dirs_settings_subfolder_find(result, 260, u"shaders", 1, 0), 0);
    EXPECT_FALSE(exists(current + "c.bin"));  // copied once only
    FILE* f = std::fopen((current + "a.bin").c_str(), "r");
    // Zero-filled, and fgets reads at most seven characters into it, so the text compared below is
    // terminated.
    char kept[8] = {0};
    std::fgets(kept, sizeof kept, f);
    std::fclose(f);
    EXPECT_STREQ(kept, "new");
    // A subfolder that neither version has is answered with 2.
    EXPECT_EQ(dirs_settings_subfolder_find(result, 260, u"missing", 1, 0), 2);
}

TEST(Folders, PanoramaWithoutStoredImageComesFromTheMaterialLibrary)
{
    TempHome home;
    const std::string library = home.root + "/library";
    home.machine("[Software\\ORMIX\\ORMIX26.0]\nBiblio_Material_Verzeichnis=" + library + "/\n");
    Model model;
    // The library folder exists but is still empty. The background must then stay at type 0 and
    // not point to a picture that is not there.
    mkdirs(library);
    scene_background_load_settings(model.m);
    EXPECT_EQ(scene_background_type_get(model.m), 0);  // the folder lacks the picture

    mkdirs(library + "/Panorama/Favorites");
    // Three letters are no real picture, so the type of 1 below comes from the file being present
    // and does not need its content to be readable as an image.
    write_file(library + "/Panorama/Favorites/Rose.hdr", "hdr");
    scene_background_load_settings(model.m);
    EXPECT_EQ(scene_background_type_get(model.m), 1);
    char16_t path[260];
    ASSERT_EQ(scene_background_texture_path(model.m, path, 260), 0);
    EXPECT_EQ(utf8(path), library + "/Panorama/Favorites/Rose.hdr");
}

// A stored panorama is the program's own: it is read from the section under the
// product key, and one stored under the maker's key alone is not the program's.
TEST(Folders, StoredPanoramaComesFromTheProductKey)
{
    TempHome home;
    Model model;
    home.user("[Software\\ORMIX\\RenderEngine2_bg]\nrt_bg_texture=/elsewhere/old.hdr\n");
    scene_background_load_settings(model.m);
    EXPECT_EQ(scene_background_type_get(model.m), 0);

    // Nothing here creates /pano/sky.hdr, so a stored path is taken without the file being there.
    // That differs from the library picture above, which has to exist.
    home.user("[Software\\ORMIX\\ORMIX26.0\\RenderEngine2_bg]\nrt_bg_texture=/pano/sky.hdr\n");
    scene_background_load_settings(model.m);
    EXPECT_EQ(scene_background_type_get(model.m), 1);
    char16_t path[260];
    ASSERT_EQ(scene_background_texture_path(model.m, path, 260), 0);
    EXPECT_EQ(utf8(path), "/pano/sky.hdr");

    // A path longer than the reader's own buffer is taken whole.
    const std::string deep = "/pano/" + std::string(280, 'd') + "/sky.hdr";
    home.user("[Software\\ORMIX\\ORMIX26.0\\RenderEngine2_bg]\nrt_bg_texture=" + deep + "\n");
    scene_background_load_settings(model.m);
    // The stored path has 6 + 280 + 8 = 294 units, more than the 260 used for paths elsewhere in
    // these tests, so the caller needs a larger buffer to receive it whole.
    char16_t long_path[400];
    ASSERT_EQ(scene_background_texture_path(model.m, long_path, 400), 0);
    EXPECT_EQ(utf8(long_path), deep);
}

// The profile's one real text reader: plain and expandable texts, read whole into the
// caller's buffer when they fit (the text, its terminator and one unit more), else into a
// block of their own; a missing section or value and a number are errors of their own.
TEST(Profile, TextReadFillsTheBufferOrABlockOfItsOwn)
{
    TempHome home;
    const std::string long_text(300, 'p');
    home.user("[Software\\ORMIX\\ORMIX26.0\\Graphics]\nplain=/srv/shaders\nexpanded=expand:$HOME/shaders\n"
              "number=dword:7\nseven=abcdefg\nlong=" + long_text + "\n[Software\\ORMIX\\ORMIX26.0\\Empty]\n");
    // Each row gives the length told to the reader, the expected result code and whether the text
    // must land in a block of its own. The text "abcdefg" marks the border: 7 units, a terminator
    // and one more make 9, so a length of 9 uses the buffer and 8 does not. Code -8004 stands for
    // a value that is a number, -8010 for a missing value or section. An expandable text is
    // returned with "$HOME" still in it.
    struct Case {
        const char* section;
        const char* name;
        int length, rc;
        bool own_block;
        std::string text;
    } cases[] = {
        {"Graphics", "plain", 64, 0, false, "/srv/shaders"},
        {"Graphics", "expanded", 64, 0, false, "$HOME/shaders"},
        {"Graphics", "seven", 9, 0, false, "abcdefg"},  // 7 units need 9
        {"Graphics", "seven", 8, 0, true, "abcdefg"},
        {"Graphics", "long", 260, 0, true, long_text},
        {"Graphics", "number", 64, -8004, false, ""},
        {"Graphics", "absent", 64, -8010, false, ""},
        {"Empty", "plain", 64, -8010, false, ""},
        {"Missing", "plain", 64, -8010, false, ""},
    };
    for (const Case& c : cases) {
        char16_t buffer[260] = {u'x', 0};
        char16_t* result = nullptr;
        // The converted texts are copied into strings of their own before the reader is called, so
        // later conversions cannot change the names in use.
        const std::u16string section(str_utf8_to_wide_ring(c.section, -1)), name(str_utf8_to_wide_ring(c.name, -1));
        EXPECT_EQ(app_profile_text_read(section.c_str(), name.c_str(), &result, buffer, c.length), c.rc)
            << c.section << "/" << c.name;
        // Even a failed read sets the pointer, and then to the caller's buffer. Callers can
        // compare it with their buffer without testing for null first.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result != buffer, c.own_block) << c.name << " " << c.length;
        if (c.rc == 0) {
            EXPECT_EQ(utf8(result), c.text) << c.name;
        }
        // A block made by the reader belongs to the caller and goes back to mem_heap_free. The
        // pointer may equally be the local buffer, which must not be freed, hence the comparison.
        if (result != buffer) mem_heap_free(result);
    }
}

TEST(Language, StoredChoiceSystemLocaleAndStoring)
{
    TempHome home;
    // The stored number is the plain language id in decimal: 25 is 0x19, and with sublanguage 1 it
    // becomes 0x400 + 0x19 = 0x419. A stored choice is honoured even for a row that is not enabled
    // and so is not offered in the list.
    home.user("[Software\\ORMIX]\nLangID=25\n");
    lang_select();
    EXPECT_EQ(lang_langid_get(), 0x419);
    int count = 0;
    const LangRow* rows = lang_table_get(&count);
    for (int i = 0; i < count; ++i) {
        if (rows[i].id == 0x19) {
            EXPECT_EQ(rows[i].enabled, 0);
        }
    }

    // The region decides between rows where there is a choice, so Taiwan and Hong Kong give 0x7c04
    // and mainland China 0x804. A region without a row of its own takes the language's row: fr_CA
    // gives 0x40c.
    struct Case {
        const char* locale;
        int ui;
    } cases[] = {{"pt_PT.UTF-8", 0x816}, {"de_DE.UTF-8", 0x407}, {"zh_TW.UTF-8", 0x7c04},
                 {"zh_HK", 0x7c04},      {"zh_CN.UTF-8", 0x804}, {"fr_CA", 0x40c}};
    // The stored choice has to go first, because it would win over the system locale in each of
    // the cases below.
    home.user("");
    for (const Case& c : cases) {
        home.env.set("LANG", c.locale);
        lang_select();
        EXPECT_EQ(lang_langid_get(), c.ui) << c.locale;
    }
    home.env.set("LC_MESSAGES", "it_IT");  // before LANG
    lang_select();
    EXPECT_EQ(lang_langid_get(), 0x410);

    // The argument is a menu command, but what is stored is the id of its row, 0xc written as
    // "12", together with the row's key name. The following lang_select gives French although
    // LC_MESSAGES still says Italian, so the stored choice comes first.
    ASSERT_TRUE(lang_langid_store(49403));
    char16_t text[64];
    EXPECT_EQ(settings_value_read(SETTINGS_USER, u"Software\\ORMIX", u"LangID", text, 64), SETTINGS_SZ);
    EXPECT_EQ(utf8(text), "12");
    settings_value_read(SETTINGS_USER, u"Software\\ORMIX", u"LangName", text, 64);
    EXPECT_EQ(utf8(text), "LANG_FRENCH");
    lang_select();
    EXPECT_EQ(lang_langid_get(), 0x40c);

    // The language command: the choice lists native names without Russian and maps the
    // chosen one back by its row (German stores 7 and LANG_GERMAN).
    dlg_language_answer_set([](const char16_t* const* names, int count, int selected) {
        // Positions in the dialog count from 1, which leaves 0 free to mean cancel. Returning 1
        // therefore picks the first name.
        EXPECT_EQ(selected, 5);  // French, the current language
        for (int i = 0; i < count; ++i) EXPECT_NE(std::u16string(names[i]), u"русский");
        EXPECT_EQ(count, 26);
        return 1;  // "Deutsch"
    });
    lang_switch_command(nullptr);
    settings_value_read(SETTINGS_USER, u"Software\\ORMIX", u"LangID", text, 64);
    EXPECT_EQ(utf8(text), "7");
    settings_value_read(SETTINGS_USER, u"Software\\ORMIX", u"LangName", text, 64);
    EXPECT_EQ(utf8(text), "LANG_GERMAN");
    EXPECT_EQ(lang_langid_get(), 0x407);
    dlg_language_answer_set([](const char16_t* const*, int, int) { return 0; });  // cancel: nothing stored
    // French is stored again so that the cancelled command has something to leave alone. Without
    // this the file would still hold German's 7.
    lang_langid_store(49403);
    lang_switch_command(nullptr);
    settings_value_read(SETTINGS_USER, u"Software\\ORMIX", u"LangID", text, 64);
    EXPECT_EQ(utf8(text), "12");
    // The answer function is kept outside this test, so it is removed here to keep a later
    // language command from being answered by it.
    dlg_language_answer_set(nullptr);
    // The locale "C" names no language, and LC_MESSAGES has to go because it would outrank LANG.
    // With the stored choice emptied as well, lang_select has nothing to choose from.
    home.env.set("LANG", "C");
    home.env.set("LC_MESSAGES", nullptr);
    home.user("");
    lang_select();
    // A locale of no language keeps the last one: English again for the tests after this.
    for (int i = 0; i < count; ++i)
        if (rows[i].id == 0x09) lang_langid_store(rows[i].command);
    lang_select();
    // The low ten bits of a language id hold the primary language: 0x409 & 0x3ff gives 9. The
    // sublanguage above them does not matter here.
    EXPECT_EQ(lang_langid_get() & 0x3ff, 0x09);
}

// The display names of the offered languages, and the position of a UI language in any
// list of them: found by the row's name, so a list of another order answers right.
// A choice that cannot be stored still changes the language for the run. The test runs
// again in a child whose settings folder cannot be made (a file stands in its place) and
// whose system language is French.
TEST(Language, ChoiceThatCannotBeStoredHoldsForTheRun)
{
    // The parent prepares the folders, starts the child and leaves. The variables have to be in
    // place from the child's start, and the language it changes stays in that process, so nothing
    // needs restoring here.
    if (!child_test_is_child()) {
        const std::filesystem::path dir = scratch_dir_make("lang_nostore");
        ASSERT_FALSE(dir.empty());
        // A plain file stands where the program's settings folder would be, so the folder cannot
        // be made. Unlike taking away write permission, this also works when the tests run as
        // root.
        write_file((dir / "ormix-viewer").string(), "not a folder\n");
        EXPECT_EQ(child_test_run({{"XDG_CONFIG_HOME", dir.string()},
                                  {"XDG_CONFIG_DIRS", (dir / "etc").string()},
                                  {"LANG", "fr_FR.UTF-8"},
                                  {"LC_ALL", std::nullopt},
                                  {"LC_MESSAGES", std::nullopt}}),
                  0);
        std::filesystem::remove_all(dir);
        return;
    }
    lang_select();
    ASSERT_EQ(lang_langid_get(), 0x40c);
    // The false result reports the failed storing. It is an ASSERT because the rest of the test
    // means nothing if the choice could be saved after all.
    ASSERT_FALSE(lang_langid_store(49403));
    dlg_language_answer_set([](const char16_t* const*, int, int) { return 1; });  // "Deutsch"
    lang_switch_command(nullptr);
    dlg_language_answer_set(nullptr);
    EXPECT_EQ(lang_langid_get(), 0x407);
    char16_t text[64];
    // The language is German by now, yet the settings hold no LangID. That shows the change came
    // from the running process and not from a value read back.
    EXPECT_EQ(settings_value_read(SETTINGS_USER, u"Software\\ORMIX", u"LangID", text, 64), SETTINGS_NONE);
}

TEST(Language, DisplayNamesListAndPositions)
{
    FixedStringList list{};
    EXPECT_EQ(lang_display_names_list(&list), 26);  // Russian is not offered
    ASSERT_EQ(list.count, 26);
    // The list counts from 1, so items[1] is the first name and items[26] the last of 26.
    EXPECT_EQ(std::u16string(list.items[1]), u"Deutsch (Germany)");
    EXPECT_EQ(std::u16string(list.items[26]), u"Turkce (Turkey)");
    // The index is found from both parts of the id. 0x816 is sublanguage 2 of language 0x16 and
    // has a row, while 0x416 is sublanguage 1 and has none. An id without a match answers 1, the
    // same as German's position, so 1 alone does not prove a match.
    EXPECT_EQ(lang_list_index(0x40c, &list), 5);
    EXPECT_EQ(lang_list_index(0x816, &list), 11);   // Portuguese, sublanguage 2
    EXPECT_EQ(lang_list_index(0x416, &list), 1);    // no row has sublanguage 1 for it
    EXPECT_EQ(lang_list_index(0x7c04, &list), 16);
    EXPECT_EQ(lang_list_index(0x419, &list), 1);    // Russian
    // The list can be used again after it is freed. The names appended next count from 1, which is
    // why the total below is 2 + 26 = 28.
    list_int_free(&list);

    list_strings_append_fixed(u"Français (France)", &list);
    list_strings_append_fixed(u"English", &list);
    EXPECT_EQ(lang_display_names_list(&list), 26);  // appended after what was there
    EXPECT_EQ(list.count, 28);
    EXPECT_EQ(lang_list_index(0x409, &list), 2);
    // French is now in the list twice, once from the text put in first and once from the appended
    // names, and the first one answers. German is found at 3, right behind the two names that were
    // there before.
    EXPECT_EQ(lang_list_index(0x40c, &list), 1);
    EXPECT_EQ(lang_list_index(0x407, &list), 3);
    list_int_free(&list);
}

// The table's lookups: by command, id and display name, each with its fallback when no
// row (or no offered row) answers.
TEST(Language, LookupsByCommandIdAndNameWithTheirFallbacks)
{
    const char16_t* key = nullptr;
    // The id is returned and the key name comes back through the pointer. An unknown command,
    // 12345 below, still fills both, with English.
    EXPECT_EQ(lang_by_command(49403, &key), 0xc);
    EXPECT_EQ(std::u16string(key), u"LANG_FRENCH");
    EXPECT_EQ(lang_by_command(49422, &key), 0x7c04);
    EXPECT_EQ(std::u16string(key), u"LANG_CHINESE_TRADITIONAL");
    EXPECT_EQ(lang_by_command(12345, &key), 9);
    EXPECT_EQ(std::u16string(key), u"LANG_ENGLISH");

    EXPECT_EQ(std::u16string(lang_code_get(0x10)), u"ITA");
    EXPECT_EQ(std::u16string(lang_code_get(0x19)), u"rus") << "codes are found for rows not offered too";
    EXPECT_EQ(std::u16string(lang_code_get(0x5)), u"eng");
    {
        // The inner block ends the life of this home before the lookups that follow, so the stored
        // Spanish choice does not reach them.
        TempHome home;
        home.user("[Software\\ORMIX]\nLangID=10\n");
        EXPECT_EQ(std::u16string(lang_code_get(0)), u"esp") << "0 is the stored language";
    }

    EXPECT_EQ(std::u16string(lang_name_get(0x8, 0)), u"Ελληνικά (Greek)");
    EXPECT_EQ(std::u16string(lang_name_get(0x8, 1)), u"Ελληνικά");
    // Names and codes fall back differently. A name that cannot be given becomes German, whereas
    // an unknown code above became "eng". A row that is not offered counts as missing for names
    // but not for codes.
    EXPECT_EQ(std::u16string(lang_name_get(0x19, 0)), u"Deutsch (Germany)") << "Russian is not offered";
    EXPECT_EQ(std::u16string(lang_name_get(0x5, 1)), u"Deutsch");

    EXPECT_EQ(lang_id_by_display_name(u"Svenska (Sweden)"), 0x1d);
    // Searching by display name skips the row that is not offered, so the Russian name is answered
    // like an unknown one: id 9, or command 49402 for English. The command lookup accepts null in
    // the same way.
    EXPECT_EQ(lang_id_by_display_name(u"русский (Russia)"), 9);
    EXPECT_EQ(lang_id_by_display_name(u"Klingon"), 9);
    EXPECT_EQ(lang_command_by_display_name(u"Svenska (Sweden)"), 49414);
    EXPECT_EQ(lang_command_by_display_name(u"русский (Russia)"), 49402);
    EXPECT_EQ(lang_command_by_display_name(nullptr), 49402);

    // The process's language is English again at the end, whatever fails.
    struct English {
        // Local objects are destroyed in reverse order, so home, declared after this one, has
        // already restored the environment. The destructor therefore needs a home of its own to
        // store English in. Being a destructor, it also runs when an assertion ends the test
        // early.
        ~English()
        {
            TempHome back;
            back.user("[Software\\ORMIX]\nLangID=9\n");
            lang_select();
        }
    } english;
    TempHome home;
    // Just the primary language 22 (0x16) is stored. The sublanguage comes from the table's row,
    // which gives 2 * 0x400 + 0x16 = 0x816.
    home.user("[Software\\ORMIX]\nLangID=22\n");
    lang_select();
    EXPECT_EQ(lang_primary_get(), 0x16);
    EXPECT_EQ(lang_langid_get(), 0x816);
}

TEST(Format, NumbersAndLengths)
{
    Model model;
    ProjectModel* m = model.m;
    opt_read_all(m);
    // In the architectural form the millimetres are split off as a raised digit. Below one metre
    // the rest is written in centimetres, so 0.885 gives 88 with a raised 5, and from one metre on
    // in metres, so 1.015 gives 1.01 with a raised 5. Rounding goes away from zero at a half and
    // treats 2.4999999999 as a half, while 2.4999 is too far below it.
    struct Case {
        const char* what;
        double value;
        int decimals, arch, strip;
        const char16_t* text;
        const char16_t* raised;
    } cases[] = {
        {"round half up", 2.5, 0, 0, 0, u"3", u""},
        {"round half down negative", -2.5, 0, 0, 0, u"-3", u""},
        {"below half", 0.49, 0, 0, 0, u"0", u""},
        {"negative above half", -0.7, 0, 0, 0, u"-1", u""},
        {"half with noise below 5e-7", 2.4999999999, 0, 0, 0, u"3", u""},
        {"below half beyond the noise", 2.4999, 0, 0, 0, u"2", u""},
        {"negative half with noise", -2.4999999999, 0, 0, 0, u"-3", u""},
        {"strip", 12.5, 3, 0, 1, u"12.5", u""},
        {"strip whole", 12.0, 3, 0, 1, u"12", u""},
        {"keep zeros", 12.0, 3, 0, 0, u"12.000", u""},
        {"negative zero", -0.0001, 3, 0, 1, u"-0", u""},
        {"25 decimals as 17", 0.1, 25, 0, 0, u"0.10000000000000001", u""},
        {"architectural cm", 0.885, 2, 1, 1, u"88", u"5"},
        {"architectural m", 1.015, 2, 1, 1, u"1.01", u"5"},
        {"architectural one metre", 1.0, 2, 1, 1, u"1.00", u""},
        {"architectural below one metre", 0.999, 2, 1, 1, u"99", u"9"},
        {"architectural no raised", 2.40, 2, 1, 1, u"2.40", u""},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so a case without a raised digit passes only if the function empties
        // the buffer itself.
        char16_t raised[16] = u"x";
        EXPECT_EQ(std::u16string(fmt_number_text(c.value, c.decimals, raised, c.arch, c.strip)), c.text) << c.what;
        EXPECT_EQ(std::u16string(raised), c.raised) << c.what;
    }
    // Style 1 writes inches with fractions and style 3 feet and inches: 30.5 is 2 * 12 + 6 1/2. A
    // value that rounds up carries over, so 0.999 becomes 1 inch and 11.999 a whole foot. Whole
    // feet keep the space after the foot mark. The 3e9 row is beyond a 32-bit integer, and styles
    // 0 and 5 give an empty text.
    struct Imperial {
        int style;
        double inches;
        int mark;
        const char16_t* text;
    } imperial[] = {
        {1, 10.5, 1, u"10 1/2\""}, {1, 0.75, 1, u"3/4\""},       {1, 0.999, 1, u"1\""},
        {1, 5.015625, 0, u"5 1/64"}, {3, 30.5, 1, u"2' 6 1/2\""}, {3, 24, 1, u"2' "},
        {3, 11.999, 1, u"1' "},      {1, -0.75, 0, u"-3/4"},      {1, 3e9, 0, u"3000000000"},
        {0, 5, 1, u""},              {5, 5, 1, u""},
    };
    for (const Imperial& c : imperial) {
        opt_imperial_style_set(m, c.style);
        EXPECT_EQ(std::u16string(fmt_value_text(m, c.inches, 2, 0, nullptr, 0, 2, c.mark, 1, 0)), c.text) << c.inches;
    }
    opt_imperial_style_set(m, 1);
    // A length this small is written as a decimal number even in the fraction style, not as 1/64.
    EXPECT_EQ(std::u16string(fmt_value_text(m, 0.01, 2, 0, nullptr, 0, 2, 0, 1, 0)), u"0.01");
    opt_imperial_style_set(m, 4);
    // Style 4 gives decimal feet: 30 / 12 = 2.5.
    EXPECT_EQ(std::u16string(fmt_value_text(m, 30, 2, 0, nullptr, 0, 2, 0, 1, 0)), u"2.5'");
    opt_imperial_style_set(m, 1);

    // The returned text lives in one of 90 slots used in turn. This call and the 89 after it fill
    // them without touching the first, and one more call overwrites it. A caller that keeps a text
    // for longer has to copy it.
    const char16_t* first = fmt_length_text_plain(m, 1.25, 2);
    for (int i = 0; i < 89; ++i) fmt_length_text_plain(m, 7, 0);
    EXPECT_EQ(std::u16string(first), u"1.25");
    fmt_length_text_plain(m, 7, 0);
    EXPECT_EQ(std::u16string(first), u"7");  // the 91st call reuses the first slot
}

TEST(Format, GroupsBytesDatesAndNaturalOrder)
{
    Model model;
    ProjectModel* m = model.m;
    opt_read_all(m);
    char16_t out[32];
    // INT32_MIN is in the table because its positive counterpart does not fit into 32 bits, so the
    // sign cannot be removed by negating the value in the same type.
    struct Group {
        int32_t value;
        const char16_t* text;
    } groups[] = {{1234567, u"1'234'567"}, {-1234, u"-1'234"}, {999, u"999"}, {INT32_MIN, u"-2'147'483'648"}};
    for (const Group& g : groups) EXPECT_EQ(std::u16string(fmt_int_grouped(m, g.value, out, 32)), g.text);
    // The text "1'234'567" has 9 characters and needs 10 with its terminator. A buffer of 9 gets
    // an empty text and not a shortened number, which could be mistaken for a real one.
    EXPECT_EQ(std::u16string(fmt_int_grouped(m, 1234567, out, 9)), u"");  // does not fit
    opt_want_separators_set(m, 0);
    EXPECT_EQ(std::u16string(fmt_int_grouped(m, 1234567, out, 32)), u"1234567");

    // Units step by 1000, not 1024, so 1000 bytes are already 1 KB. The last row is beyond 32 bits
    // and needs the 64-bit count.
    struct Bytes {
        int64_t n;
        const char16_t *number, *unit;
    } bytes[] = {{999, u"999", u"Byte"}, {1000, u"1", u"KB"}, {1500, u"1.5", u"KB"}, {2500000000LL, u"2.5", u"GB"}};
    for (const Bytes& b : bytes) {
        char16_t number[32], unit[8];
        fmt_byte_size_text(m, b.n, number, unit);
        EXPECT_EQ(std::u16string(number), b.number);
        EXPECT_EQ(std::u16string(unit), b.unit);
    }

    // The separator decides the order of the parts: year first with hyphens, day first with dots,
    // month first with slashes. All three texts mean 8 January 2026, so mixing up day and month
    // would give 20260801.
    for (const char16_t* text : {u"2026-01-08", u"8.1.2026", u"1/8/2026"}) {
        int y = 0, mo = 0, d = 0;
        EXPECT_EQ(fmt_date_parse(text, &y, &mo, &d), 1);
        EXPECT_EQ(y * 10000 + mo * 100 + d, 20260108) << utf8(text);
    }
    int y, mo, d;
    EXPECT_EQ(fmt_date_parse(u"32.1.2026", &y, &mo, &d), 0);
    EXPECT_EQ(fmt_date_parse(u"1.13.2026", &y, &mo, &d), 0);
    EXPECT_EQ(fmt_date_parse(u"2026", &y, &mo, &d), 0);

    EXPECT_EQ(fmt_compare_natural(u"Part 9", u"part 10"), -1);
    EXPECT_EQ(fmt_compare_natural(u"part 10", u"Part 9"), 1);
    EXPECT_EQ(fmt_compare_natural(u"Door", u"door"), 0);
    // Digits are compared as numbers, so 2 and 02 are equal and the letters after them decide.
    // Compared as plain text, "a02c" would come first.
    EXPECT_EQ(fmt_compare_natural(u"a2b", u"a02c"), -1);
}

TEST(RandomSeed, SeedsTheThreadsGenerator)
{
    // The reference stays bound to this thread's generator, so the seeding calls below can be
    // observed through it.
    RngThreadEngine& rng = rng_thread_engine();
    EXPECT_GE(app_random_seed(), 1);
    EXPECT_EQ(rng.seeded, 1);
    // The state is stored at position 624: the first draw twists the whole state first.
    std::ostringstream state;
    state << rng.engine;
    const std::string text = state.str();
    EXPECT_EQ(text.substr(text.rfind(' ') + 1), "624");
    std::istringstream in(text);
    // The copy takes over the state as it was written before any draw. Equal first draws then show
    // that the text holds the whole state and that writing it out changed nothing.
    std::mt19937 copy;
    in >> copy;
    const uint32_t a = rng.engine();
    EXPECT_EQ(a, copy());
    app_random_seed();
    // Compares the first draw after the new seeding with the first draw after the earlier one. Two
    // unrelated states could agree by chance, but just once in about four thousand million runs.
    EXPECT_NE(a, rng.engine());  // a fresh state, not the default seed

    // Two threads seeded together get states of their own.
    uint32_t first[2] = {0, 0};
    // Each thread writes an element of its own, so no lock is needed. The values are read after
    // both joins, which make the writes visible here.
    auto seed_and_draw = [&first](int i) {
        app_random_seed();
        first[i] = uint32_t(rng_thread_engine().engine());
    };
    std::thread one(seed_and_draw, 0), two(seed_and_draw, 1);
    one.join();
    two.join();
    EXPECT_NE(first[0], first[1]);
}

TEST(Format, LabelsAndDates)
{
    // The cleaning removes the "$" sign and the word "noflat", with or without brackets and in
    // either case, and trims the blanks that remain at the ends.
    EXPECT_EQ(std::u16string(fmt_label_text_clean(u" Door $A (noflat) ")), u"Door A");
    EXPECT_EQ(std::u16string(fmt_label_text_clean(u"Side NOFLAT")), u"Side");
    char16_t text[64];
    EXPECT_GT(fmt_date_of_time(text, 64, 0), 0);
    EXPECT_GT(fmt_time_now_text(text, 64), 0);
    EXPECT_EQ(text[2], u':');
    EXPECT_GE(fmt_year_now(), 2024);
    // With a length of 0 there is no room even for a terminator, and the function answers 0
    // characters.
    EXPECT_EQ(fmt_date_today(text, 0), 0);
}

TEST(Folders, LinesAndTheTemporaryFolder)
{
    std::string path = pw_temp_dir() + "/lines.txt";
    write_file(path, "   \n\t first line \t\nsecond\n");
    FILE* f = std::fopen(path.c_str(), "r");
    char16_t line[64];
    // The last argument accepts a blank line, which is returned as an empty text with result 0.
    // The three lines are taken in order, so each later check depends on the reads before it.
    ASSERT_EQ(file_read_line(f, line, 64, 1), 0);
    EXPECT_EQ(line[0], 0);  // blanks only, accepted as empty
    ASSERT_EQ(file_read_line(f, line, 64, 0), 0);
    EXPECT_EQ(utf8(line), "first line");
    // The line "second" does not fit into 4 units. It is used up all the same and returned empty
    // with result 0, so the next read meets the end of the file and answers -1. An empty text can
    // thus mean a blank line or one that was too long.
    ASSERT_EQ(file_read_line(f, line, 4, 0), 0);
    EXPECT_EQ(line[0], 0);  // longer than the buffer
    EXPECT_EQ(file_read_line(f, line, 64, 0), -1);
    std::fclose(f);

    const EnvOverride temp("TEMP", pw_temp_dir());
    char16_t buffer[260];
    dirs_temp_get(buffer);
    EXPECT_EQ(buffer[0] != 0, true);
}

// A new document takes its layers from the user's layer preset and layer-set files; with
// neither file it starts with the default names and the one set "Original layers".
TEST(Options, DocumentDefaultsReadTheUserLayerFiles)
{
    TempHome home;
    Model model;
    ProjectModel* m = model.m;
    // The first call runs in a fresh home without layer files, which gives the built-in names and
    // the single set. The same model is used again below, so the second call also has to replace
    // these.
    app_document_defaults(m, 0);
    EXPECT_EQ(std::u16string(layer_name_get(m, 7)), u"007");
    ASSERT_EQ(layer_set_count(m), 1);
    EXPECT_EQ(std::u16string(layer_set_get(m, 1)->name), u"Original layers");
    EXPECT_EQ(layer_set_current_get(m), 1);

    char16_t made[260];
    const char16_t* folder = dirs_known_folder(made, 260, 1, 0, DIRS_LOCAL_APPDATA);  // the per-user settings folder
    ASSERT_NE(folder, nullptr);
    // The files below must lie in the folder the program reads them from, so both ways of asking
    // for it have to agree before anything is written.
    ASSERT_EQ(utf8(dirs_user_settings_folder(0, 0)), utf8(folder));
    // The preset has three heading lines and then three lines for each of the 256 layers: a
    // separator, the name and five numbers. Layer 7 differs from the others, and the checks below
    // show the first number as visibility, the fourth as pen (12) and the fifth as line type (3).
    std::string preset = "h\nh\nh\n";
    for (int i = 1; i <= 256; ++i)
        preset += "-\n" + (i == 7 ? std::string("Fronts") : std::to_string(i)) + "\n" + (i == 7 ? "0,1,1,12,3" : "1,1,1,1,1") + "\n";
    write_file(utf8(folder) + "ormix_layer_default.omlay", preset);
    // After three heading lines comes the number of sets, here 2. Each set then has a separator,
    // its name, one further line and 256 rows of three numbers, one row per layer. The count has
    // to match the names in the loop below.
    std::string states = "h\nh\nh\n2\n";
    for (const char* name : {"Carcass", "Fronts off"}) {
        states += std::string("-\n") + name + "\n1\n";
        // Just the set whose name starts with F switches layer 7 off, so a mix-up of the two sets
        // or of neighbouring layers shows in the checks.
        for (int i = 1; i <= 256; ++i) states += i == 7 && name[0] == 'F' ? "0,1,1\n" : "1,1,1\n";
    }
    write_file(utf8(folder) + "ormix_layer_states.omstat", states);
    app_document_defaults(m, 0);
    EXPECT_EQ(std::u16string(layer_name_get(m, 7)), u"Fronts");
    EXPECT_EQ(std::u16string(layer_name_get(m, 8)), u"8");
    EXPECT_EQ(layer_visible_get(m, 7, 0, 0), 0);
    EXPECT_EQ(layer_visible_get(m, 8, 0, 0), 1);
    EXPECT_EQ(layer_pen_get(m, 7), 12);
    EXPECT_EQ(layer_linetype_get(m, 7), 3);
    ASSERT_EQ(layer_set_count(m), 2);
    EXPECT_EQ(std::u16string(layer_set_get(m, 2)->name), u"Fronts off");
    // The first index picks the column of the row, the second is the layer number counted from 1.
    // The switches are kept as the characters '0' and '1', so a test for zero would take both as
    // on.
    EXPECT_EQ(layer_set_get(m, 2)->rows[0][7], '0');
    EXPECT_EQ(layer_set_get(m, 2)->rows[0][8], '1');
    EXPECT_EQ(layer_set_get(m, 1)->rows[0][7], '1');
}
