// Stand-ins for the pack operations that the customization editors and the configuration
// report replace; nothing that users reach calls them yet.
#include "pack/version_a.h"

short version_A::customize(const TRect&) {
    return changed;
}

void version_A::print(_dbase_record*, int, int) {}
