// What differs between two version A packs, in the terms the editors use: channels by their
// number (added, removed, or changed field by field, frequencies in kHz), labels by their text,
// transmit bands by their edges, configuration options and locks by the names of their check
// boxes, radio buttons and bars. A label given a new text at its place counts once as the
// label's change, not again for each channel that shows it; a channel's label is compared by
// the text it shows, so labels that only moved change no channel.
//
// The program uses the list for a pack's backups and the summary after a Receive into an
// existing pack; radpack-tool prints the list.
#pragma once

#include <string>
#include <vector>

#include "pack/version_a.h"

struct PackDifference {
    enum class Block { version, channels, labels, txbands, statics, locks };
    enum class Kind { added, removed, changed };

    Block block;
    Kind kind;
    // What differs: "channel 12", "label \"CALL\"", "label 3", "transmit band 2000.00-3000.00
    // kHz", "Scan Rate", "Configuration", "Key Locks", "pack version".
    std::string item;
    // The part of the item that changed: a channel's field ("Rx Freq.", "Scan"), a check box
    // ("Marine", "Mode"); empty for an item changed as a whole, and when added or removed.
    std::string field;
    std::string before;  // the old value as shown ("700 ms", "locked"); empty when added
    std::string after;   // the new value as shown; empty when removed
    int channel = 0;     // the channel's number, for Block::channels

    // One line: "channel 12, Rx Freq.: 4125.00 kHz -> 4126.00 kHz", "channel 7 added: Rx
    // 4125.00 kHz, ...", "Key Locks, Mode: unlocked -> locked", "Scan Rate: 700 ms -> 1 sec".
    std::string text() const;
};

// The differences from `before` to `after`: the pack version, channels in number order,
// labels, transmit bands, then the configuration and the locks in their blocks' field order.
// Empty when the packs hold the same.
std::vector<PackDifference> compare_packs(const version_A& before, const version_A& after);

struct PackDiffSummary {
    int channelsAdded = 0;
    int channelsRemoved = 0;
    int channelsChanged = 0;  // channels with any field changed, each counted once
    int labels = 0;           // labels added, removed or given a new text, and a new order
    int bands = 0;            // transmit bands added, removed or changed
    int settings = 0;         // configuration options, locks and the pack version changed

    int channels() const { return channelsAdded + channelsRemoved + channelsChanged; }
    bool empty() const { return channels() + labels + bands + settings == 0; }
};

PackDiffSummary summarize_differences(const std::vector<PackDifference>& differences);
// "No changes", or what changed, with counts: "2 channels, 1 label and 3 settings changed".
std::string summary_text(const PackDiffSummary& summary);
