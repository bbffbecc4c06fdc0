// INI files as Windows reads and writes them, byte for byte.
#include "common/ini_file.h"

#include <gtest/gtest.h>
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

} // namespace
} // namespace tivaro
