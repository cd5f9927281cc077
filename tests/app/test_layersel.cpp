// The quick layer selection under a display: which layers it lists, sorting with the
// checks kept, ticks spread over selected rows, layer sets, and Cancel.
#include "app/layersel.h"

#include <gtest/gtest.h>

#include <vector>
#include <wx/listctrl.h>

#include "annotation/texttab.h"
#include "appearance/layer.h"
#include "attributes/partprops.h"
#include "model/partappend.h"
#include "support/modelfix.h"
#include "support/wxsession.h"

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
