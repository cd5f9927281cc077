// The group tree: the project shown as its groups with their parts and attribute-only
// objects under one project item. It follows the model through change notifications,
// which only queue nodes; the queue is applied at the next paint. While an input session
// highlights (mode 4) the items carry check boxes and a click picks the item's entities.
#pragma once
#include <cstdint>

#include <wx/treectrl.h>

#include "core/rbtree.h"

class wxMenu;
struct CmdArg;
struct IntList;
struct IntPairList;
struct ProjectModel;

// What the tree reaches above its layer; installed by the application at start-up.
struct Ui2GroupTreeHooks {
    int (*part_highlighted)(int part);
    int (*object_highlighted)(int object);
    // Highlights a part (kind 4), group (6) or object (17) by index and redraws the views.
    void (*entry_highlight)(ProjectModel* model, int kind, int index);
    // Empties every selection and highlight set.
    void (*highlights_clear)(ProjectModel* model);
    // Fills the element menu for an item set of (persistent id, kind) pairs.
    void (*menu_fill)(ProjectModel* model, wxMenu* menu, const IntPairList* set);
    // The alias under which the tree defers a menu command.
    int (*command_alias)(int id);
    // The tree's window is made: the views' redraw broadcasts are to repaint it too
    // (until the window is destroyed).
    void (*window_created)(wxWindow* tree);
};
// Returns the previous hooks; null leaves every hook out.
const Ui2GroupTreeHooks* ui2_group_tree_hooks_set(const Ui2GroupTreeHooks* hooks);

// Node kinds.
enum : int { TREE_NODE_PART = 4, TREE_NODE_GROUP = 6, TREE_NODE_OBJECT = 17, TREE_NODE_PROJECT = 18 };

// One model entry shown or about to be shown; owned by the tree, indexed by (id, kind).
struct TreeNode {
    RbNode link;
    int32_t kind;
    int32_t id;
    wxTreeItemId item;
    int32_t greyed;
    int32_t expanded;
    int32_t checked;
    int32_t child_count;
    int32_t checked_children;
    int32_t pending;  // change bits queued
    TreeNode* next;   // pending ring; null when not queued
    TreeNode* prev;
    TreeNode* next_to_sort;  // sort ring; null when not queued
};

class CGroupTreeCtrl : public wxTreeCtrl {
public:
    CGroupTreeCtrl(wxWindow* parent, int id, ProjectModel* model);
    ~CGroupTreeCtrl() override;

    // 1: rebuild and observe the model; 0: empty the tree and stop observing.
    void AttachToModel(int attach);
    int Attached() const { return attached; }
    void RebuildAll();
    void ClearAll();
    // Applies the queued changes (the paint does this).
    void ApplyPendingChanges();
    // The handler of "Collapse": every top-level group collapses; the caret ends on the last.
    void CollapseTopLevel();
    // Image sizes after a DPI change; 0 without a window, else 1.
    int UpdateImageSizes();
    // The check glyphs made again for the current theme.
    void StateImagesRebuild();
    // The pane's text and background colours of the current theme (every paint).
    void PaneColoursApply();
    void OnHighlightModeChanged(int mode);
    // Sends the item's entities to the top input session (highlight mode 4 only).
    void PickItem(const wxTreeItemId& item);
    // What the context menu of the item is about: (id, kind).
    void ContextEntry(const wxTreeItemId& item, int* id, int* kind);
    // Runs the context menu's chosen command (0: none) for the item.
    void ContextCommandRun(const wxTreeItemId& item, int command);
    // Answers a key as the tree does before the control sees it; true when consumed.
    bool KeyTake(int key_code);

    TreeNode* NodeOf(const wxTreeItemId& item) const;
    TreeNode* NodeFind(int id, int kind) const;
    TreeNode* ProjectNode() { return &project; }
    int RebuildPending() const { return rebuild_pending; }

    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;

    // Model observer entry (the registration's callback).
    void OnChanged(int kind, const IntList* indexes, int32_t bits);

private:
    TreeNode* FindOrAddNode(int id, int kind);
    TreeNode* FindOrAddGroupNode(int id) { return FindOrAddNode(id, TREE_NODE_GROUP); }
    TreeNode* FindOrAddPartNode(int id) { return FindOrAddNode(id, TREE_NODE_PART); }
    TreeNode* FindOrAddObjectNode(int id) { return FindOrAddNode(id, TREE_NODE_OBJECT); }
    // Gives the node its item (the node's kind picks the parent rule); null when the entry
    // is not listed or its parent cannot be shown. A given sort ring gets the parent's node.
    wxTreeItemId InsertItem(TreeNode* node, TreeNode** sort_ring);
    wxTreeItemId InsertGroupItem(TreeNode* node, TreeNode** sort_ring) { return InsertItem(node, sort_ring); }
    wxTreeItemId InsertPartItem(TreeNode* node, TreeNode** sort_ring) { return InsertItem(node, sort_ring); }
    wxTreeItemId InsertObjectItem(TreeNode* node, TreeNode** sort_ring) { return InsertItem(node, sort_ring); }
    wxTreeItemId InsertProjectItem();
    void RemoveNode(TreeNode* node);
    void RemoveNodeByKey(int kind, int id);
    void PropagateCounts(const wxTreeItemId& item, int child_delta, int checked_delta);
    void Queue(TreeNode* node, int32_t bits);
    void Unqueue(TreeNode* node);
    void FreeNodes();
    void SortRecursive(const wxTreeItemId& item);
    void ApplyOne(TreeNode* node, TreeNode** sort_ring);
    void CheckFromSet(TreeNode* node);
    void ItemLook(TreeNode* node);
    int EntryIndex(const TreeNode* node) const;
    int EntryListed(TreeNode* node, int index);
    int ParentGroupId(const TreeNode* node, int index) const;
    wxString ItemText(const TreeNode* node, int index) const;
    void GroupsMarkQueue(int group_id);
    // The item's text reaches past the window's client area.
    bool ItemCut(const wxTreeItemId& item) const;
    void Subscribe(int on);
    void IconsAttach();
    void ShowContextMenu(const wxTreeItemId& item, const wxPoint& screen);

    ProjectModel* model;
    RbNode* index = nullptr;
    TreeNode project{};
    TreeNode* ring = nullptr;  // head of the pending ring
    wxImageList* state_images = nullptr;
    wxColour expander_ink;  // the ink the tree's expander glyphs were drawn in
    int icons[4] = {-1, -1, -1, -1};  // part, group, object, project
    int highlight_mode = 0;
    int depth = 0;  // of the parent insertions under way
    int rebuild_pending = 0;
    int attached = 0;
};

// Collapse (command 43110) and drag (43466) arguments: the tree and the item's node key.
struct GroupTreeItemRef {
    CGroupTreeCtrl* tree;
    int32_t id;
    int32_t kind;
};
