/*
 * Copies chosen parts from one project into another and checks that the copy stands on its own
 * numbering. The source gives its parts different points, faces, edges and columns, so a reference
 * or value taken from the wrong part shows up as a wrong number. A second copy goes behind the
 * parts already received, and a last call with a bad part number must leave the receiver as it
 * was.
 */
#include "model/partcopyinto.h"

#include "attributes/attrcol.h"
#include "core/list.h"
#include "geomfix.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/parttab.h"
#include "model/pointtab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PartCopyInto, PartsGoInAscendingOrderWithReferencesMoved)
{
    ProjectModel src{}, dst{};
    // Part 1: points 1..10; part 2: points 11..14 with a signed edge point -12 and a
    // face reference 0; part 3: points 15..17.
    FixPart a{10, {{1, 2, 3}}, {{1, 2, 1, 0}}};
    // The second edge names both faces of this part, 2 and 3, while the first has 0 on one side.
    // Together they show that real face numbers are shifted and the 0 is not.
    FixPart b{4, {{11, -12, 13, 14}, {14, 13, 11}}, {{-12, 13, 2, 0}, {13, 11, 2, 3}}};
    FixPart c{3, {{15, 16, 17}}, {{15, 16, 4, 0}}};
    fix_build(&src, {a, b, c});
    // Kind 7 and the columns set below differ from part to part, so a value copied from the wrong
    // source part is noticed.
    model_part_kind_set(&src, 2, 7);
    // Attribute columns of parts 2 and 3 (part 1, not copied, has its own).
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(attr_part_weight_set(&src, i, 10.0 * i), 0);
        ASSERT_EQ(attr_part_multiplier_set(&src, i, 1.0 + i), 0);
    }
    ASSERT_EQ(attr_part_name_set(&src, 3, u"Shelf"), 0);
    double far[3] = {0, 0, 0};
    model_point_get(&src, 0, 13, far);

    IntList parts{};
    // Appended as 3, 2 on purpose: the call sorts the caller's own list, so source part 2 becomes
    // part 1 of the receiver and source part 3 becomes part 2.
    list_int_append(3, &parts);
    list_int_append(2, &parts);
    ASSERT_EQ(model_copy_parts_into(&dst, &src, &parts), 0);
    EXPECT_EQ(parts.items[1], 2);  // sorted in place

    ASSERT_EQ(dst.parts.count, 2);
    // Ranges are first and last point, face and edge. Source part 2 held points 11..14 and faces
    // 2..3, so its points drop by 10 and its faces by 1.
    EXPECT_EQ(fix_ranges(&dst, 1), (std::array<int, 6>{1, 4, 1, 2, 1, 2}));
    EXPECT_EQ(fix_ranges(&dst, 2), (std::array<int, 6>{5, 7, 3, 3, 3, 3}));
    EXPECT_EQ(model_part_kind(&dst, 1), 7);
    EXPECT_EQ(attr_part_weight_get(&dst, 1), 20.0);
    EXPECT_EQ(attr_part_weight_get(&dst, 2), 30.0);
    EXPECT_EQ(attr_part_multiplier_get(&dst, 1), 3.0);
    EXPECT_EQ(attr_part_multiplier_get(&dst, 2), 4.0);
    EXPECT_EQ(std::u16string(attr_part_name_get(&dst, 2).text), u"Shelf");
    EXPECT_EQ(fix_face(&dst, 1), (std::vector<int>{1, -2, 3, 4}));
    EXPECT_EQ(fix_face(&dst, 2), (std::vector<int>{4, 3, 1}));
    EXPECT_EQ(fix_face(&dst, 3), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(fix_edge(&dst, 1), (FixEdge{-2, 3, 1, 0}));  // -12 - (11 - 1), the 0 stays
    EXPECT_EQ(fix_edge(&dst, 2), (FixEdge{3, 1, 1, 2}));
    EXPECT_EQ(fix_edge(&dst, 3), (FixEdge{5, 6, 3, 0}));
    double p[3];
    // Source point 13 is the third of its part, 13 - 10 = 3.
    model_point_get(&dst, 0, 3, p);
    EXPECT_EQ(std::vector<double>(p, p + 3), std::vector<double>(far, far + 3));

    // The edge point -17 of a part whose points start at 11, copied at point base b.
    const int base = model_point_count(&dst) + 1;
    // Ten points ahead of the copied part make its first point 11. With 7 points in the receiver
    // the base is 8, and -17 becomes -(8 + 17 - 11) = -14, sign kept.
    FixPart d{10, {}, {}};
    FixPart e{8, {}, {{-17, 11, 0, 0}}};
    ProjectModel other{};
    fix_build(&other, {d, e});
    IntList second{};
    list_int_append(2, &second);
    ASSERT_EQ(model_copy_parts_into(&dst, &other, &second), 0);
    EXPECT_EQ(fix_edge(&dst, model_edge_count(&dst)).p1, -(base + 6));

    list_int_append(3, &second);  // other has two parts
    const int before = dst.parts.count;
    // Part 2 in the list is valid, yet nothing is appended: one bad number refuses the whole list.
    EXPECT_EQ(model_copy_parts_into(&dst, &other, &second), -8002);
    EXPECT_EQ(dst.parts.count, before);

    list_int_free(&parts);
    list_int_free(&second);
    model_free_all(&other);
    model_free_all(&src);
    model_free_all(&dst);
}
