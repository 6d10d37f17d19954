#include "database/database_file.h"

#include "core/progress.h"
#include "database/centred_lines.h"
#include "stream/file_helpers.h"
#include "stream/fpstream.h"

void write_database(opstream& os, DataBase& db) {
    os.writeWord(dataBaseBracket);
    os.writeObjectPointer(&db);
    os.writeWord(dataBaseBracket);
}

bool write_database_file(const std::string& fileName, DataBase& db) {
    ofpstream os(fileName);
    write_database(os, db);
    os.close();
    return os.good();
}

bool save_database_file(const std::string& fileName, DataBase& db) {
    show_info("Updating Records...");
    const bool written = write_database_file(fileName, db);
    hide_info();
    return written;
}

std::string database_save_message(const std::string& fileName) {
    return centredLines({" Error writing file", fileName});
}

DataBaseReadResult read_database(ipstream& is) {
    DataBaseReadResult result;
    if (is.readWord() != dataBaseBracket) {
        result.status = DataBaseRead::invalidFormat;
        return result;
    }
    DataBase* db = nullptr;
    is >> db;
    // The database is the first object of the file, so a non-null one was built here.
    std::unique_ptr<DataBase> read(db);
    const ushort closing = is.fail() ? 0 : is.readWord();
    // A null database pointer is no database either.
    if (is.fail() || closing != dataBaseBracket || read == nullptr) {
        result.status = DataBaseRead::readError;
        return result;
    }
    result.status = DataBaseRead::ok;
    result.dataBase = std::move(read);
    return result;
}

DataBaseReadResult read_database_file(const std::string& fileName) {
    if (!fileExists(fileName.c_str())) return {DataBaseRead::missing, nullptr};
    ifpstream is(fileName);
    if (!is.isOpen()) return {DataBaseRead::cannotOpen, nullptr};
    return read_database(is);
}

std::string database_read_message(DataBaseRead status, const std::string& fileName) {
    switch (status) {
        case DataBaseRead::cannotOpen:
            return centredLines({" Cannot open Database", fileName});
        case DataBaseRead::invalidFormat:
            return centredLines({"", "Invalid database file format ", fileName});
        case DataBaseRead::readError:
            return centredLines({"", "Error reading database file", fileName});
        case DataBaseRead::ok:
        case DataBaseRead::missing:
            break;
    }
    return {};
}

DataBaseCreate create_database_file(const std::string& fileName) {
    ofpstream os(fileName);
    if (!os.isOpen()) return DataBaseCreate::cannotCreate;
    os.writeString("Test Database");
    os.close();
    return os.good() ? DataBaseCreate::ok : DataBaseCreate::cannotWrite;
}

std::string database_create_message(DataBaseCreate status, const std::string& fileName) {
    switch (status) {
        case DataBaseCreate::cannotCreate:
            return centredLines({"Unable to create Database ", fileName});
        case DataBaseCreate::cannotWrite:
            return centredLines({"Unable to write to Database", fileName});
        case DataBaseCreate::ok:
            break;
    }
    return {};
}
