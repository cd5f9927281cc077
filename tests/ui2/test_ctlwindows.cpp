// The control list with its windows under a display: measuring in dialog units,
// placement into scroll areas, tab order, operations and events from real input.
#include "ui2/ctllist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "support/wxsession.h"
#include "ui2/autosearch.h"
#include "ui2/ctldrawn.h"
#include "ui2/graycombo.h"
#include "ui2/uidraw.h"
#include "model/model.h"
#include "model/optload.h"
#include <wx/odcombo.h>
#include <wx/vlbox.h>

namespace {

struct Seen {
    int id, type, state, index;
    std::u16string text;
};

struct Owner {
    WxSession* wx;
    wxDialog* dialog;
    ControlList list{};
    std::vector<Seen> seen;
    explicit Owner(WxSession* session) : wx(session)
    {
        dialog = new wxDialog(nullptr, wxID_ANY, "controls", wxPoint(40, 40), wxSize(300, 200));
        dialog->Show();
    }
    ~Owner()
    {
        ui2_controls_free(&list);
        dialog->Destroy();
        WxSession::pump(3);
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    void init(ControlCallback build)
    {
        ui2_controls_callback_set(&list, build, this);
        ASSERT_EQ(ui2_controls_init(&list, dialog), 0);
        WxSession::pump(5);
    }
    int add(int kind, int first, int last, const char16_t* text = nullptr)
    {
        int id = 0;
        EXPECT_EQ(ui2_controls_add(&list, kind, first, last, text, &id, 0, 0), 0);
        return id;
    }
    ControlDesc& at(int id) { return *ui2_control_find(&list, id); }
    int px_x(int units) const { return dialog->ConvertDialogToPixels(wxSize(units, 0)).x; }
    int px_y(int units) const { return dialog->ConvertDialogToPixels(wxSize(0, units)).y; }

    static int record(ControlList* list, int id, const ControlEvent* e, void*)
    {
        auto* self = static_cast<Owner*>(ui2_controls_owner_get(list));
        self->seen.push_back({id, e->type, e->state, e->index, e->text ? std::u16string(e->text) : u""});
        return 0;
    }
    // Typing into a combo of the items "Alpha" and "Beta": "bet" matches no item, one
    // letter more is item 2 (matched without regard to case).
    void type_beta(wxTextEntry* entry)
    {
        entry->WriteText("bet");
        WxSession::pump(5);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().text, u"bet");
        EXPECT_EQ(seen.back().index, 0);
        entry->WriteText("a");
        WxSession::pump(5);
        EXPECT_EQ(seen.back().text, u"beta");
        EXPECT_EQ(seen.back().index, 2);
    }
    // What the toolkit does on a click: the native control changes its state, then
    // reports. (Synthetic pointer input does not reach GTK's buttons under Xvfb.)
    void click(wxWindow* w)
    {
        // Drawn controls take the mouse itself: a press and a release over them.
        if (dynamic_cast<Ui2DrawnButton*>(w)) {
            for (wxEventType t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
                wxMouseEvent mouse(t);
                mouse.SetPosition(wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2));
                mouse.SetEventObject(w);
                w->GetEventHandler()->ProcessEvent(mouse);
            }
            WxSession::pump(3);
            return;
        }
        wxEventType type = wxEVT_BUTTON;
        if (auto* c = dynamic_cast<wxCheckBox*>(w)) {
            type = wxEVT_CHECKBOX;
            c->Set3StateValue(c->Get3StateValue() == wxCHK_UNCHECKED ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        } else if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
            type = wxEVT_RADIOBUTTON;
            r->SetValue(true);
        }
        wxCommandEvent event(type, w->GetId());
        event.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(event);
        WxSession::pump(3);
    }
};

int no_build(ControlList*, int, const ControlEvent*, void*) { return 0; }

}  // namespace

