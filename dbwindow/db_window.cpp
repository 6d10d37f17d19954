/*
 * Assembles the database window: the indicator, scroll bar and search text are made before the
 * editor, which is given them to drive. Quitting is put to the editor first, and the title is cut
 * to the frame's room.
 */
#include "dbwindow/db_window.h"

#include <algorithm>

#include "core/path_text.h"
#include "dbwindow/db_editor.h"
#include "dbwindow/db_list_line.h"
#include "dbwindow/db_search_text.h"
#include "help/help_contexts.h"
#include "radcomm/db_indicator.h"
#include "tv/scroll_bar.h"
#include "tv/static_text.h"

DBWindow::DBWindow(const TRect& bounds, const std::string& fileName, DataBase* dataBase,
                   const DeviceConfig& devices)
    : TWindow(bounds, fileName, wnNoNumber) {
    flags = wfMove;
    helpCtx = hcDBWindow;
    const int w = size.x;
    const int h = size.y;

    indicator = new DBIndicator(TRect(4, h - 1, 4 + DBIndicator::width, h));
    insert(indicator);
    auto* header = new TStaticText(TRect(3, 1, w - 1, 2), db_column_header());
    header->growMode = gfGrowHiX;
    insert(header);
    auto* bar = new TScrollBar(TRect(w - 1, 2, w, h - 1));
    bar->growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    bar->hide();
    insert(bar);
    // The type-ahead text, on the frame line after the indicator: room for " Search: ", a whole
    // name and a blank.
    const int searchX = indicator->origin.x + indicator->size.x + 1;
    // The outer max keeps the width from going negative: with searchX 20, w 80 ends the view at
    // 60, while w 21 gives 19, raised to 20, an empty view.
    auto* search = new DBSearchText(
        TRect(searchX, h - 1, std::max(searchX, std::min(w - 2, searchX + 40)), h));
    insert(search);
    editor = new DBEditor(TRect(1, 2, w - 1, h - 1), bar, indicator, dataBase, fileName, devices);
    // Set only after construction, so the editor's first refresh runs with a null searchText.
    editor->searchText = search;
    insert(editor);
}

Boolean DBWindow::valid(ushort command) {
    if (command == cmQuit && editor != nullptr && !editor->mayQuit()) return False;
    return TWindow::valid(command);
}

std::string DBWindow::getTitle(int maxSize) {
    // A negative maxSize would turn into a huge size_t, so it is raised to 0 first.
    return shortened_path(title, static_cast<std::size_t>(std::max(maxSize, 0)));
}
