// Part attributes computed from geometry, face coverings, banding, price and weight:
// the registry's get callbacks and the helpers behind them.
#pragma once

#include <cstdint>

#include "attributes/attrcb.h"

// The coverings of the part's two main faces (k 1 the largest face, 2 the one opposite).
// The pattern name of face k's covering into buffer (emptied first); 0.
int attr_face_coating_name(ProjectModel* model, int part, int k, char16_t* buffer, int size);
// The number after the first comma of face k's covering name; 0 when there is none.
double attr_face_coating_unit_price(ProjectModel* model, int part, int k);
// The blank area with the dimension and coating allowances, as area.
double attr_face_coating_area(ProjectModel* model, int part);
// The centre of the part's box along axis (0 x, 1 y, 2 z) relative to the minimum of its
// group's box with reference points (the group above when the owner is the part's own
// "<name>_gr" wrapper); without a group half the part's extent.
double attr_part_relative_position(ProjectModel* model, int part, int axis);
// The same for a group within its parent group; 0, or -1 for an index outside the groups.
int attr_group_relative_position(ProjectModel* model, int group, int axis, double* position);
// The analysed thickness, else the stored sheet thickness.
double attr_part_board_thickness(ProjectModel* model, int part);
// The part's derived record (its banding analysis: cut sizes, the four banded sides,
// the banded length per banding text): 0, or -1 when it cannot be made.
int attr_part_derived_ensure(ProjectModel* model, int part);
// Cut size k (1, 2): the size less the banding that reduces it. 0 for a bad part or k.
double attr_part_cut_size(ProjectModel* model, int part, int k);
// Side k (1..4: L1, L2, S1, S2) of the derived record; 0 or the empty text when the
// part, k or the record is bad.
const char16_t* attr_part_banding_material(ProjectModel* model, int part, int k);
double attr_part_banding_thickness(ProjectModel* model, int part, int k);
double attr_part_banding_price(ProjectModel* model, int part, int k);
// The banding texts with their banded lengths (the record's own arrays); -1 when there
// are none or the record cannot be made.
int attr_part_banding_list(ProjectModel* model, int part, int* count, char16_t* const** names,
                           const double** lengths);
// The number of sides that carry stored banding values (key 110), 0 when none.
int64_t attr_part_banding_side_count(ProjectModel* model, int part);
// After parts changed: drops the parts lists' hardware aggregates (projects with FOOP
// objects only).
void attr_hardware_aggregate_invalidate(ProjectModel* model);
// Banding text of side k (1..4: L1, L2, S1, S2): material, then the thickness. 1 and an
// owned text, 0 and null when the side shows none, -8001.
int attr_part_banding_text(ProjectModel* model, int part, int k, char16_t** text);

ATTR_CB_GET(attr_cb_part_face_area_box_get);
ATTR_CB_GET(attr_cb_part_face_area_box_plus_extra_get);
ATTR_CB_GET(attr_cb_part_surface_area_get);
ATTR_CB_GET(attr_cb_part_face_area_true_get);
ATTR_CB_GET(attr_cb_part_volume_get);
ATTR_CB_GET(attr_cb_part_normal_get);
ATTR_CB_GET(attr_cb_part_coordinate_get);
ATTR_CB_GET(attr_cb_part_rotation_allowed_get);
ATTR_CB_GET(attr_cb_part_rotation_angle_get);
// Ids 78, 79, 80 (x, y, z).
ATTR_CB_GET(attr_cb_part_relative_position_x_get);
ATTR_CB_GET(attr_cb_part_relative_position_y_get);
ATTR_CB_GET(attr_cb_part_relative_position_z_get);
ATTR_CB_GET(attr_cb_group_relative_position_x_get);
ATTR_CB_GET(attr_cb_group_relative_position_y_get);
ATTR_CB_GET(attr_cb_group_relative_position_z_get);
ATTR_CB_GET(attr_cb_part_price_total_get);
ATTR_CB_GET(attr_cb_part_weight_get);
// 1015 and 4015; 2015 and 5015 (one area); 3015 and 6015.
ATTR_CB_GET(attr_cb_part_face_coating_1_get);
ATTR_CB_GET(attr_cb_part_face_coating_2_get);
// 4015 accepts a value and ignores it (the coatings have their own commands); -1 for a
// part index out of range.
ATTR_CB_SET_VARIANT(attr_cb_part_face_coating_2_set_variant);
ATTR_CB_GET(attr_cb_part_face_coating_area_get);
ATTR_CB_GET(attr_cb_part_fcoat_1_price_get);
ATTR_CB_GET(attr_cb_part_fcoat_2_price_get);
ATTR_CB_GET(attr_cb_part_banding_edge_get);
ATTR_CB_GET(attr_cb_part_banding_edge_d_get);
ATTR_CB_GET(attr_cb_part_banding_edge_material_get);
ATTR_CB_GET(attr_cb_part_banding_edge_p_get);
// 1007 and 2007; 1109 and 2109 (with the dimension allowance on both ends).
ATTR_CB_GET(attr_cb_part_dimension_cut_size_l1_get);
ATTR_CB_GET(attr_cb_part_dimension_cut_size_l2_get);
ATTR_CB_GET(attr_cb_part_dimension_cut_size_plus_extra_l1_get);
ATTR_CB_GET(attr_cb_part_dimension_cut_size_plus_extra_l2_get);
ATTR_CB_GET(attr_cb_part_part_type_get);
ATTR_CB_GET(attr_cb_part_edge_banding_aggregate_get);
// Values stored with the part per side (front, right, back, left): 1107..4107 the
// material; 1108..4108 thickness and 1115..4115 price.
ATTR_CB_GET(attr_cb_part_banding_side_material_get);
ATTR_CB_GET(attr_cb_part_banding_side_value_get);