TEST(ControlWindows, KindsMeasureInDialogUnits)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Owner o(&wx);
    o.init(no_build);
    const int edit = o.add(CTL_EDIT, 1, 1), multi = o.add(CTL_EDIT_MULTI, 1, 1), box = o.add(CTL_LIST_BOX, 2, 2);
    const int label = o.add(CTL_LABEL, 1, 1, u"Name"), ok = o.add(CTL_OK, 2, 2);
    const int big = o.add(CTL_NUMBER_EDIT, 1, 1, u"250"), plain = o.add(CTL_NUMBER_EDIT, 2, 2, u"x");
    ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
    EXPECT_GE(o.at(edit).w, o.px_x(42));
    EXPECT_GE(o.at(edit).h, o.px_y(12));
    for (int id : {multi, box}) {
        EXPECT_GE(o.at(id).w, o.px_x(42));
        EXPECT_GE(o.at(id).h, o.px_y(60));
    }
    EXPECT_GE(o.at(label).h, o.px_y(8));
    wxWindow* ok_window = o.at(ok).window;
    EXPECT_EQ(ok_window->GetId(), wxID_OK);
    EXPECT_EQ(o.at(ok).measured_w, ok_window->GetBestSize().x + 2 * o.px_x(4));
    EXPECT_EQ(o.at(ok).window->GetSize().x, o.at(ok).w);
    // A spin control gets at least the width the toolkit draws its entry and buttons in.
    for (int id : {big, plain}) EXPECT_GE(o.at(id).window->GetSize().x, o.at(id).window->GetBestSize().x) << id;
    auto* spin = static_cast<wxSpinCtrl*>(o.at(big).window);
    EXPECT_EQ(spin->GetMin(), 1);
    EXPECT_EQ(spin->GetMax(), 250);
    EXPECT_EQ(spin->GetValue(), 250);
    spin = static_cast<wxSpinCtrl*>(o.at(plain).window);
    EXPECT_EQ(spin->GetMax(), 100);
    EXPECT_EQ(spin->GetValue(), 1);
    EXPECT_EQ(o.dialog->GetClientSize(), wxSize(o.list.computed_w, o.list.computed_h));
}

// A long text is given the height the toolkit's label needs at the width it gets, as a
// message box builds it (a wrap width of 80 characters): long words and every length of
// an ordinary sentence, whose last line was lost when lines were counted by characters.
TEST(ControlWindows, WrappedTextGetsEveryLine)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    const std::string word(27, 'W');
    std::vector<std::string> texts = {word + " " + word + " " + word};
    const std::string sentence =
        "The project could not be saved because the folder it was opened from is no longer "
        "there; choose another folder for it, or check that the network drive is connected, "
        "and then try to save the project again under its own name.";
    for (size_t n = 60; n <= sentence.size(); n += 3) texts.push_back(sentence.substr(0, n));
    for (const std::string& text : texts) {
        Owner o(&wx);
        o.init(no_build);
        const std::u16string wide(text.begin(), text.end());
        const int id = o.add(CTL_TEXT, 1, 1, wide.c_str());
        o.add(CTL_OK, 1, 1);
        ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
        wxWindow* label = o.at(id).window;
        auto* widget = static_cast<GtkWidget*>(label->GetHandle());
        int least = 0, natural = 0;
        gtk_widget_get_preferred_height_for_width(widget, label->GetSize().x, &least, &natural);
        EXPECT_GE(label->GetSize().y, least) << text.size() << " characters, " << label->GetSize().x << " wide";
    }
}

TEST(ControlWindows, ScrollAreaChildrenCollapsedGroupAndTabOrder)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Owner o(&wx);
    o.init(no_build);
    const int first = o.add(CTL_EDIT, 1, 1);
    const int area = o.add(CTL_SCROLL_AREA, 1, 1);
    for (int i = 0; i < 3; ++i) o.add(CTL_TALL_PLACEHOLDER, 1, 1);
    const int inner = o.add(CTL_EDIT, 1, 1);
    o.add(CTL_GROUP_END, 1, 1);
    const int group = o.add(CTL_COLLAPSIBLE, 1, 1, u"More");
    const int hidden_edit = o.add(CTL_EDIT, 1, 1);
    o.add(CTL_GROUP_END, 1, 1);
    const int last = o.add(CTL_PUSH, 1, 1, u"Go");
    ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
    EXPECT_EQ(o.at(inner).window->GetParent(), o.at(area).window);
    EXPECT_EQ(o.at(area).window->GetSize().y, o.px_y(240));
    EXPECT_GT(o.at(area).content_h, o.px_y(240));
    EXPECT_EQ(o.at(area).window->GetScrollRange(wxVERTICAL), o.at(area).content_h);
    EXPECT_FALSE(o.at(hidden_edit).window->IsShown());
    EXPECT_FALSE(o.at(group).companion->IsShown());
    EXPECT_TRUE(o.at(group).window->IsShown());
    EXPECT_EQ(o.at(group).window->GetSize().x, o.at(group).measured_w);
    // Tab order of the owner's children follows the building order.
    const wxWindowList& kids = o.dialog->GetChildren();
    std::vector<wxWindow*> order(kids.begin(), kids.end());
    auto pos = [&](wxWindow* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    EXPECT_LT(pos(o.at(first).window), pos(o.at(area).window));
    EXPECT_LT(pos(o.at(area).window), pos(o.at(group).window));
    EXPECT_LT(pos(o.at(group).window), pos(o.at(last).window));
}

