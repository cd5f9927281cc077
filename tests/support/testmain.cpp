// The tests' main: the binary's process set-ups first, while no thread runs, then the tests.
#include <gtest/gtest.h>

#include "support/processstart.h"

int main(int argc, char** argv)
{
    process_start_run();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
