// The path walk that every sink shares: phases along a polyline.
#include <gtest/gtest.h>

#include <vector>

#include "annotation/drawsink.h"

namespace {

std::vector<double> phases;

}  // namespace

TEST(DrawSink, PhasesRunAlongThePathAndRestartAtAMove)
{
    DrawSinkTable table = *sink_base_table();
    EXPECT_FALSE(table.polygon);
    EXPECT_FALSE(table.extra);
    table.move_phase = [](DrawSink*, double, double, double p) { phases.push_back(p); };
    table.line_phase = [](DrawSink*, double, double, double p) { phases.push_back(p); };
    DrawSink s;
    sink_base_init(&s);
    s.table = &table;
    phases.clear();
    s.table->move_to(&s, 0, 0);
    s.table->line_to(&s, 3, 0);
    s.table->line_to(&s, 3, 4);
    s.table->line_to(&s, 3, 4);  // no step: adds nothing
    s.table->line_to(&s, 6, 0);
    s.table->move_to(&s, 1, 1);
    EXPECT_EQ(phases, (std::vector<double>{0, 3, 7, 7, 12, 0}));
    EXPECT_EQ(s.length, 0);
    sink_clear(&s);
    EXPECT_FALSE(s.table);
}