namespace {

// Moves the trackbar while the build runs: the position still reports.
int build_with_trackbar(ControlList* list, int, const ControlEvent*, void* user)
{
    auto* o = static_cast<Owner*>(user);
    const int bar = o->add(CTL_TRACKBAR, 1, 1);
    ui2_control_on_change_set(list, bar, Owner::record, nullptr);
    wxCommandEvent moved(wxEVT_SLIDER, o->at(bar).window->GetId());
    moved.SetEventObject(o->at(bar).window);
    o->at(bar).window->GetEventHandler()->ProcessEvent(moved);
    return 0;
}

}  // namespace

TEST(ControlEvents, ClicksChecksAndRadioWalk)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Owner o(&wx);
    o.init(build_with_trackbar);
    ASSERT_EQ(o.seen.size(), 1u);
    EXPECT_EQ(o.seen[0].type, 3);
    o.seen.clear();

    const int check = o.add(CTL_CHECK3, 1, 1, u"Three");
    const int r1 = o.add(CTL_RADIO_FIRST, 1, 1, u"a"), r2 = o.add(CTL_RADIO, 1, 1, u"b");
    o.add(CTL_LABEL, 1, 1, u"between");
    const int r3 = o.add(CTL_RADIO, 1, 1, u"c");
    const int r4 = o.add(CTL_RADIO_FIRST, 1, 1, u"d"), r5 = o.add(CTL_RADIO, 1, 1, u"e");
    const int label = o.add(CTL_LABEL, 1, 1, u"label");
    for (int id : {check, r1, r2, r3, r4, r5}) EXPECT_EQ(ui2_control_on_click_set(&o.list, id, Owner::record, nullptr), 0);
    EXPECT_EQ(ui2_control_on_click_set(&o.list, label, Owner::record, nullptr), -8004);
    ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
    WxSession::pump(5);

    EXPECT_EQ(ui2_control_check_set(&o.list, check, 2), 0);
    EXPECT_EQ(ui2_control_check_set(&o.list, r2, 2), 1);
    ASSERT_TRUE(o.seen.empty());  // quiet
    o.click(o.at(check).window);
    ASSERT_EQ(o.seen.size(), 1u);
    EXPECT_EQ(o.seen[0].state, 1);
    EXPECT_EQ(static_cast<wxCheckBox*>(o.at(check).window)->Get3StateValue(), wxCHK_CHECKED);
    o.click(o.at(check).window);
    EXPECT_EQ(o.seen.back().state, 0);

    o.seen.clear();
    ui2_control_check_set(&o.list, r2, 1);
    ui2_control_check_set(&o.list, r5, 1);
    o.click(o.at(r3).window);
    ASSERT_EQ(o.seen.size(), 1u);
    EXPECT_EQ(o.seen[0].id, r3);
    auto value = [&](int id) { return static_cast<wxRadioButton*>(o.at(id).window)->GetValue(); };
    EXPECT_FALSE(value(r1));
    EXPECT_FALSE(value(r2));
    EXPECT_TRUE(value(r3));
    EXPECT_FALSE(value(r4));
    EXPECT_TRUE(value(r5));  // the next group is left alone
    o.click(o.at(r3).window);
    EXPECT_EQ(o.seen.size(), 1u);  // already checked: nothing
}

