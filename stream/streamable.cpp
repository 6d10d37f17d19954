#include "stream/streamable.h"

#include <map>

namespace {
// A function-local map, so registration records in other translation units can register
// themselves during static initialisation in any order.
std::map<std::string, const TStreamableClass*>& registry() {
    static std::map<std::string, const TStreamableClass*> types;
    return types;
}
}  // namespace

TStreamableClass::TStreamableClass(const char* aName, BuildFunction aBuild)
    : name(aName), build(aBuild) {
    registerType(this);
}

void registerType(const TStreamableClass* cls) {
    registry()[cls->name] = cls;
}

const TStreamableClass* lookupType(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}
