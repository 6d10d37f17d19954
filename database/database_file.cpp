#include "database/database_file.h"

#include "core/progress.h"
#include "database/centred_lines.h"
#include "stream/file_helpers.h"
#include "stream/fpstream.h"
#include "tv/msgbox.h"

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
    if (!written) messageBox(centredLines({" Error writing file", fileName}), mfError | mfOKButton);
    hide_info();
    return written;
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

void report_database_read_error(DataBaseRead status, const std::string& fileName) {
    switch (status) {
        case DataBaseRead::cannotOpen:
            messageBox(centredLines({" Cannot open Database", fileName}), mfError | mfOKButton);
            break;
        case DataBaseRead::invalidFormat:
            messageBox(centredLines({"", "Invalid database file format ", fileName}),
                       mfError | mfOKButton);
            break;
        case DataBaseRead::readError:
            messageBox(centredLines({"", "Error reading database file", fileName}),
                       mfError | mfOKButton);
            break;
        case DataBaseRead::ok:
        case DataBaseRead::missing:
            break;
    }
}

DataBaseCreate create_database_file(const std::string& fileName) {
    ofpstream os(fileName);
    if (!os.isOpen()) return DataBaseCreate::cannotCreate;
    os.writeString("Test Database");
    os.close();
    return os.good() ? DataBaseCreate::ok : DataBaseCreate::cannotWrite;
}

void report_database_create_error(DataBaseCreate status, const std::string& fileName) {
    switch (status) {
        case DataBaseCreate::cannotCreate:
            messageBox(centredLines({"Unable to create Database ", fileName}),
                       mfError | mfOKButton);
            break;
        case DataBaseCreate::cannotWrite:
            messageBox(centredLines({"Unable to write to Database", fileName}),
                       mfError | mfOKButton);
            break;
        case DataBaseCreate::ok:
            break;
    }
}
