/*
 * Shows the model's groups, parts and objects as a tree below one project item and keeps it in
 * step with the model. Nodes live in an index keyed by id and kind, apart from the toolkit's
 * items, so a node can exist without an item. Change notices mostly queue nodes in a ring, which a
 * paint or idle event drains by inserting, moving, renaming or removing items. A replaced project
 * asks for a full rebuild instead. Checks of parts and objects come from the hooks, while groups
 * and the project derive theirs from their children.
 */
#include "ui2/grouptree.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "album/plisteval.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/listpair.h"
#include "core/memheap.h"
#include "model/change.h"
#include "model/fmtvalue.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/header.h"
#include "model/model.h"
#include "model/options.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/worldtab.h"
#include "platform/strtab.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "ui2/cmdraise.h"
#include "ui2/insession.h"
#include "ui2/toolimages.h"
#include "ui2/uicmdid.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"
#include "ui2/uitheme.h"
#include "ui2/uiwindow.h"

namespace {

const Ui2GroupTreeHooks no_hooks{};
// Points at the empty table when nothing is installed, so callers test the single hook but not the
// table.
const Ui2GroupTreeHooks* hooks = &no_hooks;

// Trees alive, so a deferred collapse never reaches a destroyed one.
std::vector<CGroupTreeCtrl*> live_trees;

constexpr int kCmdCollapse = 43110;
constexpr int kCmdShowMachining = 45043;
constexpr int kCmdDrag = 43466;
// Parent chains in files may loop; no real tree is this deep.
constexpr int kMaxDepth = 256;
// Ends the sort ring, so membership is a non-null link.
TreeNode sort_end;

// The toolkit deletes this object with its item, but the node it points to belongs to the index
// or, for the project, to the tree. A node must therefore outlive its item.
struct NodeData : wxTreeItemData {
    explicit NodeData(TreeNode* n) : node(n) {}
    TreeNode* node;
};

// Orders by id as an unsigned number, so -1 comes after 5, and then by kind, because a part and a
// group may have the same id. The casts need link to be the first member of TreeNode.
int node_compare(void*, const RbNode* key, const RbNode* node)
{
    const auto* a = reinterpret_cast<const TreeNode*>(key);
    const auto* b = reinterpret_cast<const TreeNode*>(node);
    if (uint32_t(a->id) != uint32_t(b->id)) return uint32_t(a->id) < uint32_t(b->id) ? -1 : 1;
    return a->kind < b->kind ? -1 : a->kind > b->kind;
}

void node_free(RbNode* node, void*) { mem_heap_free(node); }

// Groups come first, then parts, then objects.
int kind_rank(int kind) { return kind == TREE_NODE_GROUP ? 0 : kind == TREE_NODE_OBJECT ? 2 : 1; }

void observe(ProjectModel* model, int kind, const IntList* indexes, int32_t* bits, void* user)
{
    if (model && bits) static_cast<CGroupTreeCtrl*>(user)->OnChanged(kind, indexes, *bits);
}

// The change bits wanted for each kind. Subscribe passes addresses inside this table, which stay
// the same from subscribing to unsubscribing.
const int32_t kMasks[4][2] = {{TREE_NODE_PART, 0xFF}, {TREE_NODE_GROUP, 0x6B}, {TREE_NODE_OBJECT, 0xCF},
                              {TREE_NODE_PROJECT, 0x41}};

int group_holds_objects(ProjectModel* model, int g)
{
    IntList objects{};
    const int any = group_collect_ngos(model, g, &objects) >= 0 && objects.count > 0;
    list_int_free(&objects);
    return any;
}

// Runs later than the menu that raised it, so the tree pointer is compared with the live trees
// before it is followed. An item other than the project is accepted with 0 but collapses nothing.
int collapse_command(ProjectModel*, int, CmdArg* arg)
{
    auto* ref = arg && arg->type == CMDARG_RAW ? static_cast<GroupTreeItemRef*>(cmd_arg_payload_get(arg, CMDARG_RAW)) : nullptr;
    if (!ref || std::find(live_trees.begin(), live_trees.end(), ref->tree) == live_trees.end()) return -1;
    if (ref->kind == TREE_NODE_PROJECT) ref->tree->CollapseTopLevel();
    return 0;
}

}  // namespace

// Returns null when the empty table was in place, so the result can be passed back later to
// restore the earlier state.
const Ui2GroupTreeHooks* ui2_group_tree_hooks_set(const Ui2GroupTreeHooks* next)
{
    const Ui2GroupTreeHooks* old = hooks == &no_hooks ? nullptr : hooks;
    hooks = next ? next : &no_hooks;
    return old;
}