TEST(ControlEvents, CollapseTypingAndQuietOperations)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Owner o(&wx);
    o.init(no_build);
    const int group = o.add(CTL_COLLAPSIBLE, 1, 1, u"Group");
    const int inside = o.add(CTL_EDIT, 1, 1);
    o.add(CTL_GROUP_END, 1, 1);
    const int combo = o.add(CTL_COMBO, 1, 1), drop = o.add(CTL_DROP_LIST, 1, 1), bar = o.add(CTL_TRACKBAR, 1, 1);
    const int edit = o.add(CTL_EDIT, 1, 1);
    for (const char16_t* item : {u"Alpha", u"Beta"}) ui2_control_item_insert(&o.list, combo, item, 0);
    ui2_control_on_click_set(&o.list, group, Owner::record, nullptr);
    for (int id : {combo, drop, edit}) ui2_control_on_change_set(&o.list, id, Owner::record, nullptr);
    ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
    WxSession::pump(5);

    EXPECT_EQ(ui2_control_check_set(&o.list, group, 1), 0);  // expanding lays out at once
    EXPECT_TRUE(o.at(inside).window->IsShown());
    const int expanded_h = o.list.computed_h;
    o.click(o.at(group).window);
    ASSERT_EQ(o.seen.size(), 1u);
    EXPECT_EQ(o.seen[0].state, 0);
    EXPECT_FALSE(o.at(inside).window->IsShown());
    EXPECT_LT(o.list.computed_h, expanded_h);

    o.seen.clear();
    o.at(combo).window->SetFocus();
    WxSession::pump(5);
    o.type_beta(static_cast<wxComboBox*>(o.at(combo).window));

    // Quiet operations: nothing comes back through the callbacks.
    o.seen.clear();
    ui2_control_text_set(&o.list, edit, u"set");
    ui2_control_text_set(&o.list, combo, u"Alpha");
    ui2_control_sel_set(&o.list, combo, 2);
    ui2_control_sel_set(&o.list, drop, 7);  // out of range: no selection
    EXPECT_EQ(ui2_control_item_insert(&o.list, drop, u"first", 1), 0);
    EXPECT_EQ(static_cast<wxChoice*>(o.at(drop).window)->GetSelection(), 0);
    WxSession::pump(5);
    EXPECT_TRUE(o.seen.empty());

    EXPECT_EQ(ui2_control_range_set(&o.list, bar, 0.4, 9.6), 0);
    auto* slider = static_cast<wxSlider*>(o.at(bar).window);
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 10);

    const int before = o.list.computed_h;
    EXPECT_EQ(ui2_control_hidden_set(&o.list, edit, 1), 0);
    EXPECT_FALSE(o.at(edit).window->IsShown());
    EXPECT_EQ(o.list.computed_h, before);
    ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
    EXPECT_LT(o.list.computed_h, before);
    EXPECT_EQ(ui2_control_hidden_set(&o.list, 4242, 1), -8003);
}

