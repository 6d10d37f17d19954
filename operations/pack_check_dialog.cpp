/*
 * Turns a list of pack problems into text and shows it in a modal dialog. The problems are wrapped
 * into rows first, because the number of rows sets the height of the list, and with it the place
 * of the question and buttons and the height of the dialog. The caller gets back the command that
 * ended the dialog.
 */
#include "operations/pack_check_dialog.h"

#include <algorithm>
#include <filesystem>

#include "help/help_contexts.h"
#include "radcomm/exec_dialog.h"
#include "radcomm/text_list.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/scroll_bar.h"
#include "tv/static_text.h"

namespace {
// "Error " and "Note  " stand before the text; its further rows are indented as far.
constexpr int severityColumns = 7;
constexpr int dialogWidth = 78;
constexpr int maxRows = 12;
}  // namespace

std::string problem_counts(const std::vector<PackProblem>& problems) {
    const std::size_t errors = error_count(problems);
    const auto count = [](std::size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    // Whatever is not an error counts as a note, the same split that problem_rows makes. Zero
    // takes the plural: "0 errors, 2 notes".
    return count(errors, "error") + ", " + count(problems.size() - errors, "note");
}

std::string problems_heading(const std::string& client, const std::string& packFile,
                             const std::vector<PackProblem>& problems) {
    return client + ", " + std::filesystem::path(packFile).filename().string() + ": " +
           problem_counts(problems);
}

std::vector<std::string> problem_rows(const std::vector<PackProblem>& problems, int width) {
    std::vector<std::string> rows;
    // At least 10 columns stay for the text, so a width below 17 gives rows wider than asked for.
    const int textWidth = std::max(width - severityColumns, 10);
    for (const PackProblem& p : problems) {
        std::string lead = p.error() ? "Error" : "Note";
        lead.resize(severityColumns, ' ');
        for (const TStaticText::Row& row : TStaticText::layout(p.text(), textWidth)) {
            rows.push_back(lead + row.text);
            // Only a problem's first row names its severity; blanks of the same width keep the
            // wrapped rows aligned under it.
            lead.assign(severityColumns, ' ');
        }
    }
    return rows;
}

TDialog* Pack_Problems_Dialog(const std::string& title, const std::string& heading,
                              const std::vector<PackProblem>& problems, ProblemsQuestion question) {
    const int listWidth = dialogWidth - 4;
    // One column of the 74 goes to the scroll bar: rows wrap at 73, the width of the list's
    // rectangle (2 to 75), leaving 66 for the text.
    std::vector<std::string> rows = problem_rows(problems, listWidth - 1);
    // Taken before the rows are moved into the list. Two rows still get a list 3 high; 20 rows
    // show 12 and the rest scroll.
    const int shown = std::clamp(static_cast<int>(rows.size()), 3, maxRows);
    const bool asks = question == ProblemsQuestion::sendAnyway;
    // The question needs a row of its own: with 12 rows shown the buttons start at 18 instead of
    // 17, and the dialog is 21 high.
    const int buttonsY = 5 + shown + (asks ? 1 : 0);
    auto* d = new TDialog(TRect(0, 0, dialogWidth, buttonsY + 3), title);
    d->options |= ofCentered;
    d->helpCtx = hcCheckPack;
    d->insert(new TStaticText(TRect(2, 2, dialogWidth - 2, 3), heading));
    auto* bar = new TScrollBar(TRect(dialogWidth - 3, 4, dialogWidth - 2, 4 + shown));
    d->insert(bar);
    auto* list = new TextList(TRect(2, 4, dialogWidth - 3, 4 + shown), bar, std::move(rows));
    list->helpCtx = hcCheckPack;
    d->insert(list);
    std::vector<TButton*> buttons;
    if (asks) {
        // The leading \003 centres the line.
        d->insert(new TStaticText(TRect(2, 5 + shown, dialogWidth - 2, 6 + shown),
                                  "\003 Send anyway ? "));
        buttons = {new TButton(TRect(20, buttonsY, 32, buttonsY + 2), " ~Y~es", cmYes, bfNormal),
                   new TButton(TRect(34, buttonsY, 46, buttonsY + 2), " ~N~o", cmNo, bfDefault),
                   new TButton(TRect(48, buttonsY, 58, buttonsY + 2), "~H~elp", cmHelp, bfNormal)};
    } else {
        buttons = {new TButton(TRect(26, buttonsY, 38, buttonsY + 2), "~O~k", cmOK, bfDefault),
                   new TButton(TRect(40, buttonsY, 50, buttonsY + 2), "~H~elp", cmHelp, bfNormal)};
    }
    for (TButton* b : buttons)
        d->insert(withHelp(b, hcCheckPack));
    // The list has the focus, so that the arrows scroll it and Enter presses the default button.
    list->select();
    return d;
}

ushort show_pack_problems(const std::string& title, const std::string& heading,
                          const std::vector<PackProblem>& problems, ProblemsQuestion question) {
    return execDialog(Pack_Problems_Dialog(title, heading, problems, question));
}
