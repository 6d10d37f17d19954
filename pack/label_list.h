// The pack's channel labels: 13-byte text buffers in the order they were added. Channels refer
// to a label by its position; position 0 is always " No Label", meaning no label.
#pragma once

#include "core/types.h"
#include "stream/collection.h"

// Labels besides entry 0.
constexpr int VA_MAX_LABELS = 99;
// Characters the label editor lets the user type; a file may hold up to 12.
constexpr int VA_LABEL_CHARS = 10;

struct _valabel_record {
    char text[13];  // zero-terminated
};
static_assert(sizeof(_valabel_record) == 13);

// The text of label entry 0.
extern const char* const va_no_label;

class VALabel_List : public TypedCollection<_valabel_record> {
  public:
    VALabel_List(ccIndex aLimit, ccIndex aDelta);
    static TStreamable* build();

    _valabel_record* label(ccIndex index) const { return at(index); }
    // The text of entry `index`, or " No Label" for a position outside the list (a received
    // pack's unlabelled channels hold 128).
    const char* text_of(int index) const;
    // True when no further label may be added (entry 0 and VA_MAX_LABELS).
    bool full() const { return getCount() > VA_MAX_LABELS; }
    // Appends a copy of `text` (at most 12 characters are kept); the new position, or -1 when
    // the list is full.
    ccIndex append(const char* text);

    // Position of the first entry exactly equal to `text` (entry 0 included), or -1.
    short search(const _valabel_record* text) const;

    void writeItem(void* item, opstream& os) override;
    void* readItem(ipstream& is) override;
    const char* streamableName() const override { return "VALabel_list"; }

    // Set by the editors when they change the list; cleared when the pack is written or read.
    short changed = 0;
};