CGroupTreeCtrl::CGroupTreeCtrl(wxWindow* parent, int id, ProjectModel* m)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxBORDER_NONE),
      model(m)
{
    project.kind = TREE_NODE_PROJECT;
    project.expanded = 1;
    live_trees.push_back(this);
    // The handler serves every tree, since the argument names the one meant; a second tree finds
    // it already set.
    if (!cmd_handler_get(kCmdCollapse)) cmd_handler_set(kCmdCollapse, collapse_command);
    state_images = ui2_check_glyph_list_create(this);
    // The callback looks for the tree among the live ones first, so a call that comes after the
    // destructor took it off the list does nothing.
    highlight_mode = ui2_highlight_listener_add(
        [](int mode, void* user) {
            auto* tree = static_cast<CGroupTreeCtrl*>(user);
            if (std::find(live_trees.begin(), live_trees.end(), tree) != live_trees.end()) tree->OnHighlightModeChanged(mode);
        },
        this);
    if (highlight_mode < 0) highlight_mode = ui2_highlight_mode_get();
    // The check images are made in any mode but attached only while the mode is not 0.
    // SetStateImageList leaves the list's ownership here, so the destructor deletes it.
    if (highlight_mode != 0) SetStateImageList(state_images);
    IconsAttach();
    PaneColoursApply();
    if (hooks->window_created) hooks->window_created(this);

    // A new desktop theme draws the check glyphs anew.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        StateImagesRebuild();
        e.Skip();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
        // Skip only lets the event go on after this handler, so the colours and the queued work
        // are in place before the toolkit paints.
        e.Skip();
        PaneColoursApply();
        if (rebuild_pending) RebuildAll();
        else ApplyPendingChanges();
    });
    // The toolkit neither paints an empty tree nor paints at once under load: queued
    // work is also applied when the loop idles.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        e.Skip();
        // A hidden tree keeps its queue, and the work is done once it is on the screen.
        if (!IsShownOnScreen()) return;
        if (rebuild_pending) RebuildAll();
        else ApplyPendingChanges();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (!KeyTake(e.GetKeyCode())) e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        e.Skip();
        int flags = 0;
        // The expander button is not among the accepted hit flags, so opening or closing a group
        // does not pick it.
        const wxTreeItemId item = HitTest(e.GetPosition(), flags);
        if (item.IsOk() && highlight_mode == 4 && (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMSTATEICON)))
            PickItem(item);
    });
    // The check boxes show the highlight sets; a click on one must not toggle it.
    Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [](wxTreeEvent&) {});
    // A name the panel cuts off shows whole under the pointer.
    Bind(wxEVT_TREE_ITEM_GETTOOLTIP, [this](wxTreeEvent& e) {
        if (ItemCut(e.GetItem())) e.SetToolTip(GetItemText(e.GetItem()));
        else e.Veto();
    });
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, [this](wxTreeEvent& e) {
        if (!e.GetItem().IsOk()) return;
        SelectItem(e.GetItem());
        ShowContextMenu(e.GetItem(), ClientToScreen(e.GetPoint()));
    });
    // Comes for an item that is being deleted, also when it goes with its parent. It clears the
    // node's handle and takes the item out of the parent's counts. It reads the node, so a node's
    // memory may be freed only after its item has been deleted.
    Bind(wxEVT_TREE_DELETE_ITEM, [this](wxTreeEvent& e) {
        TreeNode* node = NodeOf(e.GetItem());
        if (!node) return;
        node->item = wxTreeItemId();
        PropagateCounts(e.GetItem(), -1, node->checked ? -1 : 0);
    });
    Bind(wxEVT_TREE_ITEM_COLLAPSING, [this](wxTreeEvent& e) {
        const TreeNode* node = NodeOf(e.GetItem());
        if (node && node->kind == TREE_NODE_PROJECT) e.Veto();
    });
    // The open state is kept in the node, so a group whose item is deleted and inserted again by a
    // move opens once more. A full rebuild makes new nodes and loses it.
    Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& e) {
        if (TreeNode* node = NodeOf(e.GetItem())) node->expanded = 1;
    });
    Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& e) {
        if (TreeNode* node = NodeOf(e.GetItem())) node->expanded = 0;
    });
    // The toolkit starts no drag of its own because the event is not allowed explicitly. Instead a
    // command is raised with a reference to the node, provided that the mode is 0, the model
    // accepts the entry and the input session admits a command.
    Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& e) {
        TreeNode* node = NodeOf(e.GetItem());
        unsigned char refused = 0;
        if (!node || highlight_mode != 0 || !group_begin_drag(model, node->kind, node->id, GROUP_FLAG_CLOSED, &refused))
            return;
        if (!input_command_admit(1, 0, nullptr)) return;
        const GroupTreeItemRef ref{this, node->id, node->kind};
        cmd_raise(model, kCmdDrag, cmd_arg_make(sizeof ref, &ref, CMDARG_RAW));
    });
}

CGroupTreeCtrl::~CGroupTreeCtrl()
{
    // The tool bar's images may be gone already: the lists go before the items, and the
    // items while this class still answers their delete events.
    SetImageList(nullptr);
    SetStateImageList(nullptr);
    AttachToModel(0);
    live_trees.erase(std::remove(live_trees.begin(), live_trees.end(), this), live_trees.end());
    // The control only borrowed this list and has already let go of it above.
    delete state_images;
}

void CGroupTreeCtrl::Subscribe(int on)
{
    for (const auto& row : kMasks) {
        if (on) change_observer_subscribe(model, row[0], &row[1], observe, this);
        else change_observer_unsubscribe(model, row[0], &row[1], observe, this);
    }
}

// The tool bar's images may be made after the tree: they are looked up again whenever
// the tree starts showing the model.
void CGroupTreeCtrl::IconsAttach()
{
    SetImageList(toolbar_image_list_get());
    // The order fixes the meaning of the icons array: 0 is for parts, 1 for groups, 2 for objects
    // and 3 for the project. InsertItem and InsertProjectItem rely on it.
    const int commands[4] = {40051, 40088, 40513, 40733};
    for (int i = 0; i < 4; ++i) icons[i] = toolbar_image_index_of_command(commands[i]);
}

