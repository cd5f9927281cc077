#include "platform/dirs.h"

#include <gtest/gtest.h>

TEST(Dirs, TheLibraryFolderIsNeverNull) { EXPECT_NE(file_library_folder(), nullptr); }