// A pick in an editable combo box is one change, reported once with the item's text and
// index, however many signals the toolkit sends for it; typing goes on reporting. So in
// the plain combo box, the search combo and the input area's grey field.
TEST(ControlEvents, PickInAnEditableComboReportsOnce)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    for (int kind : {int(CTL_COMBO), int(CTL_SEARCH_COMBO), int(CTL_INPUT_COMBO)}) {
        SCOPED_TRACE(kind);
        Owner o(&wx);
        o.init(no_build);
        const int first = o.add(kind, 1, 1), combo = o.add(kind, 1, 1);
        for (int id : {first, combo})
            for (const char16_t* item : {u"Alpha", u"Beta", u"Gamma"}) ui2_control_item_insert(&o.list, id, item, 0);
        for (int id : {first, combo}) ui2_control_on_change_set(&o.list, id, Owner::record, nullptr);
        ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
        WxSession::pump(5);

        wxTextEntry* entry = nullptr;
        if (auto* box = dynamic_cast<wxComboBox*>(o.at(combo).window)) {
            // What the drop-down does on a pick: the native box changes its active row.
            gtk_combo_box_set_active(GTK_COMBO_BOX(box->GetHandle()), 1);
            entry = box;
        } else {
            // The grey field's list, opened, takes Enter on its second row.
            auto* grey = dynamic_cast<wxOwnerDrawnComboBox*>(o.at(combo).window);
            ASSERT_NE(grey, nullptr);
            auto* rows = dynamic_cast<wxVListBox*>(grey->GetPopupControl()->GetControl());
            ASSERT_NE(rows, nullptr);
            grey->Popup();
            WxSession::pump(5);
            rows->SetSelection(1);
            wxKeyEvent enter(wxEVT_KEY_DOWN);
            enter.m_keyCode = WXK_RETURN;
            enter.SetEventObject(rows);
            rows->GetEventHandler()->ProcessEvent(enter);
            entry = grey;
        }
        // The list's selection event comes as a queued event.
        WxSession::pump(5);
        wxTheApp->ProcessPendingEvents();
        WxSession::pump(5);
        ASSERT_EQ(o.seen.size(), 1u);
        EXPECT_EQ(o.seen[0].id, combo);
        EXPECT_EQ(o.seen[0].type, 7);
        EXPECT_EQ(o.seen[0].text, u"Beta");
        EXPECT_EQ(o.seen[0].index, 2);

        o.seen.clear();
        o.at(combo).window->SetFocus();
        WxSession::pump(5);
        entry->ChangeValue("");
        if (kind != CTL_SEARCH_COMBO) {
            o.type_beta(entry);
            // The picked row's text typed again: typing, reported.
            entry->ChangeValue("");
            for (const char* typed : {"B", "eta"}) {
                entry->WriteText(typed);
                WxSession::pump(5);
            }
            EXPECT_EQ(o.seen.back().text, u"Beta");
            EXPECT_EQ(o.seen.back().index, 2);
        } else {
            // The search list narrows to the rows holding the typed text.
            entry->WriteText("amm");
            WxSession::pump(5);
            ASSERT_FALSE(o.seen.empty());
            EXPECT_EQ(o.seen.back().text, u"amm");
            EXPECT_EQ(static_cast<wxComboBox*>(entry)->GetCount(), 1u);
        }
        for (const Seen& s : o.seen) EXPECT_EQ(s.id, combo);
    }
}

// The input area's field is the program's grey combo box, typed into like an editable
// one; OK and Cancel without a text of their own read the program's words.
TEST(ControlEvents, InputFieldIsTheGreyComboAndButtonsTakeTheProgramsWords)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Owner o(&wx);
    o.init(no_build);
    const int field = o.add(CTL_INPUT_COMBO, 1, 1, u"12");
    const int ok = o.add(CTL_OK, 1, 1), cancel = o.add(CTL_CANCEL, 1, 1), named = o.add(CTL_OK, 1, 1, u"Apply");
    for (const char16_t* item : {u"Alpha", u"Beta"}) ui2_control_item_insert(&o.list, field, item, 0);
    ui2_control_on_change_set(&o.list, field, Owner::record, nullptr);
    ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
    WxSession::pump(5);

    auto* grey = dynamic_cast<CInputAreaComboBox*>(o.at(field).window);
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(grey->GetTextCtrl(), nullptr);  // a field to type into, not a drop-down list
    EXPECT_EQ(grey->GetValue(), "12");
    EXPECT_EQ(grey->GetCount(), 2u);
    grey->SetFocus();
    WxSession::pump(5);
    grey->ChangeValue("");
    o.type_beta(grey);
    o.seen.clear();
    EXPECT_EQ(ui2_control_text_set(&o.list, field, u"7.5"), 0);
    WxSession::pump(5);
    EXPECT_EQ(grey->GetValue(), "7.5");
    EXPECT_TRUE(o.seen.empty());
    EXPECT_EQ(ui2_control_hidden_set(&o.list, field, 1), 0);
    EXPECT_FALSE(grey->IsShown());

    EXPECT_EQ(o.at(ok).window->GetLabel(), "OK");
    EXPECT_EQ(o.at(ok).window->GetId(), wxID_OK);
    EXPECT_EQ(o.at(cancel).window->GetLabel(), "Cancel");
    EXPECT_EQ(o.at(cancel).window->GetId(), wxID_CANCEL);
    EXPECT_EQ(o.at(named).kind, CTL_PUSH);  // the OK id was taken
    EXPECT_EQ(o.at(named).window->GetLabel(), "Apply");
}