// Calling it again with the same state does nothing. Attaching fills the tree before it
// subscribes, so the first fill needs no notices.
void CGroupTreeCtrl::AttachToModel(int attach)
{
    if (attach && !attached) {
        attached = 1;
        IconsAttach();
        RebuildAll();
        Subscribe(1);
    } else if (!attach && attached) {
        attached = 0;
        ClearAll();
        Subscribe(0);
    }
}

// Gives null for an invalid item as well as for one without data, so callers can pass a parent
// handle without checking it first.
TreeNode* CGroupTreeCtrl::NodeOf(const wxTreeItemId& item) const
{
    auto* data = item.IsOk() ? static_cast<NodeData*>(GetItemData(item)) : nullptr;
    return data ? data->node : nullptr;
}

// The project node is a member and not in the index, so its kind alone finds it, whatever the id.
TreeNode* CGroupTreeCtrl::NodeFind(int id, int kind) const
{
    if (kind == TREE_NODE_PROJECT) return const_cast<TreeNode*>(&project);
    TreeNode key{};
    key.id = id, key.kind = kind;
    return reinterpret_cast<TreeNode*>(rbtree_find(index, &key.link, node_compare, nullptr, nullptr));
}

// Nodes keep ids, and the model's index is looked up at each use. A result of 0 or less means that
// the model has no such entry, except for the project, which gets 0 and has to be handled before
// that test.
int CGroupTreeCtrl::EntryIndex(const TreeNode* node) const
{
    switch (node->kind) {
    case TREE_NODE_PART: return attr_part_index_of_pid(model, node->id);
    case TREE_NODE_GROUP: return group_index_from_id(model, node->id);
    case TREE_NODE_OBJECT: return model_ngo_index_from_id(model, node->id);
    default: return 0;
    }
}

// Returns null when memory runs out or the model has no such entry. A new node has no item and is
// not queued; the caller does one or the other.
TreeNode* CGroupTreeCtrl::FindOrAddNode(int id, int kind)
{
    if (TreeNode* found = NodeFind(id, kind)) return found;
    auto* node = static_cast<TreeNode*>(mem_heap_calloc(1, sizeof(TreeNode)));
    if (!node) return nullptr;
    // The memory is only zeroed, so the handle has to be constructed in place before it is
    // assigned or tested.
    new (&node->item) wxTreeItemId();
    node->id = id, node->kind = kind;
    const int i = EntryIndex(node);
    if (i <= 0) {
        mem_heap_free(node);
        return nullptr;
    }
    if (kind == TREE_NODE_PART) node->greyed = !partvis_part_is_pickable(model, i);
    CheckFromSet(node);
    rbtree_insert(&index, &node->link, node_compare, nullptr, nullptr);
    return node;
}

// Leaves groups and the project alone, because PropagateCounts works out their checks. Without a
// hook the entry counts as unchecked.
void CGroupTreeCtrl::CheckFromSet(TreeNode* node)
{
    const int i = EntryIndex(node);
    if (node->kind == TREE_NODE_PART) node->checked = hooks->part_highlighted && hooks->part_highlighted(i) ? 1 : 0;
    if (node->kind == TREE_NODE_OBJECT) node->checked = hooks->object_highlighted && hooks->object_highlighted(i) ? 1 : 0;
}

// Decides whether an entry gets an item. A group is listed when it holds objects, when it has no
// parts, or when at least one of its parts is listable or hidden. A group whose parts are all
// visible but not listable is therefore left out.
int CGroupTreeCtrl::EntryListed(TreeNode* node, int i)
{
    if (node->kind == TREE_NODE_OBJECT) return i > 0;
    if (node->kind == TREE_NODE_PART) return plist_part_listable(model, i, 1, opt_tree_show_machining_get(model)) == 1;
    if (group_holds_objects(model, i)) return 1;
    IntList parts{};
    int listed = group_collect_parts(model, i, &parts) >= 0 && parts.count == 0;
    // Lists count from 1, so items[1] is the first element and items[count] the last.
    for (int k = 1; !listed && k <= parts.count; ++k)
        listed = plist_part_listable(model, parts.items[k], 1, opt_tree_show_machining_get(model)) == 1 ||
                 partvis_part_is_visible(model, parts.items[k], 0, 0, 0, 1, nullptr) != 1;
    list_int_free(&parts);
    return listed;
}

// A result of 0 places the entry directly below the project.
int CGroupTreeCtrl::ParentGroupId(const TreeNode* node, int i) const
{
    switch (node->kind) {
    case TREE_NODE_PART: return attr_part_group_get(model, i);
    case TREE_NODE_GROUP: return group_parent_get(model, i);
    case TREE_NODE_OBJECT: return model_ngo_group_get(model, i);
    default: return 0;
    }
}

