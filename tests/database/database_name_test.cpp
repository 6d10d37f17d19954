// What a typed database name stands for: itself, a directory's databases, or the one existing
// file whose name differs only in letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "database/database_file.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

TEST(DataBaseName, ATypedNameStandsForTheFileItMeans) {
    namespace fs = std::filesystem;
    ScratchDir dir("radpack-name");
    fs::create_directory(dir.file("sub"));
    fs::create_directory(dir.file("FOLDER.HDB"));
    for (const char* file : {"CLIENTS.HDB", "Twin.hdb", "TWIN.HDB", "sub/Inner.HDB"})
        writeFile(dir.file(file), "x");
    fs::create_symlink(dir.file("CLIENTS.HDB"), dir.file("Linked.hdb"));

    struct Case {
        std::string typed;
        std::string means;
    };
    const Case cases[] = {
        {dir.file("CLIENTS.HDB"), dir.file("CLIENTS.HDB")},
        {dir.file("clients.hdb"), dir.file("CLIENTS.HDB")},
        {dir.file("Clients.Hdb"), dir.file("CLIENTS.HDB")},
        {dir.file("sub/inner.hdb"), dir.file("sub/Inner.HDB")},
        {dir.file("linked.HDB"), dir.file("Linked.hdb")},  // a link to a normal file counts
        // Two files match: neither is meant, so the name is a new database.
        {dir.file("twin.hdb"), dir.file("twin.hdb")},
        {dir.file("new.hdb"), dir.file("new.hdb")},
        // Only the file's own name is matched without regard to case.
        {dir.file("SUB/inner.hdb"), dir.file("SUB/inner.hdb")},
        {dir.file("folder.hdb"), dir.file("folder.hdb")},
        {dir.file("c*.hdb"), dir.file("c*.hdb")},
        {dir.file("sub"), dir.file("sub/*.HDB")},
        {dir.file("sub/"), dir.file("sub/*.HDB")},
        {dir.file("FOLDER.HDB"), dir.file("FOLDER.HDB/*.HDB")},
        {dir.file("gone/clients.hdb"), dir.file("gone/clients.hdb")},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(resolve_database_name(c.typed, "*.HDB"), c.means);
    }
    dir.enter();
    EXPECT_EQ(resolve_database_name("clients.hdb", "*.HDB"), "CLIENTS.HDB");
    EXPECT_EQ(resolve_database_name("sub", "*.HDB"), "sub/*.HDB");
    EXPECT_EQ(resolve_database_name("./sub/INNER.hdb", "*.HDB"), "./sub/Inner.HDB");
}
