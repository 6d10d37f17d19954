// radpack-tool pack: import writes a pack file only from a source without problems, and export
// prints what import reads.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class PackTool : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "packtoolXXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs radpack-tool with `args`; its exit code, with standard output and error kept.
    int tool(const std::string& args) {
        const std::string command = std::string(RADPACK_TOOL) + " " + args + " >" +
                                    (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string text(const std::string& name) const {
        std::ifstream f(dir / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    }
    void put(const std::string& name, const std::string& content) const {
        std::ofstream(dir / name, std::ios::binary) << content;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

const std::string kCsv =
    "number,rx_khz,tx_khz,mode,label,alarm,scan,type,preprogrammed,all_modes,power\r\n"
    "2182,2182.00,2182.00,USB,DISTRESS,Marine,Y,Marine,Y,N,High\r\n";

TEST_F(PackTool, ImportThenExportGivesTheSource) {
    put("in.csv", kCsv);
    ASSERT_EQ(tool("pack import " + path("in.csv") + " " + path("A.E2M")), 0) << text("err.txt");
    ASSERT_EQ(tool("pack export " + path("A.E2M") + " --csv"), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"), kCsv);
    ASSERT_EQ(tool("pack export " + path("A.E2M")), 0);
    put("A.json", text("out.txt"));
    ASSERT_EQ(tool("pack import " + path("A.json") + " " + path("B.E2M")), 0) << text("err.txt");
    EXPECT_EQ(text("B.E2M"), text("A.E2M"));
}

TEST_F(PackTool, SourceKindFromItsContentWithoutAnExtension) {
    put("source", kCsv);
    EXPECT_EQ(tool("pack import " + path("source") + " " + path("A.E2M")), 0) << text("err.txt");
}

TEST_F(PackTool, ImportWithProblemsListsThemAndWritesNothing) {
    put("old.E2M", "the old file");
    put("bad.csv",
        kCsv + "2182,99999,0,USB,,None,N,Marine,N,N,High\r\n9,1,0,XSB,,None,N,Land,N,N,High\r\n");
    EXPECT_EQ(tool("pack import " + path("bad.csv") + " " + path("old.E2M")), 1);
    const std::string source = "radpack-tool: " + path("bad.csv") + ": ";
    EXPECT_EQ(text("err.txt"),
              source + "line 3, rx_khz: 99999.00 kHz is outside 500.00..26000.00 kHz\n" + source +
                  "line 3, number: channel 2182 is also at line 2\n" + source +
                  "line 4, mode: \"XSB\" is not LSB, USB or AM\n" +
                  "radpack-tool: nothing written to " + path("old.E2M") + "\n");
    EXPECT_EQ(text("old.E2M"), "the old file");
    EXPECT_EQ(tool("pack import " + path("bad.csv") + " " + path("new.E2M")), 1);
    EXPECT_FALSE(fs::exists(path("new.E2M")));
}

TEST_F(PackTool, ImportOverItsOwnSourceIsRefused) {
    put("in.csv", kCsv);
    EXPECT_EQ(tool("pack import " + path("in.csv") + " " + path("in.csv")), 1);
    EXPECT_EQ(text("in.csv"), kCsv);
}

TEST_F(PackTool, ExportOfAFileThatIsNoPackFails) {
    put("A.E2M", "not a pack");
    EXPECT_EQ(tool("pack export " + path("A.E2M")), 1);
    EXPECT_EQ(text("err.txt"),
              "radpack: Error: Invalid Radio Pack format / " + path("A.E2M") + "\n");
    EXPECT_EQ(text("out.txt"), "");
}

TEST_F(PackTool, AFileThatCannotBeCreatedFailsWithTheProgramsMessage) {
    put("in.csv", kCsv);
    const std::string out = path("no-such-dir/A.E2M");
    EXPECT_EQ(tool("pack import " + path("in.csv") + " " + out), 1);
    EXPECT_EQ(text("err.txt"), "radpack: Error: Unable to create Radio Pack / " + out + "\n");
}

}  // namespace
