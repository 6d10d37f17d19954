// The problems of a pack on screen (pack/pack_check.h): the list that Check Pack shows, and the
// question before a pack with errors is sent. Each problem is one or more rows of the list,
// "Error" or "Note" first, its text wrapped at the list's width.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "pack/pack_check.h"

class TDialog;

// What the dialog asks.
enum class ProblemsQuestion {
    none,        // Ok closes it: cmOK
    sendAnyway,  // " Send anyway ? " Yes / No, No pressed by Enter: cmYes or cmNo
};

// "1 error, 2 notes".
std::string problem_counts(const std::vector<PackProblem>& problems);
// The line above the list: "Harbour Master, V100002.E2M: 1 error, 2 notes", the pack file
// named without its folder.
std::string problems_heading(const std::string& client, const std::string& packFile,
                             const std::vector<PackProblem>& problems);

// The rows of the list for problems shown in `width` columns.
std::vector<std::string> problem_rows(const std::vector<PackProblem>& problems, int width);

// The dialog titled `title`, with `heading` above the list. Not run.
TDialog* Pack_Problems_Dialog(const std::string& title, const std::string& heading,
                              const std::vector<PackProblem>& problems, ProblemsQuestion question);

// Runs that dialog on the desktop: its answer (Esc: cmCancel).
ushort show_pack_problems(const std::string& title, const std::string& heading,
                          const std::vector<PackProblem>& problems, ProblemsQuestion question);
