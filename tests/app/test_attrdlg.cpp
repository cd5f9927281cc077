// The attributes dialog's rows and values, and the dialog under Xvfb: "<Different>",
// the disabled pen combo, the empty group path, the row order and Cancel.
#include "app/attrdlg.h"

#include "appearance/hatchdef.h"
#include "appearance/layer.h"
#include "appearance/mat.h"
#include "attributes/attraccess.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "attributes/attrreg.h"
#include "attributes/variant.h"
#include "core/list.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "model/options.h"
#include "model/model.h"
#include "model/edgetab.h"
#include "model/geomfix.h"
#include "support/scriptpump.h"
#include "support/wxsession.h"
#include "ui2/autodlg.h"
#include "ui2/cmddefer.h"
#include "ui2/insession.h"
#include "ui2/scrollarea.h"
#include "ui2/uitext.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/odcombo.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "ui2/uicmdid.h"

namespace {

// Tests the attributes dialog at two levels: the functions that choose the rows and format their
// values, and the running dialog. The fixture holds a model of two parts without edges and a list
// of both. A dialog test first queues a script on a ScriptPump and then calls the blocking run
// function; the script finds the open window, reads its controls into local variables and clicks
// Cancel, which makes the call return -3. Controls are matched to rows by their position on the
// screen.
struct AttrDialog : ::testing::Test {
    ProjectModel m{};
    IntList both{};
    AttrDialog()
    {
        attr_registry_setup();
        fix_build(&m, {FixPart{1, {}, {}}, FixPart{1, {}, {}}});
        list_int_append(1, &both);
        list_int_append(2, &both);
    }
    ~AttrDialog() override
    {
        list_int_free(&both);
        model_free_all(&m);
    }
    // Gives the text of one attribute for a list of parts; the 4 passed on is the object kind for
    // parts.
    std::u16string value(int id, const IntList* objects)
    {
        char16_t text[256];
        dlg_attributes_value_text(&m, 4, objects, id, text, 256);
        return text;
    }
    std::vector<int> rows(int kind)
    {
        IntList ids{};
        EXPECT_EQ(dlg_attributes_row_ids(&m, kind, &ids), 0);
        // IntList keeps its entries from index 1, so slot 0 is skipped and the range ends one past
        // items[count].
        std::vector<int> v(ids.items + 1, ids.items + 1 + ids.count);
        list_int_free(&ids);
        return v;
    }
};

TEST_F(AttrDialog, RowsFollowTheFixedOrderThenAscendingIdsOfWhatApplies)
{
    const std::vector<int> leading = {3,    9,   10,  58,  62,   63,   1064, 46,   8,  43, 74, 2,   4,
                                      1011, 127, 128, 45,  60,   14,   67,   1015, 4015, 65, 66, 1035, 61,
                                      126,  69,  124, 125, 51,   52,   53,   54,   55,   56, 70};
    for (int kind : {4, 6, 17}) {
        SCOPED_TRACE(kind);
        const std::vector<int> ids = rows(kind);
        ASSERT_FALSE(ids.empty());
        size_t k = 0;
        // Steps through the fixed order and moves k on only when the next row has that id, so ids
        // that do not apply to this kind are passed over. Afterwards k is the number of rows that
        // follow the fixed order.
        for (int id : leading)
            if (k < ids.size() && ids[k] == id) ++k;
        for (size_t j = k; j < ids.size(); ++j) {
            EXPECT_EQ(std::count(leading.begin(), leading.end(), ids[j]), 0) << ids[j] << " out of the fixed order";
            // The first row after the fixed part has no smaller neighbour to respect, so the
            // ascending check starts with the second one.
            if (j > k) {
                EXPECT_LT(ids[j - 1], ids[j]);
            }
        }
        for (int id : ids) EXPECT_EQ(attr_applies_to_kind(&m, kind, id), 1) << id;
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "each id once";
    }
    EXPECT_EQ(rows(4).front(), 3) << "parts start with their name";
}

TEST_F(AttrDialog, ValuesOfSeveralObjectsShowDifferentWhereTheyDiffer)
{
    ASSERT_EQ(model_entity_attr_set_text(&m, 4, 1, 3, u"Door"), 0);
    ASSERT_EQ(model_entity_attr_set_text(&m, 4, 2, 3, u"Door"), 0);
    EXPECT_EQ(value(3, &both), u"Door");
    ASSERT_EQ(model_entity_attr_set_text(&m, 4, 2, 3, u"Shelf"), 0);
    EXPECT_EQ(value(3, &both), u"<Different>");
    IntList first{};
    list_int_append(1, &first);
    EXPECT_EQ(value(3, &first), u"Door");
    list_int_free(&first);
    // An empty list gives an empty text and not "<Different>", as there is nothing to compare.
    IntList none{};
    EXPECT_EQ(value(3, &none), u"");
}

// Numbers are written as the parts lists write them: by the attribute's value type and
// decimals, without trailing zeros, lengths in the project's unit notation.
TEST_F(AttrDialog, NumbersFollowTheValueTypeAndTheProjectUnit)
{
    // The assertion inside the lambda leaves only the lambda, so a failed set is reported here and
    // the test runs on to its value checks.
    auto set = [&](int part, int id, double x) {
        Variant v{};
        v.flags = VARIANT_NUMBER;
        v.number = x;
        ASSERT_GE(model_entity_attr_set(&m, 4, part, id, &v), 0) << id;
    };
    opt_fields_start_values(&m);
    IntList second{};
    list_int_append(2, &second);
    model_unit_set(&m, u"mm");
    set(2, 65, 40);   // a length with one decimal
    set(2, 61, 1.5);  // a number with four decimals
    // One decimal would allow 40.0; the trailing zero is dropped along with the point.
    EXPECT_EQ(value(65, &second), u"40");
    EXPECT_EQ(value(61, &second), u"1.5");
    model_unit_set(&m, u"inch");
    set(2, 65, 16.5);
    // The number is taken to be in the project's unit and is not converted: 16.5 under inch is
    // written as a whole number and a fraction.
    EXPECT_EQ(value(65, &second), u"16 1/2");
    list_int_free(&second);
}

// The pen row shows the pen most of the part's edges carry, the core hatching row the
// name of the part's hatch definition (its own, else its material's).
TEST(AttrDialogValues, PenAndCoreHatchingOfTheSecondPart)
{
    attr_registry_setup();
    ProjectModel m{};
    fix_build(&m, {FixPart{3, {{1, 2, 3}}, {{1, 2, 1, 0}, {2, 3, 1, 0}, {3, 1, 1, 0}}},
                   FixPart{3, {{4, 5, 6}}, {{4, 5, 2, 0}, {5, 6, 2, 0}, {6, 4, 2, 0}}}});
    // Edges 1 to 3 belong to the first part and 4 to 6 to the second. The second part has pens 7,
    // 9, 7, so 7 wins by two to one, and the 4s of the other part must not count.
    const int pens[] = {4, 4, 4, 7, 9, 7};
    for (int e = 1; e <= 6; ++e) model_edge_pen_linetype_set(&m, 0, e, pens[e - 1], 1);
    int d = 0;
    ASSERT_EQ(hatch_def_add(&m, &d, 1), 0);
    hatch_def_type_set(&m, d, 3);
    int mi = 0;
    ASSERT_EQ(mat_add(&m, &mi, 1), 0);
    // The material refers to the hatch definition by id, not by the index that hatch_def_add
    // returned, and the part refers to the material in the same way. Part 2 gets no hatching of
    // its own here, so the lookup has to go through the material.
    ASSERT_EQ(mat_core_hatching_set(&m, mi, hatch_def_id_get(&m, d)), 0);
    ASSERT_EQ(attr_part_material_id_set(&m, 2, mat_id_get(&m, mi)), 0);
    IntList second{};
    list_int_append(2, &second);
    char16_t text[256];
    dlg_attributes_value_text(&m, 4, &second, 62, text, 256);
    EXPECT_EQ(std::u16string(text), u"7");
    dlg_attributes_value_text(&m, 4, &second, 67, text, 256);
    EXPECT_EQ(std::u16string(text), u"Equal height");
    list_int_free(&second);
    model_free_all(&m);
}

// Every descendant of a window, depth first.
void walk(wxWindow* w, const std::function<void(wxWindow*)>& f)
{
    for (wxWindow* child : w->GetChildren()) {
        f(child);
        walk(child, f);
    }
}

// Returns the first dialog of this class among the toolkit's top-level windows, or null if none is
// open. The scripts rely on just one being open when they call it.
Ui2AutoDialog* open_dialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<Ui2AutoDialog*>(w)) return d;
    return nullptr;
}

