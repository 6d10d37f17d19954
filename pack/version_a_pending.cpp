// Stand-ins for the pack operations that the customization editors, the radio link and the
// configuration report replace; nothing that users reach calls them yet.
#include "pack/version_a.h"

short version_A::customize(const TRect&) {
    return changed;
}

void version_A::send(ushort, ushort) {}

short version_A::receive(ushort, _dbase_record*) {
    return 0;
}

void version_A::print(_dbase_record*, int, int) {}