wxString CGroupTreeCtrl::ItemText(const TreeNode* node, int i) const
{
    if (node->kind == TREE_NODE_PROJECT) {
        char16_t title[261] = {};
        // The buffer starts zeroed, so a failed copy puts an empty title into the text.
        model_doc_title_copy(model, title, 261);
        // The title goes in as text: "%s" is replaced, nothing in the title is a format.
        std::u16string text = strtab_load(22429);
        const size_t at = text.find(u"%s");
        if (at != std::u16string::npos) text.replace(at, 2, title);
        if (text.size() > 511) text.resize(511);
        return ui2_wx_text(text.c_str());
    }
    if (node->kind == TREE_NODE_GROUP) {
        // A hidden group keeps its place, marked.
        wxString text = ui2_wx_text(group_display_name(model, i));
        // A group that holds objects is not marked, even when its visibility test says hidden.
        if (!partvis_group_is_visible(model, i, 0, 0, 0, 1, nullptr) && !group_holds_objects(model, i))
            text += " (" + ui2_wx_string(8715) + ")";
        return text;
    }
    if (node->kind == TREE_NODE_OBJECT) return ui2_wx_text(attr_ngo_name_get(model, i).text);
    const char16_t* name = model_part_display_name(model, i);
    if (name && name[0]) return ui2_wx_text(name);
    // A part without a name shows its kind in quotes, which tells it apart from a real name.
    char16_t kind[256] = {};
    model_part_kind_text(model, i, kind, 256);
    return "'" + ui2_wx_text(kind) + "'";
}

void CGroupTreeCtrl::PaneColoursApply()
{
    // Setting an unchanged colour would refresh the tree from its own paint.
    const wxColour back = ui2_wx_color(ui2_theme_panel_bg()), text = ui2_wx_color(ui2_theme_panel_text());
    if (GetBackgroundColour() != back) SetBackgroundColour(back);
    if (GetForegroundColour() != text) SetForegroundColour(text);
    // The expanders in the pane's text colour, as the names are.
    if (expander_ink != text) {
        // The Assign call hands the list to the control, so it is not deleted here. The colour is
        // remembered even when no list could be made, so that the attempt is not repeated at each
        // paint.
        wxImageList* glyphs = ui2_expander_glyph_list_create(this, text);
        if (glyphs) AssignButtonsImageList(glyphs);
        expander_ink = text;
    }
}

void CGroupTreeCtrl::ItemLook(TreeNode* node)
{
    if (!node->item.IsOk()) return;
    // State 2 is checked and 1 unchecked; PickItem reads the same numbers back.
    SetItemState(node->item, node->checked ? 2 : 1);
    if (node->checked) {
        const Ui2Color back = ui2_theme_highlight();
        SetItemBackgroundColour(node->item, ui2_wx_color(back));
        SetItemTextColour(node->item, ui2_color_is_dark(back) ? wxColour(0xFE, 0xFE, 0xFE) : *wxBLACK);
    } else {
        // A null colour returns the item to the tree's own colours.
        SetItemBackgroundColour(node->item, wxNullColour);
        SetItemTextColour(node->item, node->greyed ? ui2_wx_color(ui2_color_readable(ui2_sys_color(UI2_SYS_GRAYTEXT),
                                                                                   ui2_theme_panel_bg()))
                                                 : wxNullColour);
    }
}

// Makes the root once and returns it from then on. Its counts restart with the new item, because
// children add themselves through PropagateCounts.
wxTreeItemId CGroupTreeCtrl::InsertProjectItem()
{
    if (!project.item.IsOk()) {
        const int icon = icons[3];
        project.item = AddRoot(ItemText(&project, 0), icon, icon, new NodeData(&project));
        project.child_count = project.checked_children = project.checked = 0;
    }
    return project.item;
}

// Gives the node an item and makes the missing groups above it first, so callers need not insert
// in parent order. An existing item is returned as it is. The result is invalid when the entry is
// gone or not listed, or when its parent group cannot be shown.
wxTreeItemId CGroupTreeCtrl::InsertItem(TreeNode* node, TreeNode** sort_ring)
{
    if (node->item.IsOk()) return node->item;
    const int i = EntryIndex(node);
    if (node->pending & CHANGE_UNRECORDED) CheckFromSet(node);
    if (i <= 0 || !EntryListed(node, i)) return wxTreeItemId();
    node->pending = 0;
    wxTreeItemId parent;
    const int parent_id = ParentGroupId(node, i);
    if (parent_id != 0) {
        // Stops at loops in the parent chain. A group that is its own parent is caught by the
        // comparison. For A inside B and B inside A neither has an item yet, so the climb goes on
        // until depth reaches kMaxDepth, and then neither is shown.
        TreeNode* up = depth < kMaxDepth ? FindOrAddGroupNode(parent_id) : nullptr;
        if (!up || up == node) return wxTreeItemId();
        ++depth;
        parent = InsertGroupItem(up, nullptr);
        --depth;
        if (!parent.IsOk()) return wxTreeItemId();
    }
    if (!parent.IsOk()) parent = InsertProjectItem();
    const int icon = icons[node->kind == TREE_NODE_PART ? 0 : node->kind == TREE_NODE_GROUP ? 1 : 2];
    // The place at the front is provisional: sorting is left to the caller, through sort_ring or
    // SortRecursive.
    node->item = PrependItem(parent, ItemText(node, i), icon, icon, new NodeData(node));
    node->child_count = node->checked_children = 0;
    // A new group has no children yet, so it starts unchecked and becomes checked as checked
    // children arrive.
    if (node->kind == TREE_NODE_GROUP) node->checked = 0;
    ItemLook(node);
    TreeNode* up = NodeOf(parent);
    // A parent can open only once it has a child; it keeps its last state.
    if (up && up->expanded && !IsExpanded(parent)) Expand(parent);
    PropagateCounts(node->item, 1, node->checked ? 1 : 0);
    // Puts the parent into the ring once, however many children it gains. The last entry links to
    // sort_end rather than to null, since null means not in the ring.
    if (sort_ring && up && !up->next_to_sort) {
        up->next_to_sort = *sort_ring ? *sort_ring : &sort_end;
        *sort_ring = up;
    }
    return node->item;
}

