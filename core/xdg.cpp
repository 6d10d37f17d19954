#include "core/xdg.h"

std::string xdgDirectory(const char* name, const char* fallback, const EnvironmentLookup& env) {
    const char* value = env(name);
    if (value != nullptr && value[0] == '/') return value;
    const char* home = env("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/" + fallback;
    return "";
}
