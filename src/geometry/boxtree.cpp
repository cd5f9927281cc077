/*
 * Builds a binary tree of bounding boxes over 2D or 3D items, splitting each range of the index
 * list where an estimated search cost is lowest. Tasks on an explicit stack each cover a run of
 * positions; items are sorted into bins by centre, the borders between bins are scored, and the
 * run is partitioned in place or closed as a leaf. Item boxes move together with the index list,
 * so a task reads one contiguous block. Child links above 0 are nodes and links below 0 are
 * negated leaf start positions, while a negative index entry ends a leaf.
 */
#include "geometry/boxtree.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/mathdeg.h"
#include "core/memheap.h"

namespace {

// Eight bins give seven candidate borders per task. The bin number is stored in one byte per item.
constexpr int kBins = 8;

// A box in item form (negated minimum, maximum, negated centre, centre per axis).
template <int D>
struct Box {
    // Negating the low values lets one maximum join all components, and turns an extent into a
    // sum: a range from 2 to 5 is stored as -2 and 5, which add up to 3.
    double v[4 * D];
};

// The cleared box is neutral for joining. Its extents come out negative, and box_measure clamps
// them to 0, so an empty bin adds no cost.
template <int D>
void box_clear(Box<D>* b)
{
    for (double& x : b->v) x = -DBL_MAX;
}

// Branch-free componentwise maximum, two lanes at a time.
template <int D>
void box_join(Box<D>* b, const double* item)
{
#ifdef __SSE2__
    // 4 * D is even, so pairs cover the whole box with no remainder; the unaligned forms put no
    // alignment demand on the items.
    for (int i = 0; i < 4 * D; i += 2)
        _mm_storeu_pd(b->v + i, _mm_max_pd(_mm_loadu_pd(b->v + i), _mm_loadu_pd(item + i)));
#else
    for (int i = 0; i < 4 * D; ++i) b->v[i] = b->v[i] < item[i] ? item[i] : b->v[i];
#endif
}

template <int D>
double box_measure(const Box<D>& b)
{
    double e[D];
    for (int a = 0; a < D; ++a) e[a] = std::max(0.0, b.v[4 * a] + b.v[4 * a + 1]);
    if constexpr (D == 2) return 2.0 * (e[0] + e[1]);
    else return 2.0 * (e[0] * (e[1] + e[2]) + e[1] * e[2]);
}

// Picks the axis on which the centres, not the boxes, spread furthest; the lower axis wins a tie.
// The factor 0.9999 keeps the highest centre below bin 8: centres from 10 to 18 give a scale of
// 0.9999, so 18 lands at 7.9992, in bin 7.
template <int D>
void split_axis(BoxTreeTask* task, const double* box)
{
    int axis = 0;
    double best = std::max(0.0, box[2] + box[3]);
    for (int a = 1; a < D; ++a) {
        const double e = box[4 * a + 2] + box[4 * a + 3];
        if (e > best) best = e, axis = a;
    }
    // Centres that practically coincide would make the scale huge or divide by zero. With 1.0 they
    // fall into the same bin, and the run ends as a leaf.
    if (!(best >= math_tolerance)) best = 1.0;
    task->axis = axis;
    task->bin_origin = box[4 * axis + 2];
    task->bin_scale = kBins / best * 0.9999;
}

// The sign of parent tells which child link to fill: negative for left, positive for right. The
// root has parent 0 and no link to set.
template <class NodeT>
void link_set(NodeT* nodes, int32_t parent, int32_t value)
{
    if (parent < 0) nodes[-parent].left = value;
    else if (parent > 0) nodes[parent].right = value;
}

// Centres whose sums overflow give infinite or NaN positions: they are kept in
// the outer bins instead of indexing outside them.
inline int bin_of(const BoxTreeTask& t, const double* item)
{
    const double b = (t.bin_origin + item[4 * t.axis + 3]) * t.bin_scale;
    // The negated comparison is also true for NaN, which therefore goes to bin 0.
    if (!(b >= 1.0)) return 0;
    // Tested before the cast, because converting an infinite or oversized double to int is
    // undefined.
    if (b >= kBins - 1) return kBins - 1;
    return int(b);
}

// Both children's boxes are kept in the parent, interleaved per axis as left minimum, right
// minimum, left maximum, right maximum, with the minimums turned back to their plain sign.
template <int D, class NodeT>
void node_write(NodeT* node, int side, const Box<D>& b)
{
    for (int a = 0; a < D; ++a) {
        node->bounds[4 * a + side] = -b.v[4 * a];
        node->bounds[4 * a + 2 + side] = b.v[4 * a + 1];
    }
}

// A reader can walk from the first position until it meets a negative entry: 7, 3, 5 becomes 3, 5,
// -7. Sorting separates the list from the boxes array, which does no harm since a closed range is
// not visited again.
void leaf_close(int32_t* index, int32_t first, int32_t last)
{
    std::sort(index + first, index + last + 1);
    index[last] = -index[last];
}

// A task of one or two items below the root. Two items in different bins are
// split when that scores better than the leaf, into two one-item leaves under
// node `next` (then true; next is advanced).
template <int D, class NodeT>
bool small_task(NodeT* nodes, const BoxTreeTask& t, Box<D>* boxes, int32_t* index, double item_cost,
                double margin_term, int32_t& next)
{
    if (t.first < t.last) {
        int a = t.first, b = t.last;
        const int ba = bin_of(t, boxes[a].v), bb = bin_of(t, boxes[b].v);
        if (ba != bb) {
            if (ba > bb) std::swap(a, b);
            // Scores are negated costs: 1 for the extra node plus each item's cost weighted by its
            // share of the task's measure. With item_cost 1 the split wins only if the two shares
            // add up to less than 1.
            const double score = -1.0 - (box_measure(boxes[a]) + margin_term) / t.measure * item_cost -
                                 (box_measure(boxes[b]) + margin_term) / t.measure * item_cost;
            if (score > -2.0 * item_cost) {
                // The item from the lower bin must stand first, because the left link is the
                // negated first position.
                if (a != t.first) {
                    std::swap(index[t.first], index[t.last]);
                    std::swap(boxes[t.first], boxes[t.last]);
                }
                const int32_t node = next++;
                link_set(nodes, t.parent, node);
                node_write<D>(&nodes[node], 0, boxes[t.first]);
                node_write<D>(&nodes[node], 1, boxes[t.last]);
                nodes[node].left = -t.first;
                nodes[node].right = -t.last;
                index[t.first] = -index[t.first];
                index[t.last] = -index[t.last];
                return true;
            }
        }
    }
    link_set(nodes, t.parent, -t.first);
    leaf_close(index, t.first, t.last);
    return false;
}

// items and index are 1-based, and index[1..count] must hold positive item numbers, since the sign
// marks leaf ends. Nodes are numbered from 1 as they are split, so a parent has a lower number
// than its child nodes. The result is -1 for an empty input or when memory runs out; both outputs
// are then 0, but nodes and index may already be changed.
template <int D, class NodeT, class ItemT>
int build(NodeT* nodes, int32_t* next_out, int32_t* depth_out, int32_t count, const ItemT* items,
          int32_t* index, double item_cost, double margin, int32_t min_split)
{
    static_assert(sizeof(ItemT) == 4 * D * sizeof(double));
    *next_out = 0;
    *depth_out = 0;
    if (count < 1) return -1;
    // Node 0 stays unused because a link of 0 means no child.
    std::memset(nodes, 0, 2 * sizeof(NodeT));
    int capacity = 32, top = 0;
    auto* stack = static_cast<BoxTreeTask*>(mem_heap_malloc(capacity * sizeof(BoxTreeTask)));
    // The item boxes in index-list order, permuted with the list, so that every
    // pass reads its task's boxes from one contiguous run.
    // The bin of each position from the binning pass, read again by the partition.
    auto* boxes = static_cast<Box<D>*>(mem_heap_malloc((size_t(count) + 1) * (sizeof(Box<D>) + 1)));
    // The bins share the allocation with the boxes and follow them directly; single bytes need no
    // alignment.
    uint8_t* bins = boxes ? reinterpret_cast<uint8_t*>(boxes + count + 1) : nullptr;
    if (!stack || !boxes) {
        mem_heap_free(stack);
        mem_heap_free(boxes);
        return -1;
    }

    Box<D> all;
    box_clear(&all);
    for (int p = 1; p <= count; ++p) {
        std::memcpy(boxes[p].v, items[index[p]].v, sizeof boxes[p].v);
        box_join(&all, boxes[p].v);
    }
    // A fixed amount based on the whole tree's box is added to each measure. Boxes much smaller
    // than it look almost equal in cost, which discourages splitting tiny ranges.
    const double margin_term = box_measure(all) * margin;
    BoxTreeTask& root = stack[0];
    root = {1, count, 0, 0, 1, 0.0, 0.0, box_measure(all) * (1.0 + margin)};
    split_axis<D>(&root, all.v);
    int32_t next = 1, depth = 1;

    Box<D> prefix[kBins], suffix[kBins];
    int32_t prefix_n[kBins], suffix_n[kBins];
    while (top >= 0) {
        BoxTreeTask& t = stack[top];
        // A root of one or two items takes the long way, because even a root leaf must be written
        // into node 1.
        if (t.parent != 0 && t.last - t.first < 2) {
            // Most tasks hold one or two items: decided without the bins, with
            // the same outcome.
            if (small_task<D>(nodes, t, boxes, index, item_cost, margin_term, next)) depth = std::max(depth, t.depth + 1);
            --top;
            continue;
        }
        for (int k = 0; k < kBins; ++k) box_clear(&prefix[k]), prefix_n[k] = 0;
        for (int p = t.first; p <= t.last; ++p) {
            const double* item = boxes[p].v;
            const int b = bin_of(t, item);
            bins[p] = uint8_t(b);
            box_join(&prefix[b], item);
            ++prefix_n[b];
        }
        // The suffix pass has to come first, as it needs the single bins that the prefix pass then
        // overwrites. Afterwards prefix[k] covers bins 0 to k and suffix[k] covers bins k to 7.
        suffix[kBins - 1] = prefix[kBins - 1];
        suffix_n[kBins - 1] = prefix_n[kBins - 1];
        for (int k = kBins - 2; k >= 0; --k) {
            suffix[k] = suffix[k + 1];
            box_join(&suffix[k], prefix[k].v);
            suffix_n[k] = suffix_n[k + 1] + prefix_n[k];
        }
        for (int k = 1; k < kBins; ++k) {
            box_join(&prefix[k], prefix[k - 1].v);
            prefix_n[k] += prefix_n[k - 1];
        }
        const int32_t n = suffix_n[0];
        int split = 0;
        if (n >= min_split) {
            // The leaf's score is the one to beat. With 8 items and item_cost 1 it is -8, while
            // two halves of 4 items with a share of 0.4 each score -1 - 1.6 - 1.6 = -4.2 and win.
            // A border with an empty side costs a full leaf plus 1, so it loses and both children
            // receive items.
            double best = -double(n) * item_cost;
            for (int k = 1; k < kBins; ++k) {
                const double score = -1.0 -
                                     (box_measure(prefix[k - 1]) + margin_term) / t.measure * prefix_n[k - 1] * item_cost -
                                     (box_measure(suffix[k]) + margin_term) / t.measure * suffix_n[k] * item_cost;
                if (score > best) best = score, split = k;
            }
        }
        if (split == 0) {  // leaf
            // A root leaf has no parent to hold its box, so node 1 gets the whole box on both
            // sides, with the leaf on the left and no right child.
            if (t.parent == 0) {
                nodes[1].left = -t.first;
                nodes[1].right = 0;
                node_write<D>(&nodes[1], 0, suffix[0]);
                node_write<D>(&nodes[1], 1, suffix[0]);
            } else {
                link_set(nodes, t.parent, -t.first);
            }
            leaf_close(index, t.first, t.last);
            --top;
            continue;
        }
        // Partition the positions around the split bin.
        int32_t i = t.first, j = t.last;
        // Works from the stored bins, so the sides match the counts used for scoring. Index, box
        // and bin are swapped together to keep each position consistent.
        for (;;) {
            while (i <= t.last && bins[i] < split) ++i;
            while (j >= t.first && bins[j] >= split) --j;
            if (i >= j) break;
            std::swap(index[i], index[j]);
            std::swap(boxes[i], boxes[j]);
            std::swap(bins[i], bins[j]);
            ++i, --j;
        }
        const int32_t node = next;
        link_set(nodes, t.parent, node);
        node_write<D>(&nodes[node], 0, prefix[split - 1]);
        node_write<D>(&nodes[node], 1, suffix[split]);
        if (top + 1 >= capacity) {
            // Growing may move the stack and leave t dangling, so t is not used past this point
            // and the task is fetched again below.
            auto* grown = static_cast<BoxTreeTask*>(mem_heap_realloc(stack, 2 * capacity * sizeof(BoxTreeTask)));
            if (!grown) {
                mem_heap_free(stack);
                mem_heap_free(boxes);
                return -1;
            }
            stack = grown;
            capacity *= 2;
        }
        // The left child takes over the parent's slot and the right one goes on top, to be handled
        // next. With positions 1 to 10 and 4 items on the right, the left becomes 1 to 6 and the
        // right 7 to 10.
        BoxTreeTask& left = stack[top];
        const int32_t old_last = left.last;
        left.last = old_last - suffix_n[split];
        left.depth += 1;
        left.parent = -node;
        left.measure = box_measure(prefix[split - 1]) + margin_term;
        split_axis<D>(&left, prefix[split - 1].v);
        BoxTreeTask& right = stack[++top];
        // Reads left.last and left.depth after their update, so the left task must be adjusted
        // first.
        right = {left.last + 1, old_last, node, 0, left.depth, 0.0, 0.0, box_measure(suffix[split]) + margin_term};
        split_axis<D>(&right, suffix[split].v);
        depth = std::max(depth, left.depth);
        ++next;
    }
    mem_heap_free(stack);
    mem_heap_free(boxes);
    *next_out = next;
    *depth_out = depth;
    return 0;
}

}  // namespace

