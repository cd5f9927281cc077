// Parameter pages: getter and setter dispatch by type, the settings command's empty
// popup, sections switched from the section list, the slider's default range and rows
// shown again after a change of a row that asks for it.
#include "app/parampage.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "support/modelfix.h"
#include "support/scriptpump.h"
#include "support/wxsession.h"
#include "ui2/autodlg.h"
#include "ui2/cmddefer.h"
#include "ui2/insession.h"

namespace {

// Exercises parameter rows whose getters and setters work on the globals below, first through the
// dispatch functions and then through a running page. The page tests queue a step in a ScriptPump
// before they open the dialog, since the opening call returns only once the dialog has closed; the
// step looks at the controls, fires events and closes the page. The globals outlive a test, so a
// test sets the ones it relies on before use.
int g_flag = 0, g_sets = 0;
double g_ratio = 0.25;

int flag_get(ProjectModel*) { return g_flag; }
// The counter shows that a setter ran even where the value stays the same, as when an inverted row
// writes 0 over 0.
void flag_set(ProjectModel*, int value) { g_flag = value, ++g_sets; }
double ratio_get(ProjectModel*) { return g_ratio; }
void ratio_set(ProjectModel*, double value) { g_ratio = value, ++g_sets; }
const char16_t* name_get(ProjectModel*) { return u"kitchen"; }
int never(ProjectModel*) { return 0; }

// Dispatch goes by the type fields, so each type must be set together with the matching function
// member. Every row made here shares g_flag, which lets one row's change show in another. Callers
// keep the returned index, which counts from 1.
int flag_row(ParamList* list, int kind, int refresh)
{
    const int i = param_list_add(list, kind, 0, u"Flag");
    list->params[i].getter_type = PARAM_GET_INT;
    list->params[i].getter.integer = flag_get;
    list->params[i].setter_type = PARAM_SET_INT;
    list->params[i].setter.integer = flag_set;
    list->params[i].refresh_others = refresh;
    return i;
}

int ratio_row(ParamList* list)
{
    const int i = param_list_add(list, PARAM_SLIDER, 0, u"Ratio");
    list->params[i].getter_type = PARAM_GET_DOUBLE;
    list->params[i].getter.number = ratio_get;
    list->params[i].setter_type = PARAM_SET_DOUBLE;
    list->params[i].setter.number = ratio_set;
    return i;
}

// Call this only from a pumped step while a page is open: the casts are unchecked and take the
// input session's window to be a Ui2AutoDialog.
ControlList* running_list()
{
    return static_cast<Ui2AutoDialog*>(static_cast<wxWindow*>(input_session_window_get()))->list();
}

// Picks controls by the class of their actual widget and returns the ids in list order, so the
// first check box id belongs to the first check row. Collect the ids again after a section change,
// because the rows' controls are replaced.
template <class W>
std::vector<int> ids_of(ControlList* list)
{
    std::vector<int> ids;
    // Controls count from 1, and slots whose kind is 0 are passed over.
    for (int i = 1; i <= list->count; ++i)
        if (list->controls[i].kind && dynamic_cast<W*>(list->controls[i].window)) ids.push_back(list->controls[i].id);
    return ids;
}

}  // namespace

TEST(ParamPage, DispatchChecksIndexAndType)
{
    ParamList list{};
    const int flag = flag_row(&list, PARAM_CHECK, 0);
    const int ratio = ratio_row(&list);
    const int name = param_list_add(&list, PARAM_TEXT, 0, u"Name");
    list.params[name].getter_type = PARAM_GET_TEXT;
    list.params[name].getter.text = name_get;
    list.params[name].enabled_type = PARAM_ENABLED_MODEL;
    list.params[name].enabled.model = never;
    int value = -1;
    double number = -1;
    char16_t text[4];
    EXPECT_EQ(param_get_int(nullptr, &list, 0, &value), -8002);
    // The list has three rows, so 1 to 3 are valid; 0 and 4 are the nearest indices outside and
    // give -8002. A valid row of another type gives -8010.
    EXPECT_EQ(param_get_int(nullptr, &list, 4, &value), -8002);
    EXPECT_EQ(param_get_int(nullptr, &list, ratio, &value), -8010);
    EXPECT_EQ(param_get_double(nullptr, &list, flag, &number), -8010);
    EXPECT_EQ(param_set_text(nullptr, &list, flag, u"x"), -8010);
    // None of the refused reads has touched the output, which still holds its starting value.
    EXPECT_EQ(value, -1);
    g_flag = 0, g_sets = 0;
    list.params[flag].inverted = 1;
    ASSERT_EQ(param_get_int(nullptr, &list, flag, &value), 0);
    EXPECT_EQ(value, 1);  // the negated truth value
    EXPECT_EQ(param_set_int(nullptr, &list, flag, 1), 0);
    // Inversion works both ways: the stored 0 was read as 1, and setting 1 stores 0.
    EXPECT_EQ(g_flag, 0);
    EXPECT_EQ(param_set_double(nullptr, &list, ratio, 0.5), 0);
    EXPECT_EQ(g_ratio, 0.5);
    // One call came from the flag row and one from the ratio row.
    EXPECT_EQ(g_sets, 2);
    ASSERT_EQ(param_get_text(nullptr, &list, name, text, 4), 0);
    EXPECT_EQ(std::u16string(text), u"kit");  // cut to the buffer
    // The flag row has no enabled function and counts as enabled; the name row asks never, which
    // answers 0. The same return value also carries the error for a bad index.
    EXPECT_EQ(param_enabled_get(nullptr, &list, flag), 1);
    EXPECT_EQ(param_enabled_get(nullptr, &list, name), 0);
    EXPECT_EQ(param_enabled_get(nullptr, &list, 9), -8002);
    param_list_free(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.params, nullptr);
}

