/*
 * Wraps the command in a set, the form in which TView switches commands for the whole program.
 */
#include "radcomm/cmd_state.h"

#include "tv/view.h"

void setCmdState(TView* view, ushort command, Boolean enable) {
    TCommandSet s;
    s += command;
    if (enable && view->getState(sfActive))
        TView::enableCommands(s);
    else
        TView::disableCommands(s);
}