// Pens and line types are selected by their number: the second pen list has an entry for
// pen 0 before pen 1, and a number out of range selects the first entry.
TEST(ControlOperations, PensAndLineTypesSelectByNumber)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    pen_load_screen_settings(model_static());
    Owner o(&wx);
    o.init(no_build);
    const int pens = o.add(CTL_PEN_COMBO, 1, 1), with_zero = o.add(CTL_PEN_COMBO2, 1, 1);
    const int linetypes = o.add(CTL_LINETYPE_COMBO, 1, 1);
    auto selection = [&](int id) { return static_cast<wxOwnerDrawnComboBox*>(o.at(id).window)->GetSelection(); };
    const struct {
        int id, value, entry;
    } cases[] = {{pens, 3, 2}, {with_zero, 3, 3}, {with_zero, 1, 1}, {pens, 99999, 0}, {with_zero, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ui2_control_sel_set(&o.list, c.id, c.value), 0);
        EXPECT_EQ(selection(c.id), c.entry) << c.id << " " << c.value;
    }
    if (static_cast<wxOwnerDrawnComboBox*>(o.at(linetypes).window)->GetCount() >= 2) {
        EXPECT_EQ(ui2_control_sel_set(&o.list, linetypes, 2), 0);
        EXPECT_EQ(selection(linetypes), 1);
        EXPECT_EQ(ui2_control_sel_set(&o.list, linetypes, 0), 0);
        EXPECT_EQ(selection(linetypes), 0);
    }
}

// Clearing and reading item data reach the lists the caller fills (drop list, combo, list
// box), not the pen, line-type and layer combos, which keep the entries they fill
// themselves and answer 1.
TEST(ControlOperations, ClearAndItemDataLeaveTheSelfFilledCombos)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    pen_load_screen_settings(model_static());
    Owner o(&wx);
    o.init(no_build);
    const int drop = o.add(CTL_DROP_LIST, 1, 1), list = o.add(CTL_LIST_BOX, 1, 1);
    const int pens = o.add(CTL_PEN_COMBO, 1, 1), with_zero = o.add(CTL_PEN_COMBO2, 1, 1);
    const int linetypes = o.add(CTL_LINETYPE_COMBO, 1, 1), layers = o.add(CTL_LAYER_COMBO, 1, 1);
    for (int id : {drop, list}) {
        ASSERT_EQ(ui2_control_item_insert(&o.list, id, u"one", 0), 0);
        ASSERT_EQ(ui2_control_item_data_set(&o.list, id, 1, 42), 0);
        intptr_t v = 0;
        EXPECT_EQ(ui2_control_item_data_get(&o.list, id, 1, &v), 0) << id;
        EXPECT_EQ(v, 42) << id;
        EXPECT_EQ(ui2_control_items_clear(&o.list, id), 0) << id;
        EXPECT_EQ(dynamic_cast<wxItemContainer*>(o.at(id).window)->GetCount(), 0u) << id;
    }
    for (int id : {pens, with_zero, linetypes, layers}) {
        auto* items = dynamic_cast<wxItemContainer*>(o.at(id).window);
        ASSERT_NE(items, nullptr) << id;
        const unsigned filled = items->GetCount();
        intptr_t v = 7;
        EXPECT_EQ(ui2_control_item_data_get(&o.list, id, 1, &v), 1) << id;
        EXPECT_EQ(v, 7) << id;
        EXPECT_EQ(ui2_control_items_clear(&o.list, id), 1) << id;
        EXPECT_EQ(items->GetCount(), filled) << id;
    }
    EXPECT_GT(dynamic_cast<wxItemContainer*>(o.at(pens).window)->GetCount(), 0u);
}

// The value controls of a list that asks for it (the auto dialogs do) swallow the mouse
// wheel, so that turning it over a dialog changes no value; other controls and the
// controls of other lists see it as before.
TEST(ControlWindows, ValueControlsOfAnAutoDialogIgnoreTheWheel)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    for (int flags : {1, 0}) {
        SCOPED_TRACE(flags);
        Owner o(&wx);
        o.list.subclass_flags = flags;
        o.init(no_build);
        const int push = o.add(CTL_PUSH, 1, 1, u"Go"), drop = o.add(CTL_DROP_LIST, 1, 1);
        const int number = o.add(CTL_NUMBER_EDIT, 1, 1, u"5"), slider = o.add(CTL_TRACKBAR, 1, 1);
        auto swallowed = [&](int id) {
            wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
            wheel.m_wheelRotation = -120, wheel.m_wheelDelta = 120, wheel.m_linesPerAction = 3;
            wheel.SetEventObject(o.at(id).window);
            wheel.SetId(o.at(id).window->GetId());
            return o.at(id).window->GetEventHandler()->ProcessEvent(wheel);
        };
        EXPECT_FALSE(swallowed(push));
        for (int id : {drop, number, slider}) EXPECT_EQ(swallowed(id), flags == 1) << id;
    }
}

