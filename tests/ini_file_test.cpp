// INI files as Windows reads and writes them, byte for byte.
#include "common/ini_file.h"
#include "common/regular_file.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tivaro {
namespace {

const std::string Sample = "; comment\r\n[UserInfo]\r\n Login = Ana \r\ncity=S\xE3o Paulo; centro\r\n"
                           "[ignorados]\r\nBia=1\r\n; Caio=1\r\nDavi = 0\r\n";

TEST(IniFile, ValuesAndKeysAreFoundWithoutRegardToCaseAndBlanks) {
    const IniFile ini(Sample);
    EXPECT_EQ(ini.value("userinfo", "LOGIN", ""), "Ana");
    EXPECT_EQ(ini.value("UserInfo", "city", ""), "S\xE3o Paulo; centro");        // ";" inside a value is text
    EXPECT_FALSE(ini.value("userinfo", "Bia").has_value());                      // another section's key
    EXPECT_EQ(ini.keys("IGNORADOS"), (std::vector<std::string>{"Bia", "Davi"})); // a commented line is none
    EXPECT_TRUE(ini.keys("nada").empty());
    // A whole section at once reads as value() reads each key, a repeated key included.
    const IniFile twice("[ignorados]\r\nBia=1\r\nEva='1'\r\nBIA=0\r\n[x]\r\nCaio=1\r\n");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(twice.section("Ignorados"), (Pairs{{"Bia", "1"}, {"Eva", "1"}}));
    for (const auto& [key, value] : twice.section("ignorados"))
        EXPECT_EQ(twice.value("ignorados", key, ""), value) << key;
    EXPECT_EQ(ini.section("nada"), Pairs{});
}

TEST(IniFile, ASaveThatCannotBeMadeFailsAndKeepsTheOldFile) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-ini-" + std::to_string(::getpid()));
    fs::create_directories(folder / "user.ini"); // a folder in the file's place
    EXPECT_FALSE(IniFile(Sample).save(folder / "user.ini"));
    EXPECT_TRUE(IniFile(Sample).save(folder / "other.ini"));
    EXPECT_EQ(IniFile::load(folder / "other.ini").text(), Sample);
    fs::remove_all(folder);
}

TEST(IniFile, ReplacingOrAddingAValueKeepsEveryOtherByte) {
    IniFile ini(Sample);
    ini.setValue("userinfo", "login", "Bia");
    ini.setValue("ignorados", "Eva", "1");
    ini.setValue("tivaro", "historico", "50");
    EXPECT_EQ(ini.text(),
              "; comment\r\n[UserInfo]\r\n Login = Bia \r\ncity=S\xE3o Paulo; centro\r\n"
              "[ignorados]\r\nBia=1\r\n; Caio=1\r\nDavi = 0\r\nEva=1\r\n[tivaro]\r\nhistorico=50\r\n");
}

// Nothing but a regular file is opened, and nothing blocks: a named pipe where a file should be once hung
// the window at connect.
TEST(RegularFile, OnlyRegularFilesAreOpenedAndNothingWaits) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-regular-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "pasta");
    ASSERT_EQ(::mkfifo((folder / "cano").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zeros");
    std::ofstream(folder / "user.ini", std::ios::binary) << "[tivaro]\r\nsons=0\r\n";
    const auto started = std::chrono::steady_clock::now();
    for (const char* name : {"cano", "pasta", "zeros"}) {
        for (const char* mode : {"rb", "wb", "ab"})
            EXPECT_EQ(OpenRegularFile(folder / name, mode), nullptr) << name << " " << mode;
        EXPECT_EQ(ReadRegularFile(folder / name, 1 << 20), std::nullopt) << name;
        EXPECT_EQ(IniFile::load(folder / name).text(), "") << name;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "nothing waited";
    // A missing file is not read, and is made by "wb" as fopen makes it.
    EXPECT_EQ(OpenRegularFile(folder / "nada", "rb"), nullptr);
    std::FILE* made = OpenRegularFile(folder / "nada", "wb");
    EXPECT_NE(made, nullptr);
    if (made) std::fclose(made);
    EXPECT_EQ(ReadRegularFile(folder / "nada", 10), "");
    // A regular file is read whole, cut by "wb", appended to by "ab"; one over the limit is not read.
    EXPECT_EQ(IniFile::load(folder / "user.ini").value("tivaro", "sons", ""), "0");
    EXPECT_EQ(ReadRegularFile(folder / "user.ini", 5), std::nullopt);
    for (const char* mode : {"wb", "ab", "ab"}) {
        std::FILE* f = OpenRegularFile(folder / "user.ini", mode);
        ASSERT_NE(f, nullptr) << mode;
        std::fputs("x", f);
        std::fclose(f);
    }
    EXPECT_EQ(ReadRegularFile(folder / "user.ini", 100), "xxx");
    fs::remove_all(folder);
}

} // namespace
} // namespace tivaro
