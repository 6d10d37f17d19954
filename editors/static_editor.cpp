/*
 * Builds the configuration dialog and wires its controls together. Ten controls carry data, one
 * check box group, five radio groups and four bars, at two bytes each; labels, value texts, static
 * text and buttons add nothing to the record. Since the record follows the order of insertion, a
 * control inserted elsewhere would read and write another field of the block. Each value text
 * watches the bar inserted just before it.
 */
#include "editors/static_editor.h"

#include "editors/input_fields.h"
#include "editors/list_scroll.h"
#include "help/help_contexts.h"
#include "radcomm/commands.h"
#include "tv/button.h"
#include "tv/check_boxes.h"
#include "tv/label.h"
#include "tv/radio_buttons.h"
#include "tv/static_text.h"

StaticEditor::StaticEditor(const TRect& bounds, std::string_view aTitle)
    : BlockEditor(bounds, aTitle, kbPgDn, cmLocks,
                  TCommandSet() + cmChannels + cmLabels + cmTXBands + cmSaveExit) {
    helpCtx = hcBlockEditors;
}

namespace {

template <class Cluster>
Cluster* cluster(const TRect& bounds, std::vector<std::string> items, ushort helpCtx) {
    auto* c = new Cluster(bounds, std::move(items));
    c->helpCtx = helpCtx;
    return c;
}

// A bar from 1 to `max`, a page being the whole range, starting at 1.
TScrollInput* bar(const TRect& bounds, int max, ushort helpCtx) {
    auto* b = new TScrollInput(bounds, helpCtx);
    // The value is set here, before a value text is built on the bar, because that text's
    // constructor reads it.
    b->setParams(1, 1, max, max, 1);
    return b;
}

}  // namespace

StaticEditor* make_ed_statics() {
    auto* d = new StaticEditor(TRect(0, 0, 74, 22), "Configuration");

    // Eight items cover bits 0 to 7 of the options word; "Noise blanker", item 4, is 0x0010.
    TView* v =
        cluster<TCheckBoxes>(TRect(2, 2, 26, 10),
                             {"TX FCY programming", "PrePGMD overwrite", "Marine", "Auto Tuning",
                              "Noise blanker", "Scrambler", "Low power on", "Pulsed EXT. Alarm"},
                             hcCfgOptions);
    d->insert(v);
    d->insert(new TLabel(TRect(4, 1, 18, 2), "~C~onfiguration", v));

    // A radio group stores the index of its marked item, so reordering the texts would change what
    // existing packs mean. Here "RX SSL    TX Normal" is 1 and "RX Normal TX Fwd Pwr" is 2.
    v = cluster<TRadioButtons>(TRect(2, 12, 28, 16),
                               {"RX Normal TX Normal", "RX SSL    TX Normal",
                                "RX Normal TX Fwd Pwr", "RX SSL    TX Fwd Pwr"},
                               hcCfgDisplay);
    d->insert(v);
    d->insert(new TLabel(TRect(2, 11, 11, 12), "~D~isplay", v));

    v = cluster<TRadioButtons>(TRect(2, 18, 20, 21), {"Base Station", "Haldren 836", "Haldren 837"},
                               hcCfgAutoAntenna);
    d->insert(v);
    d->insert(new TLabel(TRect(3, 17, 16, 18), "~A~uto Antenna", v));

    v = cluster<TRadioButtons>(TRect(30, 3, 48, 7),
                               {"No clarifier", "50Hz Limit", "150Hz Limit", "1kHz Limit"},
                               hcCfgClarifier);
    d->insert(v);
    d->insert(new TLabel(TRect(31, 2, 41, 3), "Clari~f~ier", v));

    v = cluster<TRadioButtons>(TRect(30, 9, 50, 13),
                               {"Always Off", "Short Duration", "Long Duration", "Always On"},
                               hcCfgBacklight);
    d->insert(v);
    d->insert(new TLabel(TRect(31, 8, 41, 9), "~B~acklight", v));

    v = cluster<TRadioButtons>(TRect(30, 15, 43, 19), {"No mute", "Audio", "SSL", "Selcall"},
                               hcCfgMute);
    d->insert(v);
    d->insert(new TLabel(TRect(31, 14, 36, 15), "~M~ute", v));

    // The maximum of 8 is the last index of the scan rate texts, which are looked up by the value
    // itself: 4 shows "700 ms". A higher maximum without a new text would show "?".
    TScrollInput* b = bar(TRect(52, 3, 62, 4), 8, hcCfgScanRate);
    d->insert(b);
    d->insert(new TLabel(TRect(52, 2, 62, 3), "Scan ~R~ate", b));
    d->insert(new Scan_Rate_Bar(TRect(63, 3, 72, 4), b, hcNoContext));

    // The value is the number of seconds, and 10 is the last entry of the seconds table that the
    // two bars using it share.
    b = bar(TRect(52, 6, 64, 7), 10, hcCfgScanDwell);
    d->insert(b);
    d->insert(new TLabel(TRect(52, 5, 63, 6), "Sca~n~ Dwell", b));
    d->insert(new Secs_Bar(TRect(65, 6, 72, 7), b, hcNoContext));

    b = bar(TRect(52, 9, 64, 10), 10, hcCfgSelcallPreamble);
    d->insert(b);
    d->insert(new TLabel(TRect(52, 8, 69, 9), "Selcall ~P~reamble", b));
    d->insert(new Secs_Bar(TRect(65, 9, 72, 10), b, hcNoContext));

    // This bar has no value text; the level shows only as the position on the bar.
    b = bar(TRect(52, 12, 64, 13), 10, hcCfgSslLevel);
    d->insert(b);
    d->insert(new TLabel(TRect(52, 11, 62, 12), "SSL ~L~evel", b));

    d->insert(new TStaticText(TRect(54, 15, 64, 16), "Radio Pack"));
    auto* button = new TButton(TRect(50, 16, 68, 18), "~S~ave & Exit ", cmSaveExit, bfDefault);
    button->helpCtx = hcCfgSaveExit;
    d->insert(button);
    button = new TButton(TRect(53, 18, 65, 20), "Exit", cmCancel, bfNormal);
    button->helpCtx = hcCfgExit;
    d->insert(button);
    d->insert(new TStaticText(TRect(28, 20, 47, 21), "Page Down for Locks"));

    // The Exit button, the last selectable view inserted, is current at this point; the step wraps
    // round to the first one, so the dialog opens on the Configuration boxes.
    d->selectNext(False);
    return d;
}
