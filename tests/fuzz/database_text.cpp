// Fuzz target: arbitrary bytes as a JSON and as a CSV client list, read by the code that
// `radpack-tool db import` runs. A reader gives a database or at least one problem, never
// throws; what it gives holds unique serial numbers, and its export reads back to the same.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "database/database_text.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkDataBase(const DataBaseImport& got, bool csv) {
    check(got.ok() == got.problems.empty());
    if (!got.ok()) return;
    std::set<std::uint32_t> serials;
    got.dataBase->forEach([&](const _dbase_record* rec) {
        check(serials.insert(std::uint32_t{rec->serial_no}).second);
        check(rec->client[0] != '\0');
    });
    const std::string exported =
        csv ? database_to_csv(*got.dataBase) : database_to_json(*got.dataBase);
    const DataBaseImport back =
        csv ? database_from_csv(exported, 0) : database_from_json(exported, 0);
    check(back.ok());
    check((csv ? database_to_csv(*back.dataBase) : database_to_json(*back.dataBase)) == exported);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkDataBase(database_from_json(text, 0), false);
    checkDataBase(database_from_csv(text, 0), true);
    return 0;
}
