/*
 * Builds the locks dialog from five check box groups, each inserted just ahead of the label linked
 * to it. The order of insertion sets both the Tab order and the layout of the data record, to
 * which labels and static text add no bytes. Moving a group therefore moves its two bytes in the
 * lock block.
 */
#include "editors/locks_editor.h"

#include "help/help_contexts.h"
#include "radcomm/commands.h"
#include "tv/check_boxes.h"
#include "tv/label.h"
#include "tv/static_text.h"

LocksEditor::LocksEditor(const TRect& bounds, std::string_view aTitle)
    : BlockEditor(bounds, aTitle, kbPgUp, cmConfig,
                  TCommandSet() + cmChannels + cmLabels + cmTXBands + cmSaveExit) {
    helpCtx = hcBlockEditors;
}

namespace {

void insertLocks(TDialog* d, const TRect& bounds, std::vector<std::string> items, ushort helpCtx,
                 const TRect& labelBounds, std::string_view label) {
    // The boxes must exist before the label, which keeps a pointer to them so that its shortcut
    // can focus them.
    auto* boxes = new TCheckBoxes(bounds, std::move(items));
    boxes->helpCtx = helpCtx;
    d->insert(boxes);
    d->insert(new TLabel(labelBounds, label, boxes));
}

}  // namespace

LocksEditor* make_ed_locks() {
    auto* d = new LocksEditor(TRect(0, 0, 75, 18), "Locks Edit");
    // The item order is the bit order: "Scan" is item 2, so marking it sets 0x0004. The box is 14
    // rows high for its 14 items, which keeps them in one column.
    insertLocks(
        d, TRect(4, 2, 26, 16),
        {"Mode", "Mute", "Scan", "Alarm", "Menus", "Auto tuning", "Tune", "Channel", "TX Frequency",
         "FREQ. scroll", "CHN scroll", "Power", "Programming", "2182 Freq."},
        hcKeyLocks, TRect(5, 1, 15, 2), "~K~ey Locks");
    insertLocks(
        d, TRect(29, 2, 52, 13),
        {"Display Options", "Backlight Options", "Scan Rate", "Scan Dwell", "SSL Level",
         "Auto Ant. Options", "Noise Blanker", "Scrambler", "Clarifier", "Cloning", "Service"},
        hcMenuLocks, TRect(30, 1, 41, 2), "~M~enu Locks");
    insertLocks(d, TRect(55, 2, 69, 7), {"LSB mode", "USB mode", "AM mode", "CW mode", "FSK mode"},
                hcModeLocks, TRect(56, 1, 67, 2), "M~o~de Locks");
    insertLocks(d, TRect(55, 9, 70, 12), {"Sub-group", "Group", "All Calls"}, hcSelcallLocks,
                TRect(56, 8, 70, 9), "~S~elcall Locks");
    insertLocks(d, TRect(55, 14, 71, 16), {"Audio Mute", "SSL Mute"}, hcMuteLocks,
                TRect(56, 13, 67, 14), "M~u~te Locks");
    d->insert(new TStaticText(TRect(28, 16, 53, 17), "Page Up for Configuration"));
    d->selectNext(False);
    return d;
}
