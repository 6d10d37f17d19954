/*
 * Picks a pack's operations by its dynamic type; all version A packs share one static instance.
 */
#include "operations/pack_operations.h"

#include "operations/version_a_operations.h"
#include "pack/version_a.h"

PackOperations* operations_for(const e2rom& pack) {
    static version_A_operations versionA;
    if (dynamic_cast<const version_A*>(&pack) != nullptr) return &versionA;
    return nullptr;
}
