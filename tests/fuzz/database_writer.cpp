// Fuzz target: a database built from the fuzzer's bytes (any number of records up to the
// 16380 a file holds, names of up to 29 characters of any byte, every field any value) is
// written, read back to the same records, and written again to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "database/database_file.h"
#include "fuzz_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzValues in(data, size);
    const auto delta = static_cast<ushort>(in.next<std::uint8_t>() + 1);
    std::vector<_dbase_record> records;
    while (!in.empty() && records.size() < static_cast<std::size_t>(maxCollectionSize)) {
        _dbase_record rec;
        const std::string name = in.text(sizeof rec.client - 1);
        std::memcpy(rec.client, name.data(), name.size());
        rec.serial_no = in.next<std::uint32_t>();
        rec.selcall_id = in.next<std::uint16_t>();
        rec.pack_version = in.next<std::int16_t>();
        rec.version = in.next<std::uint8_t>();
        rec.created = in.next<std::int32_t>();
        rec.modified = in.next<std::int32_t>();
        records.push_back(rec);
    }
    // Held in as many slots as it has records, as a database read from a file is.
    DataBase db(static_cast<ushort>(records.size()), delta);
    for (const _dbase_record& rec : records)
        if (!db.atInsert(db.getCount(), std::make_unique<_dbase_record>(rec))) std::abort();

    omemstream first;
    write_database(first, db);
    if (first.fail()) std::abort();
    imemstream is(first.bytes());
    const DataBaseReadResult back = read_database(is);
    if (back.status != DataBaseRead::ok || back.dataBase->getCount() != db.getCount()) std::abort();
    for (ccIndex i = 0; i < db.getCount(); ++i)
        if (std::memcmp(back.dataBase->record(i), db.record(i), sizeof(_dbase_record)) != 0)
            std::abort();
    omemstream second;
    write_database(second, *back.dataBase);
    if (second.bytes() != first.bytes()) std::abort();
    return 0;
}