void geom_boxtree_item2_set(BoxTreeItem2* item, double min_x, double min_y, double max_x, double max_y)
{
    const double lo[2] = {min_x, min_y}, hi[2] = {max_x, max_y};
    for (int a = 0; a < 2; ++a) {
        // The centre alone decides the bin, while the bounds decide the cost. It is computed once
        // here and stored in both signs, so joined boxes also give the range of the centres.
        const double c = (lo[a] + hi[a]) / 2.0;
        item->v[4 * a] = -lo[a];
        item->v[4 * a + 1] = hi[a];
        item->v[4 * a + 2] = -c;
        item->v[4 * a + 3] = c;
    }
}

void geom_boxtree_item3_set(BoxTreeItem3* item, const double* min, const double* max)
{
    for (int a = 0; a < 3; ++a) {
        const double c = (min[a] + max[a]) / 2.0;
        item->v[4 * a] = -min[a];
        item->v[4 * a + 1] = max[a];
        item->v[4 * a + 2] = -c;
        item->v[4 * a + 3] = c;
    }
}

// Expects a joined box of 12 values in item form and sets only the task's axis, origin and scale.
void geom_boxtree_split_axis(BoxTreeTask* task, const double* box)
{
    split_axis<3>(task, box);
}

int geom_boxtree_build(BoxTreeNode2* nodes, int32_t* next_node, int32_t* depth, int32_t count,
                       const BoxTreeItem2* items, int32_t* index, double item_cost, double margin_factor,
                       int32_t min_split)
{
    return build<2>(nodes, next_node, depth, count, items, index, item_cost, margin_factor, min_split);
}

int geom_boxtree_build_parts(BoxTreeNode3* nodes, int32_t* next_node, int32_t* depth, int32_t count,
                             const BoxTreeItem3* items, int32_t* index, double item_cost, double margin_factor,
                             int32_t min_split)
{
    return build<3>(nodes, next_node, depth, count, items, index, item_cost, margin_factor, min_split);
}
