// Where Print sends a report: the printer port of the print destination setting, or for print
// to file a file the user chooses in the Printer File dialog, with the questions that go with
// it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/types.h"

class DeviceConfig;
class PrintOutput;
class TFileDialog;

// The history list of the Printer File dialog's name line.
constexpr uchar printFileHistory = 123;

// The Printer File dialog, proposing `name`, not yet run.
TFileDialog* Printer_File_Dialog(const std::string& name);

// The open output for print destination `printer`: LPT1 to LPT4 for 1 to 4, led where
// `devices` says; for any other value a file the user chooses, "Radpack.prn" to begin with.
// The dialog refuses a file for which `inUse` is true (the open database and its pack files):
// a report must never replace it. Null when nothing is to be printed: the user gave up
// (nothing is said), or the output cannot be opened (told in the "Unable to access printer "
// box).
std::unique_ptr<PrintOutput> open_print_output(
    int printer, const DeviceConfig& devices, const std::function<bool(const std::string&)>& inUse);
