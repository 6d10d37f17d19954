/*
 * Keeps labels in insertion order, because channels refer to them by position, and streams each as
 * a string instead of a raw record. Lookup by text is a linear, case-sensitive scan.
 */
#include "pack/label_list.h"

#include <cstring>
#include <memory>

const char* const va_no_label = " No Label";

const TStreamableClass RVALabel_List("VALabel_list", &VALabel_List::build);

VALabel_List::VALabel_List(ccIndex aLimit, ccIndex aDelta) : TypedCollection(aLimit, aDelta) {}

TStreamable* VALabel_List::build() {
    return new VALabel_List(0, 10);
}

ccIndex VALabel_List::append(const char* text) {
    // make_unique zeroes all 13 bytes and strncpy writes at most 12, so the text stays terminated
    // even when it is cut.
    auto rec = std::make_unique<_valabel_record>();
    std::strncpy(rec->text, text, sizeof rec->text - 1);
    return insert(std::move(rec));
}

const char* VALabel_List::text_of(int index) const {
    return index >= 0 && index < count ? label(index)->text : va_no_label;
}

short VALabel_List::search(const _valabel_record* text) const {
    for (ccIndex i = 0; i < count; ++i)
        if (std::strcmp(label(i)->text, text->text) == 0) return static_cast<short>(i);
    return -1;
}

void VALabel_List::writeItem(void* item, opstream& os) {
    os.writeString(static_cast<_valabel_record*>(item)->text);
}

void* VALabel_List::readItem(ipstream& is) {
    auto* rec = new _valabel_record{};
    is.readString(rec->text, sizeof rec->text);
    return rec;
}
