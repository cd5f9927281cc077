#include "ui2/uicmdid.h"

namespace {

constexpr int first_mapped = 0x6000;
constexpr int table_size = 0x7fff - first_mapped;
int mapped[table_size];
int mapped_count = 0;

}  // namespace

int ui2_wx_id(int command)
{
    if (command <= 0) return -1;
    if (command < first_mapped) return command;
    for (int i = 0; i < mapped_count; ++i)
        if (mapped[i] == command) return first_mapped + i;
    if (mapped_count == table_size) return -1;
    mapped[mapped_count] = command;
    return first_mapped + mapped_count++;
}

int ui2_command_of(int wx_id)
{
    const int i = wx_id - first_mapped;
    return i >= 0 && i < mapped_count ? mapped[i] : wx_id;
}
