// Fuzz target: arbitrary bytes through the object stream reader. A few persistent classes
// cover what the system's files hold (strings into bounded buffers, collections of strings and
// of raw blocks, objects holding objects) plus collections of object pointers. The input is a
// series of steps, each chosen by one byte: read an object pointer, read a string into a
// bounded buffer, or read an allocated string. The reader must never crash, over-read,
// overrun a buffer, hand out a destroyed object or leak.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "stream/collection.h"
#include "stream/ipstream.h"

namespace {

// Every object built here is listed and freed at the end of the input: back-references share
// objects, so the test classes do not own the objects they point to.
std::set<TStreamable*>& live() {
    static std::set<TStreamable*> objects;
    return objects;
}

// Fails loudly when a pointer the reader handed out is not an object that is still alive.
void check(TStreamable* obj) {
    if (obj != nullptr && live().count(obj) == 0) std::abort();
}

// A word, two bounded strings (a label and a client name) and two object pointers.
class Link : public TStreamable {
  public:
    Link() { live().insert(this); }
    ~Link() override { live().erase(this); }
    const char* streamableName() const override { return "Link"; }
    static TStreamable* build() { return new Link; }

  protected:
    void write(opstream&) override {}
    void read(ipstream& is) override {
        is.readWord();
        is.readString(label, sizeof label);
        is.readString(name, sizeof name);
        if (std::strlen(label) >= sizeof label || std::strlen(name) >= sizeof name) std::abort();
        first = is.readObjectPointer();
        check(first);
        second = is.readObjectPointer();
        check(second);
    }

  private:
    char label[13] = {};
    char name[30] = {};
    TStreamable* first = nullptr;
    TStreamable* second = nullptr;
};
const TStreamableClass RLink("Link", &Link::build);

// Label texts: an unsorted collection of strings.
class Texts : public TCollection {
  public:
    Texts() : TCollection(10, 10) { live().insert(this); }
    ~Texts() override {
        freeAll();
        live().erase(this);
    }
    const char* streamableName() const override { return "Texts"; }
    static TStreamable* build() { return new Texts; }
    void freeItem(void* item) override { delete[] static_cast<char*>(item); }
    void* readItem(ipstream& is) override { return is.readString(); }
};
const TStreamableClass RTexts("Texts", &Texts::build);

// Channel-like records: a sorted collection of 8-byte raw blocks.
class Blocks : public TSortedCollection {
  public:
    Blocks() : TSortedCollection(10, 10) { live().insert(this); }
    ~Blocks() override {
        freeAll();
        live().erase(this);
    }
    const char* streamableName() const override { return "Blocks"; }
    static TStreamable* build() { return new Blocks; }
    int compare(void* a, void* b) override { return std::memcmp(a, b, 8); }
    void freeItem(void* item) override { delete[] static_cast<std::uint8_t*>(item); }
    void* readItem(ipstream& is) override {
        auto* block = new std::uint8_t[8];
        is.readBytes(block, 8);
        return block;
    }
};
const TStreamableClass RBlocks("Blocks", &Blocks::build);

// Objects inside a collection, each through a pointer.
class Objects : public TCollection {
  public:
    Objects() : TCollection(10, 10) { live().insert(this); }
    ~Objects() override {
        removeAll();
        live().erase(this);
    }
    const char* streamableName() const override { return "Objects"; }
    static TStreamable* build() { return new Objects; }
    void freeItem(void*) override {}
    void* readItem(ipstream& is) override {
        TStreamable* obj = is.readObjectPointer();
        check(obj);
        return obj;
    }
};
const TStreamableClass RObjects("Objects", &Objects::build);

void boundedString(ipstream& is) {
    const std::size_t size = is.readByte() % 40;
    char buf[40 + 8];
    std::memset(buf, 0x5A, sizeof buf);
    const char* got = is.readString(buf, size);
    for (std::size_t i = size; i < sizeof buf; ++i)
        if (buf[i] != 0x5A) std::abort();
    if (size > 0 && std::strlen(buf) >= size) std::abort();
    if (got != nullptr && (is.fail() || got != buf)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        imemstream is({data, size});
        while (is.good()) {
            switch (is.readByte() % 3) {
                case 0:
                    check(is.readObjectPointer());
                    break;
                case 1:
                    boundedString(is);
                    break;
                default:
                    delete[] is.readString();
                    break;
            }
        }
    }
    while (!live().empty())
        delete *live().begin();
    return 0;
}