// Carries a change at one item up to the groups above it. Take a group with 1 of 2 children
// checked: checking the second makes 2 of 2, the group turns checked, and its own parent gets one
// more checked child. Adding an unchecked third makes 2 of 3, and the check is taken back the same
// way.
void CGroupTreeCtrl::PropagateCounts(const wxTreeItemId& start, int child_delta, int checked_delta)
{
    wxTreeItemId item = start;
    while (child_delta != 0 || checked_delta != 0) {
        const wxTreeItemId parent = GetItemParent(item);
        TreeNode* node = NodeOf(parent);
        if (!node) return;
        node->child_count = std::max(0, node->child_count + child_delta);
        node->checked_children = std::clamp(node->checked_children + checked_delta, 0, node->child_count);
        // A group without children is not checked, although 0 equals 0.
        const int now = node->child_count > 0 && node->checked_children == node->child_count;
        // When this check stays as it was, nothing above can change either, so the climb ends.
        if (now == node->checked) return;
        node->checked = now;
        ItemLook(node);
        item = parent;
        // The number of children changes for the direct parent alone; further up only the check
        // matters.
        child_delta = 0;
        checked_delta = now ? 1 : -1;
    }
}

void CGroupTreeCtrl::Unqueue(TreeNode* node)
{
    // A null next means not queued; a node alone in the ring links to itself.
    if (!node->next) return;
    if (node->next == node) ring = nullptr;
    else {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        if (ring == node) ring = node->next;
    }
    node->next = node->prev = nullptr;
}

void CGroupTreeCtrl::Queue(TreeNode* node, int32_t bits)
{
    // A change that is not a deletion shows that the entry exists again, so the earlier deletion
    // is dropped. Otherwise the pass would remove a node that is still needed.
    if ((node->pending & CHANGE_DELETED) && !(bits & CHANGE_DELETED)) node->pending = 0;
    node->pending |= bits;
    // A node already waiting gains the new bits and keeps its place.
    if (node->next) return;
    if (!ring) {
        node->next = node->prev = node;
        ring = node;
        return;
    }
    // Linking in before the head puts the node last, so the ring is worked off in the order of
    // arrival.
    node->next = ring;
    node->prev = ring->prev;
    ring->prev->next = node;
    ring->prev = node;
}

// The order matters: the node leaves the ring, its item is deleted while the delete handler can
// still read the node, and then the node leaves the index and is freed. Items below go with it,
// but their nodes stay in the index without an item.
void CGroupTreeCtrl::RemoveNode(TreeNode* node)
{
    if (node == &project) return;
    Unqueue(node);
    if (node->item.IsOk()) Delete(node->item);
    rbtree_remove_node(&index, &node->link, nullptr);
    mem_heap_free(node);
}

void CGroupTreeCtrl::RemoveNodeByKey(int kind, int id)
{
    if (TreeNode* node = NodeFind(id, kind)) RemoveNode(node);
}

// The items must be gone before this, as ClearAll arranges, because their delete events read the
// nodes. The project node is a member that survives, so its links and pending bits are reset by
// hand.
void CGroupTreeCtrl::FreeNodes()
{
    rbtree_destroy(&index, node_free, nullptr, nullptr);
    ring = nullptr;
    project.next = project.prev = project.next_to_sort = nullptr;
    project.pending = 0;
}

void CGroupTreeCtrl::ClearAll()
{
    DeleteAllItems();
    FreeNodes();
    project.item = wxTreeItemId();
    project.child_count = project.checked_children = project.checked = 0;
}

void CGroupTreeCtrl::SortRecursive(const wxTreeItemId& item)
{
    SortChildren(item);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
        if (ItemHasChildren(c)) SortRecursive(c);
}

// Reads the whole model afresh, which also makes the queued changes needless; ClearAll drops them.
// No sort ring is passed because one recursive sort at the end covers the tree. Model indexes run
// from 1 to the count.
void CGroupTreeCtrl::RebuildAll()
{
    Freeze();
    ClearAll();
    InsertProjectItem();
    for (int g = 1; g <= group_count(model); ++g)
        if (TreeNode* node = FindOrAddGroupNode(group_id_from_index(model, g))) InsertGroupItem(node, nullptr);
    for (int p = 1; p <= model_part_count(model); ++p)
        if (TreeNode* node = FindOrAddPartNode(attr_part_pid_get(model, p))) InsertPartItem(node, nullptr);
    for (int o = 1; o <= model_ngo_count(model); ++o)
        if (TreeNode* node = FindOrAddObjectNode(model_ngo_id_from_index(model, o))) InsertObjectItem(node, nullptr);
    SortRecursive(project.item);
    Thaw();
    Refresh();
    rebuild_pending = 0;
}