// Sends the button event straight to its handler and returns when the handler is done. If the
// handler opens another modal dialog, this call lasts until that dialog is closed.
void click(wxWindow* button)
{
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}

void click_cancel(wxWindow* dialog) { click(dialog->FindWindow(wxID_CANCEL)); }

TEST_F(AttrDialog, DialogShowsReadOnlyRowsInOrderAndCancelEndsIt)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    model_entity_attr_set_text(&m, 4, 1, 3, u"Door");
    model_entity_attr_set_text(&m, 4, 2, 3, u"Shelf");
    // Parts without edges take their layer's pen: two layers of other pens.
    layer_pen_set(&m, 2, 3);
    layer_pen_set(&m, 3, 5);
    ASSERT_GE(attr_part_layer_set(&m, 1, 2), 0);
    ASSERT_GE(attr_part_layer_set(&m, 2, 3), 0);
    // Set by the script and checked after the run. Without it a script that never ran could leave
    // the test green, since its expectations would not have been evaluated.
    bool seen = false;
    ScriptPump pump;
    // The script has to be queued before the dialog is started, because dlg_attributes_run does
    // not return until the dialog ends.
    pump.push([&] {
        Ui2AutoDialog* d = open_dialog();
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->GetTitle().ToStdString(), "Attributes of part nr 1");
        std::vector<wxStaticText*> labels;
        std::vector<wxTextCtrl*> edits;
        // The pen row is an owner-drawn pen combo; plain choices stand for the other kinds.
        std::vector<std::pair<wxWindow*, wxItemContainer*>> combos;
        walk(d, [&](wxWindow* w) {
            if (auto* t = dynamic_cast<wxStaticText*>(w)) labels.push_back(t);
            if (auto* e = dynamic_cast<wxTextCtrl*>(w)) edits.push_back(e);
            // The same control is stored twice because wxItemContainer is not a window: the window
            // pointer tells whether it is enabled, the container pointer gives the selection.
            if (auto* c = dynamic_cast<wxChoice*>(w)) combos.emplace_back(c, c);
            if (auto* c = dynamic_cast<wxOwnerDrawnComboBox*>(w)) combos.emplace_back(c, c);
        });
        // Children come in the order of creation, which need not be the order on the screen, so
        // rows are sorted by height on the screen. The stable sort keeps controls at equal height
        // in their tree order.
        const auto by_y = [](wxWindow* a, wxWindow* b) { return a->GetScreenPosition().y < b->GetScreenPosition().y; };
        std::stable_sort(labels.begin(), labels.end(), by_y);
        std::stable_sort(edits.begin(), edits.end(), by_y);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front()->GetLabel(), ui2_wx_text(attr_name_get(&m, 3)));
        ASSERT_FALSE(edits.empty());
        EXPECT_EQ(edits.front()->GetValue().ToStdString(), "<Different>");
        for (wxTextCtrl* e : edits) EXPECT_FALSE(e->IsEditable());
        for (wxStaticText* label : labels) {
            if (label->GetLabel() != ui2_wx_text(attr_name_get(&m, 74))) continue;
            for (wxTextCtrl* e : edits) {
                // A label and its field count as one row if their tops are less than 8 pixels
                // apart, since the two controls need not be aligned exactly.
                if (std::abs(e->GetScreenPosition().y - label->GetScreenPosition().y) < 8) {
                    EXPECT_TRUE(e->GetValue().empty()) << "the group path row stays empty";
                }
            }
        }
        ASSERT_FALSE(combos.empty()) << "the pen row";
        EXPECT_EQ(combos.front().second->GetSelection(), 0) << "differing pens select entry 0";
        EXPECT_FALSE(combos.front().first->IsEnabled());
        click_cancel(d);
    });
    EXPECT_EQ(dlg_attributes_run(&m, &both, 4, 1, nullptr, 0, nullptr), -3);
    EXPECT_TRUE(seen);
    // Ending the dialog must also take its input session off the stack.
    EXPECT_EQ(input_session_top_get(), nullptr);
    cmd_deferred_drop();
}

