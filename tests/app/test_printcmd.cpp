// The code a print ends with: a job's own failure comes before what the toolkit answered.
#include "app/printcmd.h"

#include "plotgl/plotprint.h"
#include "ui2/printfix.h"

#include <gtest/gtest.h>

TEST(PrintResult, TheJobsFailureBeforeTheToolkitsAnswer)
{
    const struct {
        int job, toolkit, want;
    } rows[] = {
        {0, UI2_PRINT_OK, 0},
        {0, UI2_PRINT_CANCEL, 1},
        {0, UI2_PRINT_FAILED, PRINT_ERR_PRINTER},
        {PRINT_ERR_MEMORY, UI2_PRINT_OK, PRINT_ERR_MEMORY},
        {PRINT_ERR_MEMORY, UI2_PRINT_CANCEL, PRINT_ERR_MEMORY},
        {PRINT_ERR_MEMORY, UI2_PRINT_FAILED, PRINT_ERR_MEMORY},
        {PRINT_ERR_PRINTER, UI2_PRINT_CANCEL, PRINT_ERR_PRINTER},
        {1, UI2_PRINT_OK, 0},  // nothing to print is no failure
    };
    for (const auto& r : rows)
        EXPECT_EQ(print_result_code(r.job, r.toolkit), r.want) << "job " << r.job << ", toolkit " << r.toolkit;
}