TEST(ParamPage, SettingsCommandOpensAnEmptyPanelThatClosesWhenClickedAway)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    wxString title;
    int controls = -1;
    bool caption = true;
    ScriptPump pump;
    pump.push([&] {
        auto* dialog = static_cast<wxWindow*>(input_session_window_get());
        title = dialog->GetLabel();
        caption = dialog->HasFlag(wxCAPTION);
        controls = running_list()->count;
        // The false says that the window loses activation, as it does when the user clicks
        // elsewhere. Handing it straight to the dialog's handler closes the panel without real
        // focus changes, and so lets settings_page_cmd return.
        wxActivateEvent event(wxEVT_ACTIVATE, false);
        event.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(event);
    });
    EXPECT_EQ(settings_page_cmd(nullptr), 0);
    // An empty pump proves that the step ran; otherwise the values checked below would still be
    // the starting ones.
    EXPECT_TRUE(pump.empty());
    EXPECT_EQ(title, "Settings");
    EXPECT_FALSE(caption);
    EXPECT_EQ(controls, 0);
    EXPECT_EQ(input_session_top_get(), nullptr);
    cmd_deferred_drop();
}

TEST(ParamPage, SectionsSwitchAndTheSliderSpansItsDefaultRange)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ParamList list{};
    param_list_add(&list, PARAM_SECTION, 0, u"General");
    // The last argument makes this row ask the others to refresh. The next row reads the same
    // g_flag but has to be shown again before its box can follow.
    flag_row(&list, PARAM_CHECK, 1);
    flag_row(&list, PARAM_CHECK, 0);
    param_list_add(&list, PARAM_SECTION, 0, u"Display");
    const int ratio = ratio_row(&list);
    list.params[ratio].layout_flag = 2;
    g_flag = 0, g_ratio = 0.25;
    ScriptPump pump;
    pump.push([&] {
        ControlList* c = running_list();
        auto* sections = dynamic_cast<wxListBox*>(ui2_control_hwnd_get(c, ids_of<wxListBox>(c).at(0)));
        ASSERT_NE(sections, nullptr);
        EXPECT_EQ(sections->GetCount(), 2u);
        const std::vector<int> checks = ids_of<wxCheckBox>(c);
        ASSERT_EQ(checks.size(), 2u);
        // A click on the first row sets the flag; it asks the second row to follow.
        ControlEvent click{};
        click.type = 1, click.state = 1;
        ui2_control_fire(c, checks[0], CTL_EV_CLICK, &click);
        EXPECT_EQ(g_flag, 1);
        EXPECT_EQ(static_cast<wxCheckBox*>(ui2_control_hwnd_get(c, checks[1]))->Get3StateValue(), wxCHK_CHECKED);
        // The second section replaces the rows.
        ControlEvent pick{};
        // Sections count from 1 here, so index 2 is "Display", the section with the slider.
        pick.type = 7, pick.index = 2;
        ui2_control_fire(c, ids_of<wxListBox>(c).at(0), CTL_EV_CHANGE, &pick);
        EXPECT_TRUE(ids_of<wxCheckBox>(c).empty());
        const std::vector<int> sliders = ids_of<wxSlider>(c);
        ASSERT_EQ(sliders.size(), 1u);
        auto* slider = static_cast<wxSlider*>(ui2_control_hwnd_get(c, sliders[0]));
        EXPECT_EQ(slider->GetMin(), 0);
        EXPECT_EQ(slider->GetMax(), 10000);
        // The slider works in whole steps from 0 to 10000 over the row's default range, so the
        // ratio 0.25 stands at 0.25 * 10000 = 2500.
        EXPECT_EQ(slider->GetValue(), 2500);
        // The row's layout flag reaches its label and its slider; the first section's
        // rows had none.
        const std::vector<int> labels = ids_of<wxStaticText>(c);
        // Counts the labels that carry the flag and not just whether one does, so a flag spilling
        // over to another label would be noticed too.
        int flagged = 0;
        for (int id : labels)
            if (ui2_control_find(c, id)->value == 2) ++flagged;
        EXPECT_EQ(flagged, 1);
        EXPECT_EQ(ui2_control_find(c, sliders[0])->value, 2);
        // Ends the page as the Enter key would; param_page_run below is waiting for this.
        input_session_confirm(INPUT_CONFIRM_ENTER, 0);
    });
    HeapModel model;
    EXPECT_EQ(param_page_run(model, &list, 0), 0);
    EXPECT_TRUE(pump.empty());
    param_list_free(&list);
    cmd_deferred_drop();
}
