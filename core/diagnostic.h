// Diagnostics of the program's own faults (a pack destroyed while still marked complete). They go
// to standard error unless the program installs another sink: while radpack runs, standard
// error is the screen's terminal, so the application shows them in its own way.
#pragma once

#include <functional>
#include <string>

using DiagnosticSink = std::function<void(const std::string& text)>;

// Installs `sink` and returns the previous one; an empty sink restores standard error.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);
void diagnostic(const std::string& text);
