#include "pack/label_list.h"

#include <cstring>

const char* const va_no_label = " No Label";

const TStreamableClass RVALabel_List("VALabel_list", &VALabel_List::build);

VALabel_List::VALabel_List(ccIndex aLimit, ccIndex aDelta) : TCollection(aLimit, aDelta) {}

VALabel_List::~VALabel_List() {
    freeAll();
}

TStreamable* VALabel_List::build() {
    return new VALabel_List(0, 10);
}

ccIndex VALabel_List::append(const char* text) {
    auto* rec = new _valabel_record{};
    std::strncpy(rec->text, text, sizeof rec->text - 1);
    const ccIndex at = insert(rec);
    if (at < 0) delete rec;
    return at;
}

short VALabel_List::search(const _valabel_record* text) const {
    for (ccIndex i = 0; i < count; ++i)
        if (std::strcmp(label(i)->text, text->text) == 0) return static_cast<short>(i);
    return -1;
}

void VALabel_List::freeItem(void* item) {
    delete static_cast<_valabel_record*>(item);
}

void VALabel_List::writeItem(void* item, opstream& os) {
    os.writeString(static_cast<_valabel_record*>(item)->text);
}

void* VALabel_List::readItem(ipstream& is) {
    auto* rec = new _valabel_record{};
    is.readString(rec->text, sizeof rec->text);
    return rec;
}
