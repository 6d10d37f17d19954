// The user's base folders of the XDG base directory rules, the one reader of $XDG_* for every
// part of the system (the configuration file, the transfer traces).
#pragma once

#include <functional>
#include <string>

using EnvironmentLookup = std::function<const char*(const char*)>;

// The folder that the variable `name` ("XDG_CONFIG_HOME", "XDG_STATE_HOME") names; when it is
// unset, empty or relative (the rules say to ignore a relative path), `fallback` under $HOME
// (".config", ".local/state"); "" when there is no home either. `env` is asked for the values.
std::string xdgDirectory(const char* name, const char* fallback, const EnvironmentLookup& env);
