/*
 * Passes each text to the one installed sink or, while that is empty, to standard error as it
 * stands, without adding a line break.
 */
#include "core/diagnostic.h"

#include <cstdio>
#include <utility>

namespace {
DiagnosticSink& currentSink() {
    static DiagnosticSink sink;
    return sink;
}
}  // namespace

DiagnosticSink setDiagnosticSink(DiagnosticSink sink) {
    return std::exchange(currentSink(), std::move(sink));
}

void diagnostic(const std::string& text) {
    if (currentSink()) {
        currentSink()(text);
        return;
    }
    std::fputs(text.c_str(), stderr);
}
