// The program's resources: the constant table ModuleResources linked into the
// executable. A program without resources need not define it, so the symbol
// is weak here and may be null.
#include "window_table.h"

extern "C" __attribute__((weak)) const RESOURCE ModuleResources[];

namespace pm {

const void* FindResource(USHORT type, USHORT id) {
    const RESOURCE* table = ModuleResources;
    if (!table || type == 0) return nullptr;
    // The table ends with a row of type 0; no program has anywhere near this
    // many resources, so a table missing its end is not read forever.
    for (int i = 0; i < 4096 && table[i].type != 0; ++i)
        if (table[i].type == type && table[i].id == id) return table[i].data;
    return nullptr;
}

}  // namespace pm