void CGroupTreeCtrl::OnChanged(int kind, const IntList* indexes, int32_t bits)
{
    // The coming rebuild reads the model as it is then, so single changes need no record.
    if (rebuild_pending) return;
    if (kind == TREE_NODE_PROJECT) {
        if (bits & CHANGE_PROJECT_REPLACED) {
            // The old nodes carry ids of the replaced project, so they go at once; filling the
            // tree again waits for a paint or idle event.
            ClearAll();
            rebuild_pending = 1;
        } else if (bits & CHANGE_PROJECT_RESET) {
            Queue(&project, CHANGE_PROJECT_RESET);
        }
        Refresh();
        return;
    }
    for (int k = 1; indexes && k <= indexes->count; ++k) {
        const int i = indexes->items[k];
        int id = 0, shown = 1;
        if (kind == TREE_NODE_PART) {
            id = attr_part_pid_get(model, i);
            shown = partvis_part_is_visible(model, i, 0, 0, 0, 1, nullptr);
        } else if (kind == TREE_NODE_GROUP) {
            id = group_id_from_index(model, i);
        } else if (kind == TREE_NODE_OBJECT) {
            id = model_ngo_id_from_index(model, i);
        }
        if (id == 0) continue;
        const int deleted = (bits & CHANGE_DELETED) != 0;
        // For a deleted or hidden entry an existing node is enough, and none is made just to be
        // removed.
        TreeNode* node = deleted || !shown ? NodeFind(id, kind) : FindOrAddNode(id, kind);
        if (!node) continue;
        // A hidden part leaves the tree at once, and so does a deleted entry that has no item. A
        // deleted entry with an item is queued for the next pass. Groups get CHANGE_NAME added
        // with every notice, since their text carries the hidden mark.
        if ((deleted && !node->item.IsOk()) || !shown) RemoveNode(node);
        else Queue(node, kind == TREE_NODE_GROUP ? bits | CHANGE_NAME : bits);
        if (kind == TREE_NODE_PART && (bits & CHANGE_VISIBILITY)) GroupsMarkQueue(attr_part_group_get(model, i));
    }
    Refresh();
}

void CGroupTreeCtrl::GroupsMarkQueue(int group_id)
{
    // The groups above a part that was shown or hidden: their hidden mark may change.
    for (int depth = 0; group_id != 0 && depth < 256; ++depth) {
        // The climb ends at a group the model does not know, at one that is its own parent, or
        // after 256 levels, so looping chains end too.
        const int g = group_index_from_id(model, group_id);
        if (g <= 0) return;
        if (TreeNode* node = FindOrAddNode(group_id, TREE_NODE_GROUP)) Queue(node, CHANGE_NAME);
        const int up = group_parent_get(model, g);
        if (up == group_id) return;
        group_id = up;
    }
}

bool CGroupTreeCtrl::ItemCut(const wxTreeItemId& item) const
{
    wxRect text;
    if (!item.IsOk() || !GetBoundingRect(item, text, true)) return false;
    // In a client area 200 wide the last visible column is 199, so a text whose right edge is at
    // 199 fits and one at 200 is cut.
    return text.x < 0 || text.GetRight() >= GetClientSize().x;
}

// Brings one node, already taken out of the ring, up to date with the model. Deletion is tested
// first, then a missing item, then a move. An insert or a move reads the entry's current text and
// parent, so the remaining bits need no work of their own after it.
void CGroupTreeCtrl::ApplyOne(TreeNode* node, TreeNode** sort_ring)
{
    const int i = EntryIndex(node);
    // Has to come before the index test below, because the project's index is 0 and would read as
    // a missing entry.
    if (node == &project) {
        if ((node->pending & CHANGE_PROJECT_RESET) && node->item.IsOk()) SetItemText(node->item, ItemText(node, 0));
        return;
    }
    if ((node->pending & CHANGE_DELETED) || i <= 0) {
        RemoveNode(node);
        return;
    }
    if (!node->item.IsOk()) {
        InsertItem(node, sort_ring);
        return;
    }
    TreeNode* up = NodeOf(GetItemParent(node->item));
    auto sort_parent = [&] {
        if (up && !up->next_to_sort) up->next_to_sort = *sort_ring ? *sort_ring : &sort_end, *sort_ring = up;
    };
    if (node->pending & CHANGE_MEMBERSHIP) {
        const int now = ParentGroupId(node, i);
        // An item directly below the project counts as group 0. A part moved from group 7 to the
        // top level has was 7 and now 0.
        const int was = up && up->kind == TREE_NODE_GROUP ? up->id : 0;
        if (now != was) {
            // Descendants lose their items with the subtree; they come back later in this pass.
            std::vector<wxTreeItemId> stack{node->item};
            // Walks the subtree before Delete, which would clear the handles it follows. The
            // descendants then find no item when their turn comes and are inserted anew.
            while (!stack.empty()) {
                const wxTreeItemId at = stack.back();
                stack.pop_back();
                wxTreeItemIdValue cookie;
                for (wxTreeItemId c = GetFirstChild(at, cookie); c.IsOk(); c = GetNextChild(at, cookie)) {
                    if (TreeNode* child = NodeOf(c)) Queue(child, CHANGE_MEMBERSHIP);
                    stack.push_back(c);
                }
            }
            // Deleting lowers the old parent's counts through the delete event, and InsertItem
            // raises those of the new parent.
            Delete(node->item);
            InsertItem(node, sort_ring);
            return;
        }
    }
    if (node->pending & CHANGE_NAME) {
        SetItemText(node->item, ItemText(node, i));
        sort_parent();
    }
    // Groups are passed over because their check follows from their children.
    if ((node->pending & CHANGE_UNRECORDED) && node->kind != TREE_NODE_GROUP) {
        const int was = node->checked;
        CheckFromSet(node);
        ItemLook(node);
        // The difference is 1, 0 or -1; with 0 the call returns at once.
        PropagateCounts(node->item, 0, node->checked - was);
    }
    node->pending = 0;
}