TEST(ControlOperations, FocusLeavesTheControlAndAnchorsMoveTheOwner)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "anchors", wxPoint(30, 30), wxSize(400, 300));
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(10, 10), wxSize(50, 50));
    frame->Show();
    ControlList list{};
    ui2_controls_callback_set(&list, no_build, nullptr);
    ASSERT_EQ(ui2_controls_init(&list, panel), 0);
    int first = 0, second = 0;
    ui2_controls_add(&list, CTL_EDIT, 1, 1, u"first", &first, 0, 0);
    ui2_controls_add(&list, CTL_EDIT, 1, 1, u"second", &second, 0, 0);
    ASSERT_EQ(ui2_controls_relayout(&list), 0);
    WxSession::pump(5);

    EXPECT_EQ(ui2_controls_anchor_set(&list, CTL_ANCHOR_RIGHT | CTL_ANCHOR_BOTTOM), 0);
    const wxSize client = frame->GetClientSize(), size = panel->GetSize();
    EXPECT_EQ(panel->GetPosition(), wxPoint(client.x - size.x, client.y - size.y));
    EXPECT_EQ(ui2_controls_anchor_set(&list, CTL_ANCHOR_RIGHT | CTL_ANCHOR_BOTTOM | CTL_RESIZE_X), 1);
    EXPECT_EQ(ui2_controls_anchor_set(&list, CTL_ANCHOR_LEFT), 0);  // y stays
    EXPECT_EQ(panel->GetPosition(), wxPoint(0, client.y - size.y));

    EXPECT_EQ(ui2_control_focus_leave(&list, 99), -8003);
    ui2_control_focus_set(&list, first);
    WxSession::pump(5);
    if (wxWindow::FindFocus() == ui2_control_hwnd_get(&list, first)) {
        EXPECT_EQ(ui2_control_focus_leave(&list, first), 0);
        EXPECT_NE(wxWindow::FindFocus(), ui2_control_hwnd_get(&list, first));
    }
    EXPECT_EQ(ui2_control_focus_leave(&list, second), 0);  // not there: nothing to do
    ui2_controls_free(&list);
    frame->Destroy();
    WxSession::pump(3);
}

