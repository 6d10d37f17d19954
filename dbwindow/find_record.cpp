// Client, Find: the records of a client or a radio found by a part of the name, the serial
// number or the selcall identity, listed as the database window shows them, and the one chosen
// focused.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/centred_lines.h"
#include "database/record_search.h"
#include "dbwindow/db_editor.h"
#include "dbwindow/db_list_line.h"
#include "help/help_contexts.h"
#include "radcomm/exec_dialog.h"
#include "radcomm/text_list.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/input_line.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/scroll_bar.h"
#include "tv/static_text.h"

namespace {

// The Find dialog's data: the text typed, at most 29 characters as a name.
struct FindDialogData {
    char text[30];
};

constexpr int matchesShown = 12;

TDialog* Find_Dialog() {
    auto* d = new TDialog(TRect(0, 0, 58, 11), "Find Client");
    d->options |= ofCentered;
    d->helpCtx = hcFindDialog;
    auto* text = new TInputLine(TRect(3, 3, 35, 4), sizeof(FindDialogData::text));
    text->helpCtx = hcFindDialog;
    d->insert(text);
    d->insert(new TLabel(TRect(2, 2, 20, 3), "~F~ind client", text));
    d->insert(new TStaticText(TRect(3, 5, 55, 7),
                              "A part of the client's name, or the serial number or selcall "
                              "identity of the radio"));
    for (TButton* b : {new TButton(TRect(9, 8, 21, 10), "~O~k", cmOK, bfDefault),
                       new TButton(TRect(23, 8, 35, 10), "Cancel", cmCancel, bfNormal),
                       new TButton(TRect(37, 8, 47, 10), "~H~elp", cmHelp, bfNormal)})
        d->insert(withHelp(b, hcFindDialog));
    text->select();
    return d;
}

TDialog* Matches_Dialog(const DataBase& db, const std::vector<RecordMatch>& matches,
                        const std::string& what) {
    const int rows = std::max(3, std::min(static_cast<int>(matches.size()), matchesShown));
    auto* d = new TDialog(TRect(0, 0, 78, 8 + rows), "Clients Found");
    d->options |= ofCentered;
    d->helpCtx = hcFindMatches;
    const std::size_t n = matches.size();
    d->insert(
        new TStaticText(TRect(2, 2, 76, 3),
                        std::to_string(n) + (n == 1 ? " record has " : " records have ") + what));
    // As in the database window, the heading stands one column right of the lines' text.
    d->insert(new TStaticText(TRect(3, 3, 76, 4), db_column_header()));
    auto* bar = new TScrollBar(TRect(75, 4, 76, 4 + rows));
    d->insert(bar);
    // Each line as the database window has it, made when it is drawn.
    auto* list = new TextList(
        TRect(1, 4, 75, 4 + rows), bar, static_cast<int>(n),
        [&db, &matches](int item) { return db_list_line(*db.record(matches[item].index)); });
    list->helpCtx = hcFindMatches;
    d->insert(list);
    const int y = 5 + rows;
    for (TButton* b : {new TButton(TRect(20, y, 32, y + 2), "~O~k", cmOK, bfDefault),
                       new TButton(TRect(34, y, 46, y + 2), "Cancel", cmCancel, bfNormal),
                       new TButton(TRect(48, y, 58, y + 2), "~H~elp", cmHelp, bfNormal)})
        d->insert(withHelp(b, hcFindMatches));
    list->select();
    return d;
}

}  // namespace

ccIndex DBEditor::chooseRecord(const std::vector<RecordMatch>& matches, const std::string& what) {
    ushort chosen = 0;
    if (execDialog(Matches_Dialog(*dataBase, matches, what), chosen) == cmCancel) return -1;
    return chosen < matches.size() ? matches[chosen].index : -1;
}

void DBEditor::find_record() {
    if (dataBase->getCount() == 0) return;
    FindDialogData data{};
    std::strncpy(data.text, findText_.c_str(), sizeof data.text - 1);
    for (;;) {
        if (execDialog(Find_Dialog(), data) == cmCancel) return;
        findText_ = data.text;
        if (findText_.find_first_not_of(' ') == std::string::npos) return;
        const std::vector<RecordMatch> matches = find_records(*dataBase, findText_);
        if (matches.empty()) {
            messageBox(centredLines({"No client record has", "\"" + findText_ + "\""}),
                       mfInformation | mfOKButton);
            continue;
        }
        if (const ccIndex chosen = chooseRecord(matches, "\"" + findText_ + "\""); chosen >= 0)
            focusRecord(chosen);
        return;
    }
}