void CGroupTreeCtrl::ApplyPendingChanges()
{
    if (!ring) return;
    Freeze();
    TreeNode* sort_ring = nullptr;
    while (ring) {
        TreeNode* node = ring;
        // The node leaves the ring before it is applied, so that ApplyOne may queue further nodes,
        // such as the descendants of a moved group. The loop runs until those are done as well.
        Unqueue(node);
        ApplyOne(node, &sort_ring);
    }
    while (sort_ring && sort_ring != &sort_end) {
        TreeNode* node = sort_ring;
        sort_ring = node->next_to_sort;
        node->next_to_sort = nullptr;
        // A node removed during the pass was taken out of the index: sort live ones only.
        if (node == &project || NodeFind(node->id, node->kind) == node)
            if (node->item.IsOk()) SortChildren(node->item);
    }
    Thaw();
    Refresh();
}

// SortChildren calls this for pairs of siblings. The kind decides first, then the shown text, and
// the id settles equal texts, so entries of one name keep a fixed order.
int CGroupTreeCtrl::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b)
{
    const TreeNode* x = NodeOf(a);
    const TreeNode* y = NodeOf(b);
    if (!x || !y) return 0;
    if (kind_rank(x->kind) != kind_rank(y->kind)) return kind_rank(x->kind) < kind_rank(y->kind) ? -1 : 1;
    char16_t buffer_a[256], buffer_b[256];
    char16_t* ta = ui2_wide_text_get(GetItemText(a), buffer_a, 256);
    char16_t* tb = ui2_wide_text_get(GetItemText(b), buffer_b, 256);
    const int by_text = fmt_compare_natural(ta, tb);
    ui2_window_text_free(ta, buffer_a);
    ui2_window_text_free(tb, buffer_b);
    if (by_text != 0) return by_text < 0 ? -1 : 1;
    return x->id < y->id ? -1 : x->id > y->id;
}

void CGroupTreeCtrl::CollapseTopLevel()
{
    if (!project.item.IsOk()) return;
    Freeze();
    wxTreeItemIdValue cookie;
    // Parts and objects have nothing to collapse: the caret ends on the last group.
    for (wxTreeItemId c = GetFirstChild(project.item, cookie); c.IsOk(); c = GetNextChild(project.item, cookie)) {
        const TreeNode* node = NodeOf(c);
        if (!node || node->kind != TREE_NODE_GROUP) continue;
        SelectItem(c);
        // Collapsing also clears the node's expanded flag through its event, so a later insert
        // below the group does not open it again. Groups further down keep their own state.
        Collapse(c);
    }
    Thaw();
    Refresh();
}

// Renews the icons and check images; returns 0 when there is no native window to renew them for.
int CGroupTreeCtrl::UpdateImageSizes()
{
    if (!GetHandle()) return 0;
    IconsAttach();
    StateImagesRebuild();
    return 1;
}

void CGroupTreeCtrl::StateImagesRebuild()
{
    wxImageList* fresh = ui2_check_glyph_list_create(this);
    // The control must let go of the old list before it is deleted.
    SetStateImageList(nullptr);
    delete state_images;
    state_images = fresh;
    if (highlight_mode != 0) SetStateImageList(state_images);
    Refresh();
}

void CGroupTreeCtrl::OnHighlightModeChanged(int mode)
{
    highlight_mode = mode;
    // The list is detached but kept, so a later mode can show it again without new glyphs.
    SetStateImageList(mode != 0 ? state_images : nullptr);
    Refresh();
}

// True means that the key was used, and the caller then keeps it from the toolkit. Space is taken
// only in mode 4 with an item selected.
bool CGroupTreeCtrl::KeyTake(int key_code)
{
    if (key_code == WXK_F5) {
        RebuildAll();
        return true;
    }
    if (key_code == WXK_SPACE && highlight_mode == 4 && GetSelection().IsOk()) {
        PickItem(GetSelection());
        return true;
    }
    return false;
}