// Parts of different core hatchings: the Core hatching row shows the first shown part's,
// never "<Different>"; here the first is part 2 of the list 2, 1.
TEST_F(AttrDialog, CoreHatchingRowShowsTheFirstPartsHatching)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    int d = 0, mi = 0;
    ASSERT_EQ(hatch_def_add(&m, &d, 1), 0);
    hatch_def_type_set(&m, d, 3);
    ASSERT_EQ(mat_add(&m, &mi, 1), 0);
    ASSERT_EQ(mat_core_hatching_set(&m, mi, hatch_def_id_get(&m, d)), 0);
    ASSERT_EQ(attr_part_material_id_set(&m, 2, mat_id_get(&m, mi)), 0);
    IntList second_first{};
    list_int_append(2, &second_first);
    list_int_append(1, &second_first);
    // The plain value function compares both parts and finds them different. The dialog is
    // expected to show something else for this row, so this check proves that the parts really
    // differ.
    ASSERT_EQ(value(67, &second_first), u"<Different>");
    // Stays in place if no label or field matches, so a missing row can be told from an empty one
    // in the failure message.
    std::string shown = "(no row)";
    ScriptPump pump;
    pump.push([&] {
        Ui2AutoDialog* dialog = open_dialog();
        ASSERT_NE(dialog, nullptr);
        std::vector<wxStaticText*> labels;
        std::vector<wxTextCtrl*> edits;
        walk(dialog, [&](wxWindow* w) {
            if (auto* t = dynamic_cast<wxStaticText*>(w)) labels.push_back(t);
            if (auto* e = dynamic_cast<wxTextCtrl*>(w)) edits.push_back(e);
        });
        for (wxStaticText* label : labels) {
            if (label->GetLabel() != ui2_wx_text(attr_name_get(&m, 67))) continue;
            for (wxTextCtrl* e : edits)
                if (std::abs(e->GetScreenPosition().y - label->GetScreenPosition().y) < 8)
                    shown = e->GetValue().utf8_string();
        }
        click_cancel(dialog);
    });
    EXPECT_EQ(dlg_attributes_run(&m, &second_first, 4, 1, nullptr, 0, nullptr), -3);
    EXPECT_EQ(shown, "Equal height");
    list_int_free(&second_first);
    cmd_deferred_drop();
}

