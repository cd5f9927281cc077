// The quick layer selection under a display: which layers it lists, sorting with the
// checks kept, ticks spread over selected rows, layer sets, Cancel, texts shown whole,
// and the group tree following a switched layer.
#include "app/layersel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "annotation/texttab.h"
#include "appearance/layer.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "model/docdefaults.h"
#include "model/partappend.h"
#include "platform/dirs.h"
#include "support/envoverride.h"
#include "support/modelfix.h"
#include "support/projwriter.h"
#include "support/wxsession.h"
#include "ui2/grouptree.h"
#include "ui2/mainframe.h"

namespace {

// Layer 3 "Walls" with one part, layer 5 "cabinet 10" with two, layer 7 "cabinet 9" with
// a text only; layer 9 is empty.
struct LayerScene {
    HeapModel m;
    LayerScene()
    {
        for (int layer : {3, 5, 5}) attr_part_layer_set(m, model_part_append_empty(m), layer);
        EXPECT_EQ(text_tables_reserve(m, 1), 0);
        text_count_set(m, 1);
        text_layer_set(m, 1, 7);
        layer_name_set(m, 3, u"Walls");
        layer_name_set(m, 5, u"cabinet 10");
        layer_name_set(m, 7, u"cabinet 9");
    }
};

struct Dialog {
    QuickLayerSelection d;
    Dialog(ProjectModel* m, int used_only = 1)
        : d(nullptr, m, used_only, opt_layer_switches_cb, opt_layer_visible_cb, nullptr, 21696)
    {
        EXPECT_TRUE(d.Build());
    }
    ~Dialog() { d.Destroy(); }
    wxListCtrl* list() const { return d.List(); }
    int layer(long item) const { return reinterpret_cast<LayerRowState*>(list()->GetItemData(item))->layer; }
    std::vector<int> layers() const
    {
        std::vector<int> out;
        for (long i = 0; i < list()->GetItemCount(); ++i) out.push_back(layer(i));
        return out;
    }
    long item_of(int wanted) const
    {
        for (long i = 0; i < list()->GetItemCount(); ++i)
            if (layer(i) == wanted) return i;
        return -1;
    }
    // What the list control raises when the user clicks a row's check box.
    void click_check(int wanted, bool on)
    {
        wxListEvent event(on ? wxEVT_LIST_ITEM_CHECKED : wxEVT_LIST_ITEM_UNCHECKED, list()->GetId());
        event.m_itemIndex = item_of(wanted);
        event.SetEventObject(list());
        list()->CheckItem(event.m_itemIndex, on);
        list()->GetEventHandler()->ProcessEvent(event);
    }
};

struct Switches {
    int visible, pickable, changeable;
    bool operator==(const Switches&) const = default;
};
Switches switches(ProjectModel* m, int layer)
{
    return {layer_visible_get(m, layer, 0, 0), layer_pickable_get(m, layer), layer_changeable_get(m, layer)};
}

}  // namespace

TEST(QuickLayers, ListsLayersInUseAndSortsWithTheirChecks)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    LayerScene s;
    layer_visible_set(s.m, 5, 0);
    {
        Dialog all(s.m, 0);
        EXPECT_EQ(all.list()->GetItemCount(), 256);
    }
    Dialog q(s.m);
    EXPECT_EQ(q.d.GetTitle(), "Layer selection");
    EXPECT_EQ(q.layers(), (std::vector<int>{3, 5, 7}));  // the text-only layer listed, layer 9 not
    EXPECT_EQ(q.list()->GetItemText(q.item_of(5), 2), "2");

    struct Step {
        int column;
        std::vector<int> order;
    } steps[] = {
        {1, {7, 5, 3}},  // number order at start, so "No." first reverses
        {1, {3, 5, 7}},
        {0, {7, 5, 3}},  // "cabinet 9" < "cabinet 10" < "Walls"
        {2, {5, 3, 7}},  // most parts first
    };
    for (const Step& step : steps) {
        q.d.ColumnClicked(step.column);
        EXPECT_EQ(q.layers(), step.order);
        for (long i = 0; i < 3; ++i) EXPECT_EQ(q.list()->IsItemChecked(i), q.layer(i) != 5) << "row " << i;
    }
}

TEST(QuickLayers, TicksSpreadOverSelectedRowsAndCancelRestoresAllSwitches)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    LayerScene s;
    // A set with only layer 7 on.
    LayerSet set{};
    layer_flags_clear(set.rows);
    set.rows[LAYER_ROW_VISIBLE][7] = '1';
    ASSERT_EQ(layer_set_add(s.m, &set), 1);
    // Layer 3 is shown but locked: one value cannot put back its three switches.
    layer_pickable_set(s.m, 3, 0);
    layer_changeable_set(s.m, 3, 0);
    std::vector<Switches> before;
    for (int layer = 0; layer <= 256; ++layer) before.push_back(switches(s.m, layer));

    Dialog q(s.m);
    for (int layer : {3, 5}) q.list()->SetItemState(q.item_of(layer), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    q.click_check(5, false);
    EXPECT_EQ(switches(s.m, 5), (Switches{0, 0, 0}));
    EXPECT_EQ(switches(s.m, 3), (Switches{0, 0, 0}));
    EXPECT_FALSE(q.list()->IsItemChecked(q.item_of(3)));
    EXPECT_EQ(switches(s.m, 7), (Switches{1, 1, 1}));  // not selected

    q.d.LayerSetChosen(0);
    EXPECT_EQ(switches(s.m, 7), (Switches{1, 1, 1}));
    EXPECT_EQ(switches(s.m, 12), (Switches{0, 0, 0}));
    EXPECT_TRUE(q.list()->IsItemChecked(q.item_of(7)));
    EXPECT_FALSE(q.list()->IsItemChecked(q.item_of(5)));
    EXPECT_EQ(layer_set_current_get(s.m), 0);  // choosing a set does not make it current

    q.d.OnCancel();
    for (int layer = 1; layer <= 256; ++layer) EXPECT_EQ(switches(s.m, layer), before[layer]) << "layer " << layer;
}

