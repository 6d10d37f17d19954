/*
 * Strings are allocated with new[] in newStr and released with delete[] in freeItem; compare stops
 * at the first zero byte.
 */
#include "stream/string_collection.h"

#include <cstring>

int TStringCollection::compare(void* key1, void* key2) {
    return std::strcmp(static_cast<const char*>(key1), static_cast<const char*>(key2));
}

void TStringCollection::freeItem(void* item) {
    delete[] static_cast<char*>(item);
}

char* newStr(std::string_view s) {
    char* p = new char[s.size() + 1];
    s.copy(p, s.size());
    p[s.size()] = '\0';
    return p;
}