// Every kind must take the size the layout gives it: a size given at creation becomes
// the window's least and best size, and a one-line control would be measured, and
// kept, 100 pixels tall whatever the layout asks.
TEST(ControlWindows, KindsTakeTheSizeTheLayoutGives)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Owner o(&wx);
    o.init(no_build);
    using Make = wxWindow* (*)(wxWindow*);
    struct Case {
        const char* name;
        int kind;
        Make natural;  // the same kind of window at its own size; null for taller kinds
        int least_units;
    };
    const Case cases[] = {
        {"label", CTL_LABEL, [](wxWindow* p) -> wxWindow* { return new wxStaticText(p, wxID_ANY, "Ab"); }, 8},
        {"edit", CTL_EDIT, [](wxWindow* p) -> wxWindow* { return new wxTextCtrl(p, wxID_ANY, "Ab"); }, 12},
        {"read-only edit", CTL_EDIT_READONLY,
         [](wxWindow* p) -> wxWindow* {
             return new wxTextCtrl(p, wxID_ANY, "Ab", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
         },
         12},
        {"number edit", CTL_NUMBER_EDIT, [](wxWindow* p) -> wxWindow* { return new wxSpinCtrl(p, wxID_ANY, "1"); },
         12},
        {"drop list", CTL_DROP_LIST, [](wxWindow* p) -> wxWindow* { return new wxChoice(p, wxID_ANY); }, 12},
        {"file list", CTL_FILE_LIST, [](wxWindow* p) -> wxWindow* { return new wxChoice(p, wxID_ANY); }, 12},
        {"combo", CTL_COMBO, [](wxWindow* p) -> wxWindow* { return new wxComboBox(p, wxID_ANY, "Ab"); }, 12},
        {"trackbar", CTL_TRACKBAR, [](wxWindow* p) -> wxWindow* { return new wxSlider(p, wxID_ANY, 0, 0, 100); },
         12},
        {"multi-line edit", CTL_EDIT_MULTI, nullptr, 0},
        {"read-only multi-line edit", CTL_EDIT_MULTI_READONLY, nullptr, 0},
        {"list box", CTL_LIST_BOX, nullptr, 0},
        {"orientation", CTL_ORIENTATION, nullptr, 0},
        {"group box", CTL_GROUP_BOX, nullptr, 0},
    };
    // A column and a row of its own for each: the small layout gives every control its
    // own width, most of them under the parked 100 pixels.
    std::vector<int> ids, ends;
    int column = 0;
    for (const Case& c : cases) {
        ++column;
        ids.push_back(o.add(c.kind, column, column, u"Ab"));
        ends.push_back(c.kind == CTL_GROUP_BOX ? o.add(CTL_GROUP_END, column, column) : 0);
        o.add(CTL_ROW_BREAK, 1, column);
    }
    ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
    for (int width : {0, o.list.computed_w + 600}) {
        ASSERT_EQ(ui2_controls_width_set(&o.list, width), 0);
        ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
        WxSession::pump(3);
        for (size_t i = 0; i < ids.size(); ++i) {
            const ControlDesc& d = o.at(ids[i]);
            SCOPED_TRACE(testing::Message() << cases[i].name << " at width " << width);
            ASSERT_NE(d.window, nullptr);
            if (ends[i]) {
                const ControlDesc& end = o.at(ends[i]);
                EXPECT_EQ(d.window->GetRect(), wxRect(d.x, d.y, d.w, end.y + end.h - d.y));
                continue;
            }
            EXPECT_EQ(d.window->GetRect(), wxRect(d.x, d.y, d.w, d.h));
            if (!cases[i].natural) continue;
            wxWindow* natural = cases[i].natural(o.dialog);
            EXPECT_EQ(d.h, std::max(natural->GetBestSize().y, o.px_y(cases[i].least_units)));
            natural->Destroy();
        }
    }
}

// Kind 40 is the auto-search combo: items added through the list and typed text narrow it.
TEST(ControlWindows, SearchComboNarrowsToTypedText)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Owner o(&wx);
    o.init(no_build);
    const int id = o.add(CTL_SEARCH_COMBO, 1, 1, u"");
    ASSERT_EQ(ui2_controls_relayout(&o.list), 0);
    for (const char16_t* item : {u"Oak Door", u"Base cabinet", u"Worktop"})
        ASSERT_GE(ui2_control_item_insert(&o.list, id, item, -1), 0);
    auto* combo = dynamic_cast<CComboBoxAutoSearch*>(o.at(id).window);
    ASSERT_NE(combo, nullptr);
    combo->WriteText("CAB");
    WxSession::pump();
    ASSERT_EQ(combo->GetCount(), 1u);
    EXPECT_EQ(combo->GetString(0), "Base cabinet");
    EXPECT_EQ(combo->FullList().count, 3);
}

// A bold label stays bold when it is given a plain font later (a dialog's font, a DPI's);
// a plain label takes the font as given.
TEST(ControlWindows, BoldLabelKeepsItsFontBold)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Owner o(&wx);
    o.init(no_build);
    const int plain = o.add(CTL_LABEL, 1, 1, u"Plain");
    const int bold = o.add(CTL_BOLD_LABEL, 2, 2, u"Prompt");
    wxWindow* plain_w = ui2_control_hwnd_get(&o.list, plain);
    wxWindow* bold_w = ui2_control_hwnd_get(&o.list, bold);
    ASSERT_TRUE(plain_w && bold_w);
    EXPECT_EQ(bold_w->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    wxFont later = plain_w->GetFont();
    later.SetWeight(wxFONTWEIGHT_NORMAL);
    later.SetPointSize(later.GetPointSize() + 3);
    plain_w->SetFont(later);
    bold_w->SetFont(later);
    EXPECT_EQ(plain_w->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(bold_w->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(bold_w->GetFont().GetPointSize(), later.GetPointSize());
    // A window that cannot keep it is made bold this once.
    EXPECT_EQ(ui2_control_bold_font_set(plain_w), 1);
    EXPECT_EQ(plain_w->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(ui2_control_bold_font_set(nullptr), -8003);
}