// The owner-list entry point: the first object leads the list and names the dialog.
TEST_F(AttrDialog, FirstObjectLeadsTheShownObjects)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    model_entity_attr_set_text(&m, 4, 1, 3, u"Door");
    model_entity_attr_set_text(&m, 4, 2, 3, u"Shelf");
    // The list names part 1 alone; part 2 is passed separately as the first object. The dialog
    // must then show 2, 1, which gives the title of part 2 and a name that differs.
    IntList first_only{};
    list_int_append(1, &first_only);
    std::string title, name;
    ScriptPump pump;
    pump.push([&] {
        Ui2AutoDialog* d = open_dialog();
        ASSERT_NE(d, nullptr);
        title = d->GetTitle().ToStdString();
        std::vector<wxTextCtrl*> edits;
        walk(d, [&](wxWindow* w) {
            if (auto* e = dynamic_cast<wxTextCtrl*>(w)) edits.push_back(e);
        });
        std::stable_sort(edits.begin(), edits.end(), [](wxWindow* a, wxWindow* b) {
            return a->GetScreenPosition().y < b->GetScreenPosition().y;
        });
        if (!edits.empty()) name = edits.front()->GetValue().ToStdString();
        click_cancel(d);
    });
    // Starts at a value other than 0 to prove that the call writes its result even when the dialog
    // is cancelled.
    int changed = 7;
    EXPECT_EQ(dlg_attributes_show(&m, &first_only, 4, 1, &changed, 2, nullptr), -3);
    EXPECT_EQ(title, "Attributes of part nr 2");
    EXPECT_EQ(name, "<Different>");  // part 2 and part 1
    EXPECT_EQ(changed, 0);
    list_int_free(&first_only);
    cmd_deferred_drop();
}

// Compares the whole label, returns null if no button has it, and takes the last one in the tree
// if several do.
wxWindow* button_labelled(wxWindow* top, const wxString& text)
{
    wxWindow* found = nullptr;
    walk(top, [&](wxWindow* w) {
        if (dynamic_cast<wxButton*>(w) && w->GetLabel() == text) found = w;
    });
    return found;
}

