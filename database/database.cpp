#include "database/database.h"

#include <cstring>
#include <memory>

#include "core/centred_lines.h"
#include "core/commands.h"
#include "core/decider.h"

namespace {
const char* const className = " DataBase";

using Partial = int (*)(const _dbase_record&, const _dbase_record&);

// Byte-wise, so upper case sorts before lower case; bounded, as a name fills its field.
int byName(const _dbase_record& a, const _dbase_record& b) {
    return std::strncmp(a.client, b.client, sizeof a.client);
}
// Never 0: the last word of every order.
int bySerial(const _dbase_record& a, const _dbase_record& b) {
    // Equal serial numbers give -1 too, so a record compared with itself is not reported as equal.
    return a.serial_no > b.serial_no ? 1 : -1;
}
// Compares instead of subtracting, as the difference of two 32-bit times can overflow. Takes
// copies, because fields of the packed record cannot be bound to references.
template <class T>
int ordered(T a, T b) {
    return a == b ? 0 : (a > b ? 1 : -1);
}
int bySelcall(const _dbase_record& a, const _dbase_record& b) {
    return ordered(a.selcall_id, b.selcall_id);
}
int byCreated(const _dbase_record& a, const _dbase_record& b) {
    return ordered(a.created, b.created);
}
int byModified(const _dbase_record& a, const _dbase_record& b) {
    return ordered(a.modified, b.modified);
}

// The partial comparisons of each key, in DBSortKey order; each list ends with bySerial.
const Partial orders[][5] = {
    {byName, bySelcall, bySerial},
    {bySerial},
    {bySelcall, byName, bySerial},
    {byCreated, byName, bySelcall, bySerial},
    {byModified, byName, bySelcall, bySerial},
};
}  // namespace

const TStreamableClass DataBaseFile(className, &DataBase::build);

DataBase::DataBase(ushort aLimit, ushort aDelta) : TypedCollection(aLimit, aDelta) {}

TStreamable* DataBase::build() {
    return new DataBase(10, 10);
}

const char* DataBase::streamableName() const {
    return className;
}

int DataBase::compare(void* key1, void* key2) {
    const auto& a = *static_cast<const _dbase_record*>(key1);
    const auto& b = *static_cast<const _dbase_record*>(key2);
    const auto& order = orders[sortKey <= dbsModified ? sortKey : dbsName];
    int c = 0;
    // A row shorter than five ends in null pointers. bySerial stands before them and never gives
    // 0, so the loop leaves before it would call one.
    for (Partial partial : order) {
        c = partial(a, b);
        if (c != 0) break;
    }
    return c;
}

void DataBase::setSortKey(DBSortKey key) {
    sortKey = key;
}

void DataBase::writeItem(void* item, opstream& os) {
    const auto& rec = *static_cast<const _dbase_record*>(item);
    // One block per record: the save after every change writes up to 16380 of them, and one
    // call per field would cost more than the disk.
    // The name's length byte and at most 29 characters, then 4 + 2 + 2 + 1 + 4 + 4 bytes.
    constexpr std::size_t maxName = sizeof rec.client - 1;
    constexpr std::size_t fieldBytes = sizeof rec.serial_no + sizeof rec.selcall_id +
                                       sizeof rec.pack_version + sizeof rec.version +
                                       sizeof rec.created + sizeof rec.modified;
    std::uint8_t bytes[1 + maxName + fieldBytes];
    static_assert(sizeof bytes == 1 + 29 + 17);
    std::size_t n = 0;
    auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes[n++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    const std::size_t len = strnlen(rec.client, maxName);
    bytes[n++] = static_cast<std::uint8_t>(len);
    std::memcpy(bytes + n, rec.client, len);
    n += len;
    put(rec.serial_no, 4);
    put(rec.selcall_id, 2);
    put(static_cast<ushort>(rec.pack_version), 2);
    put(rec.version, 1);
    put(static_cast<std::uint32_t>(rec.created), 4);
    put(static_cast<std::uint32_t>(rec.modified), 4);
    os.writeBytes(bytes, n);
}

void* DataBase::readItem(ipstream& is) {
    auto rec = std::make_unique<_dbase_record>();
    is.readString(rec->client, sizeof rec->client);
    rec->serial_no = is.readLong();
    rec->selcall_id = is.readWord();
    rec->pack_version = static_cast<std::int16_t>(is.readWord());
    rec->version = is.readByte();
    rec->created = static_cast<std::int32_t>(is.readLong());
    rec->modified = static_cast<std::int32_t>(is.readLong());
    // The record is owned here until it is complete, so one cut short by a failed stream is freed.
    return is.fail() ? nullptr : rec.release();
}

ushort DataBase::add_record(const _dbase_record& rec, int& index, Decider& decider) {
    if (count >= maxCollectionSize) {
        decider.ask(centredLines({" Database is full !", "16380 records at most"}),
                    mfError | mfOKButton);
        return cmNo;
    }
    ccIndex after = -1;
    // An equal serial number may sit at any place, so the walk goes on past the insertion point.
    // The first clash met ends it.
    for (ccIndex i = 0; i < count; ++i) {
        const _dbase_record& visited = *record(i);
        if (visited.serial_no == rec.serial_no) {
            decider.ask(centredLines({" Serial number must be unique !"}), mfError | mfOKButton);
            return cmYes;
        }
        int c = byName(visited, rec);
        if (c == 0) c = bySelcall(visited, rec);
        if (c == 0) {
            const ushort answer =
                decider.ask(centredLines({" Record already exists !", "Edit record again ?"}),
                            mfInformation | mfYesButton | mfNoButton);
            return answer == cmYes ? cmYes : cmNo;
        }
        if (c < 0) after = i;
    }
    // `after` is the last record that orders before the new one, or -1 for none. With names A and
    // C stored, B gives after = 0 and goes to index 1; into an empty database it goes to index 0.
    index = after + 1;
    atInsert(index, std::make_unique<_dbase_record>(rec));
    return cmOK;
}