// Passes the entry, or the contents of a group or of the whole project, to the input session as
// lists of model indexes. The item's own check is not touched here; it follows when a change
// notice makes CheckFromSet read the hooks again.
void CGroupTreeCtrl::PickItem(const wxTreeItemId& item)
{
    const TreeNode* node = NodeOf(item);
    if (!node || highlight_mode != 4) return;
    const int state = GetItemState(item);
    if (state == 4) return;
    // Tells the session whether the item was checked when it was picked.
    const uint32_t value = state == 2 ? 1 : 0;
    IntList parts{}, objects{};
    const int i = EntryIndex(node);
    if (node->kind == TREE_NODE_PART && i > 0) list_int_append(i, &parts);
    if (node->kind == TREE_NODE_OBJECT && i > 0) list_int_append(i, &objects);
    if (node->kind == TREE_NODE_GROUP && i > 0) {
        group_collect_parts(model, i, &parts);
        group_collect_ngos(model, i, &objects);
    }
    if (node->kind == TREE_NODE_PROJECT) {
        for (int p = 1; p <= model_part_count(model); ++p) list_int_append(p, &parts);
        for (int o = 1; o <= model_ngo_count(model); ++o) list_int_append(o, &objects);
    }
    if (parts.count > 0) {
        // One event is sent for a pick. When there are parts it is a part event and the objects go
        // along with them; an object event is sent only for a pick without parts. An answer other
        // than 0 means that nothing is added.
        if (input_tree_event(TREE_NODE_PART, value) == 0) {
            input_tree_items_add(TREE_NODE_PART, &parts);
            input_tree_items_add(TREE_NODE_OBJECT, &objects);
        }
    } else if (objects.count > 0 && input_tree_event(TREE_NODE_OBJECT, value) == 0) {
        input_tree_items_add(TREE_NODE_OBJECT, &objects);
    }
    list_int_free(&parts);
    list_int_free(&objects);
}

// Finds the entry a context menu acts on, which need not be the item clicked. Kind 0 means none,
// and the project has id 1.
void CGroupTreeCtrl::ContextEntry(const wxTreeItemId& item, int* id, int* kind)
{
    *id = 0, *kind = 0;
    const TreeNode* node = NodeOf(item);
    if (!node) return;
    if (node->kind == TREE_NODE_PROJECT) {
        *id = 1, *kind = TREE_NODE_PROJECT;
        return;
    }
    *id = node->id, *kind = node->kind;
    const int i = EntryIndex(node);
    // g stays 0 unless a flagged group above the entry is found. If one is, it replaces the entry:
    // a click on a part inside such a group gives the menu for the whole group.
    int g = 0, level = 0;
    if (node->kind == TREE_NODE_PART) group_part_flagged_ancestor(model, &g, i);
    else if (node->kind == TREE_NODE_OBJECT) group_object_flagged_ancestor(model, &g, i);
    else if (group_flagged_ancestor_of_group(model, &g, node->id, &level) == 0 || level != 2) g = 0;
    if (g > 0) *id = group_id_from_index(model, g), *kind = TREE_NODE_GROUP;
}

void CGroupTreeCtrl::ShowContextMenu(const wxTreeItemId& item, const wxPoint& screen)
{
    int id = 0, kind = 0;
    ContextEntry(item, &id, &kind);
    if (kind == 0) return;
    if (kind != TREE_NODE_PROJECT && hooks->entry_highlight) {
        // ContextEntry may have put a group in place of the clicked entry, so the index is looked
        // up from its id and kind and not from the item's node.
        const int i = kind == TREE_NODE_PART ? attr_part_index_of_pid(model, id)
                      : kind == TREE_NODE_GROUP ? group_index_from_id(model, id)
                                                : model_ngo_index_from_id(model, id);
        if (i > 0) hooks->entry_highlight(model, kind, i);
    }
    wxMenu menu;
    IntPairList set{};
    list_intpair_append(id, kind, &set);
    if (hooks->menu_fill) hooks->menu_fill(model, &menu, &set);
    list_intpair_free(&set);
    int command = 0;
    if (menu.GetMenuItemCount() > 0) {
        const int chosen = GetPopupMenuSelectionFromUser(menu, ScreenToClient(screen));
        // A dismissed menu leaves command at 0. ContextCommandRun is still called, because it also
        // clears the highlight set above.
        if (chosen != wxID_NONE) command = ui2_command_of(chosen);
    }
    ContextCommandRun(item, command);
}

void CGroupTreeCtrl::ContextCommandRun(const wxTreeItemId& item, int command)
{
    int id = 0, kind = 0;
    ContextEntry(item, &id, &kind);
    IntPairList set{};
    if (kind != 0) list_intpair_append(id, kind, &set);
    CmdArg* arg = cmd_arg_make_int_set(&set);
    // These two commands work on the clicked item itself, so the set is exchanged for a raw
    // reference with the tree, id and kind. collapse_command expects this form.
    const bool own_item = command == kCmdCollapse || command == kCmdShowMachining;
    if (own_item) {
        // The first argument has to be released before the variable takes the second one.
        cmd_arg_release(arg);
        const TreeNode* node = NodeOf(item);
        const GroupTreeItemRef ref{this, node ? node->id : 0, node ? node->kind : 0};
        arg = cmd_arg_make(sizeof ref, &ref, CMDARG_RAW);
    }
    // Command 0 posts nothing. The tree's own commands go out even when the set is empty, since
    // they do not use it.
    if ((command > 0 && set.count > 0) || own_item)
        cmd_defer(hooks->command_alias ? hooks->command_alias(command) : command, arg, 0);
    list_intpair_free(&set);
    if (hooks->highlights_clear) hooks->highlights_clear(model);
    ui2_highlight_mode_set(0);
    // Gives up this method's own hold on the argument, whether or not a command was deferred.
    cmd_arg_release(arg);
}
