// Left-leaning red-black tree of nodes that the caller embeds in its own records.
// With a payload function every node also keeps a vector of integer weights and
// the sum of the weights of its left subtree, which makes it an order-statistics
// tree: positions of nodes are found by walking up, nodes by position by walking down.
#pragma once

#include <cstdint>

struct RbNode {
    RbNode* left;
    RbNode* right;
    // Parent address with the colour in bit 0 (1 black, 0 red). The root's word is 1;
    // a node in no tree has 0.
    uintptr_t parent;
};

// Orders a key (a node record filled by the caller) against a node: <0, 0, >0.
typedef int (*RbCompareFn)(void* ctx, const RbNode* key, const RbNode* node);
// Weight bookkeeping; op 0 own weight, 1 add to own weight, 2 left sum, 3 set left
// sum, 4 add to it, 5 subtract from it, 6 exchange it with the vector. A null node
// yields a vector of zeros and changes nothing.
typedef int* (*RbPayloadFn)(RbNode* node, int op, int* vector);
typedef RbNode* (*RbCloneFn)(const RbNode* node, void* ctx);
typedef void (*RbFreeFn)(RbNode* node, void* ctx);

// Ready payloads for wrapping: every node weighs 1 (counts), or the weight is stored
// at weight_offset (weights); n ints per vector, at most 32.
int* rbtree_payload_counts(RbNode* node, int op, int* vector, int n, int leftsum_offset);
int* rbtree_payload_weights(RbNode* node, int op, int* vector, int n, int weight_offset,
                            int leftsum_offset);

// Inserts the node; an equal node already present is replaced by it and returned
// detached and cleared, otherwise null.
RbNode* rbtree_insert(RbNode** root, RbNode* node, RbCompareFn compare, void* ctx, RbPayloadFn payload);
// Inserts the node after every node equal to it.
void rbtree_insert_multi(RbNode** root, RbNode* node, RbCompareFn compare, void* ctx, RbPayloadFn payload);
// Inserts the node right after `after` in order (at the front when after is null);
// nothing when after is not in this tree.
void rbtree_insert_after(RbNode** root, RbNode* node, RbNode* after, RbPayloadFn payload);

// Searches. With a payload the key's left sum is a position that the search reduces
// along its path.
RbNode* rbtree_find(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload);
RbNode* rbtree_find_first(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload);
RbNode* rbtree_find_last(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload);
RbNode* rbtree_first_greater(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload);
RbNode* rbtree_last_less(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload);

RbNode* rbtree_first(RbNode* node);
RbNode* rbtree_last(RbNode* node);
RbNode* rbtree_next(RbNode* node);
RbNode* rbtree_prev(RbNode* node);
int rbtree_node_linked(const RbNode* node);
// First node of the run of consecutive nodes that compare equal to the node.
RbNode* rbtree_run_first(RbNode* node, RbCompareFn compare, void* ctx);

// Removals return the removed node cleared, or null.
RbNode* rbtree_remove_key(RbNode** root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload);
RbNode* rbtree_remove_node(RbNode** root, RbNode* node, RbPayloadFn payload);
RbNode* rbtree_pop_first(RbNode** root, RbPayloadFn payload);

// Frees every node, children before their parent, each cleared first; root becomes null.
void rbtree_destroy(RbNode** root, RbFreeFn free_fn, void* ctx, RbPayloadFn payload);
// Copies the tree node by node; -1 (nothing left allocated, *new_root null) when a
// clone fails.
int rbtree_clone(RbNode** new_root, RbNode* root, RbCloneFn clone, RbFreeFn free_fn, void* ctx,
                 RbPayloadFn payload);
// Puts new_node in old's place and corrects the ancestors' left sums; old is cleared.
void rbtree_replace_node(RbNode** root, RbNode* old_node, RbNode* new_node, RbPayloadFn payload);
// Sets the key's left sum to the total weight of all nodes before the node.
void rbtree_node_position(RbNode* node, RbNode* key, RbPayloadFn payload);
// Adds delta's own weight to the node's weight and to the affected ancestors' left sums.
void rbtree_node_add_weight(RbNode* node, RbPayloadFn payload, RbNode* delta);