// The group tree lists only parts shown in the 3-D view: a layer switched off takes its
// parts out at the tree's next paint, and switched on again brings them back.
TEST(QuickLayers, GroupTreeFollowsASwitchedLayer)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    LayerScene s;
    const char16_t* names[] = {u"Wall", u"Door 1", u"Door 2"};
    for (int p = 1; p <= 3; ++p) {
        attr_part_pid_set(s.m, p, 100 + p);  // the tree knows parts by their persistent id
        attr_part_name_set(s.m, p, names[p - 1]);
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(300, 400));
    auto* tree = new CGroupTreeCtrl(frame, wxID_ANY, s.m);
    frame->Show();
    tree->AttachToModel(1);
    WxSession::pump(5);
    auto listed = [tree] {
        std::vector<std::string> out;
        const wxTreeItemId project = tree->GetRootItem();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(project, cookie); c.IsOk(); c = tree->GetNextChild(project, cookie))
            out.push_back(tree->GetItemText(c).ToStdString());
        return out;
    };
    const std::vector<std::string> all = {"Door 1", "Door 2", "Wall"};
    EXPECT_EQ(listed(), all);
    {
        Dialog q(s.m);
        q.click_check(5, false);
        WxSession::pump(3);
        EXPECT_EQ(listed(), std::vector<std::string>{"Wall"});
        q.click_check(5, true);
        WxSession::pump(3);
        EXPECT_EQ(listed(), all);
        q.click_check(3, false);
        WxSession::pump(3);
        EXPECT_EQ(listed(), (std::vector<std::string>{"Door 1", "Door 2"}));
    }
    frame->Destroy();
    WxSession::pump(2);
}

// Every text of the dialog shows whole: the label, the chosen layer set's name, the
// buttons and the list's column titles each have the room their text asks for.
TEST(QuickLayers, TextsShowWhole)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    LayerScene s;
    LayerSet set{};
    layer_flags_clear(set.rows);
    const std::u16string name = u"Original layers";
    std::copy(name.begin(), name.end(), set.name);
    ASSERT_EQ(layer_set_add(s.m, &set), 1);
    // The compact dialogs' font, one point smaller, measures the template's label width
    // shorter than "Name of layer state": wrapped, its second line was cut.
    for (int compact : {0, 1}) {
        SCOPED_TRACE(compact ? "compact" : "normal");
        ui2_compact_dialogs_set(compact);
        Dialog q(s.m);
        q.d.Show();
        WxSession::pump(5);
        for (int id : {42570, 42571, 42574, 1, 2}) {
            const wxWindow* control = q.d.Control(id);
            ASSERT_NE(control, nullptr) << id;
            const wxSize best = control->GetBestSize(), size = control->GetSize();
            EXPECT_GE(size.x, best.x) << "control " << id << " " << control->GetLabel();
            EXPECT_GE(size.y, best.y) << "control " << id << " " << control->GetLabel();
        }
        EXPECT_LT(q.d.Control(42570)->GetRect().GetRight(), q.d.Control(42571)->GetRect().x);
        wxListCtrl* list = q.list();
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, item);
            EXPECT_GE(list->GetColumnWidth(column), list->GetTextExtent(item.GetText()).x) << item.GetText();
        }
    }
    ui2_compact_dialogs_set(0);
}

// A new document's layers come from the user's layer files: the dialog lists the preset's
// names and offers the sets of the layer-set file.
TEST(QuickLayers, NewDocumentShowsTheUserLayerPresetAndSets)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    const std::string root = pw_temp_dir() + "/layerhome";
    const std::string folder = root + "/ormix-viewer/ORMIX26.0/";
    std::filesystem::create_directories(folder);
    const EnvOverride data("XDG_DATA_HOME", root);
    dirs_cache_clear();
    std::string preset = "h\nh\nh\n", states = "h\nh\nh\n2\n";
    for (int i = 1; i <= 256; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d", i);
        preset += "-\n" + std::string(i == 7 ? "Fronts" : name) + "\n1,1,1,1,1\n";
    }
    for (const char* name : {"All on", "Fronts off"}) {
        states += std::string("-\n") + name + "\n0\n";
        for (int i = 1; i <= 256; ++i) states += "1,1,1\n";
    }
    std::ofstream(folder + "ormix_layer_default.omlay") << preset;
    std::ofstream(folder + "ormix_layer_states.omstat") << states;
    HeapModel m;
    app_document_defaults(m, 0);
    {
        Dialog all(m, 0);
        EXPECT_EQ(all.list()->GetItemText(all.item_of(7), 0), "Fronts");
        EXPECT_EQ(all.list()->GetItemText(all.item_of(8), 0), "008");
        std::vector<std::string> sets;
        for (wxWindow* w : all.d.GetChildren())
            if (auto* choice = dynamic_cast<wxChoice*>(w))
                for (unsigned i = 0; i < choice->GetCount(); ++i) sets.push_back(choice->GetString(i).ToStdString());
        EXPECT_EQ(sets, (std::vector<std::string>{"All on", "Fronts off"}));
    }
    dirs_cache_clear();
}