// The label texts from top to bottom.
std::vector<wxString> label_order(wxWindow* top)
{
    std::vector<wxStaticText*> labels;
    walk(top, [&](wxWindow* w) {
        if (auto* t = dynamic_cast<wxStaticText*>(w)) labels.push_back(t);
    });
    // Sorting by screen position makes the result follow the visible rows, so it changes when the
    // sort dialog moves them.
    std::stable_sort(labels.begin(), labels.end(), [](wxWindow* a, wxWindow* b) {
        return a->GetScreenPosition().y < b->GetScreenPosition().y;
    });
    std::vector<wxString> texts;
    for (wxStaticText* t : labels) texts.push_back(t->GetLabel());
    return texts;
}

// The heights of the value fields, in no particular order.
std::vector<int> field_heights(wxWindow* top)
{
    std::vector<int> heights;
    walk(top, [&](wxWindow* w) {
        if (dynamic_cast<wxTextCtrl*>(w)) heights.push_back(w->GetSize().y);
    });
    // Sorted so that two lists can be compared after rows have changed places: only a changed
    // height makes a difference, not a new order.
    std::sort(heights.begin(), heights.end());
    return heights;
}

// "Sort order" moves the first row down in the sort dialog: Cancel puts it back, OK keeps it;
// either way the rows keep the height they had.
TEST_F(AttrDialog, SortOrderCancelRestoresAndOkKeepsTheRows)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    std::vector<wxString> before, cancelled, kept;
    std::vector<int> heights_before, heights_after;
    // The -1 cannot be taken for the expected 0, so the later check fails if the script stops
    // before it reads the position.
    int scrolled = 0, after_sort = -1;
    ScriptPump pump;
    // The sort dialog's loop takes the next message of the script.
    const auto sort_once = [&pump](int end_id) {
        // The script runs after sort_once has returned, so end_id is captured by value.
        pump.push([end_id] {
            wxWindow* down = wxWindow::FindWindowById(ui2_wx_id(49745));
            ASSERT_NE(down, nullptr);
            click(down);
            // OK and Cancel are looked up from the parent of the down button, which keeps the
            // search inside the sort dialog and away from the attributes dialog's own Cancel.
            click(down->GetParent()->FindWindow(end_id));
        });
    };
    pump.push([&] {
        Ui2AutoDialog* d = open_dialog();
        ASSERT_NE(d, nullptr);
        before = label_order(d);
        heights_before = field_heights(d);
        wxWindow* sort = button_labelled(d, "Sort order");
        ASSERT_NE(sort, nullptr);
        // A new order starts at the top of the rows.
        Ui2ScrollArea* area = nullptr;
        walk(d, [&](wxWindow* w) {
            if (auto* a = dynamic_cast<Ui2ScrollArea*>(w)) area = a;
        });
        ASSERT_NE(area, nullptr);
        // Scrolls to the end first, so that a position of 0 after sorting can only come from a
        // reset. This works only if the rows overflow the area, which is checked after the run.
        scrolled = area->ScrollTo(area->RangeEnd());
        // Must be queued before the click on the sort button, because that click does not return
        // until the sort dialog has been closed by this script.
        sort_once(wxID_CANCEL);
        click(sort);
        // Read after the cancelled round, so the return to the top is expected even when the old
        // order comes back.
        after_sort = area->position();
        cancelled = label_order(d);
        sort_once(wxID_OK);
        click(sort);
        kept = label_order(d);
        heights_after = field_heights(d);
        click(d->FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(dlg_attributes_run(&m, &both, 4, 1, nullptr, 0, nullptr), -3);
    // Guards the access to the first two labels below.
    ASSERT_GE(before.size(), 2u);
    EXPECT_GT(scrolled, 0) << "the rows overflow the area";
    EXPECT_EQ(after_sort, 0);
    EXPECT_EQ(cancelled, before);
    ASSERT_EQ(kept.size(), before.size());
    // One step down swaps the first two rows. The swap is measured against the order before both
    // rounds, so it also shows that the cancelled move left nothing behind.
    EXPECT_EQ(kept[0], before[1]);
    EXPECT_EQ(kept[1], before[0]);
    ASSERT_FALSE(heights_before.empty());
    EXPECT_EQ(heights_after, heights_before);
    cmd_deferred_drop();
}

}  // namespace
