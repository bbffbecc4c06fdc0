// Where the desktop program reads and writes: beside a writable program folder, in the user's folders when
// installed.
#include "common/app_paths.h"

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tivaro {
namespace {

namespace fs = std::filesystem;

struct Paths : testing::Test {
    fs::path root = fs::temp_directory_path() / ("tivaro-paths-" + std::to_string(getpid()));
    fs::path program = root / "bin";
    fs::path share = root / "share" / "tivaro";
    fs::path home = root / "home";

    Paths() {
        fs::remove_all(root);
        fs::create_directories(program);
        fs::create_directories(share / "Media" / "Image" / "JPG");
        std::ofstream(share / "servers.dat") << "installed list";
        std::ofstream(share / "Media" / "Image" / "JPG" / "banner1.jpg") << "picture";
        // The user's folders, as the desktop says where they are.
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        QCoreApplication::setApplicationName(QStringLiteral("tivaro"));
    }
    ~Paths() override {
        chmod(program.c_str(), 0755);
        fs::remove_all(root);
    }
    void expectInstalled(const AppPaths& p) const {
        EXPECT_TRUE(p.installed);
        EXPECT_EQ(p.media, share);
        EXPECT_EQ(p.userIni(), home / ".config" / "tivaro" / "user.ini");
        EXPECT_EQ(p.serverList(), home / ".local" / "share" / "tivaro" / "servers.dat");
        EXPECT_EQ(p.chatPage(), home / ".local" / "share" / "tivaro" / "HTMLChat" / "chat.html");
        EXPECT_EQ(p.nameTags, home / ".cache" / "tivaro" / "nametags");
        for (const fs::path& folder :
             {p.config, p.data, p.chatPage().parent_path(), p.pictures, p.boardPictures, p.nameTags})
            EXPECT_TRUE(fs::is_directory(folder)) << folder; // made when missing
        std::ifstream list(p.serverList());
        std::string text;
        std::getline(list, text);
        EXPECT_EQ(text, "installed list"); // the first run's copy
        EXPECT_TRUE(fs::exists(p.boardPictures / "banner1.jpg"));
        EXPECT_TRUE(p.media.string().find(home.string()) == std::string::npos);
    }
};

TEST_F(Paths, AWritableProgramFolderKeepsEverythingBesideIt) {
    fs::create_directories(root / "cwd" / "Media");
    const AppPaths beside = AppPaths::Decide(program, root / "elsewhere", share, "/etc/x.ini", "/usr/bin");
    EXPECT_FALSE(beside.installed);
    EXPECT_EQ(beside.media, program);
    EXPECT_EQ(beside.userIni(), program / "user.ini");
    EXPECT_EQ(beside.serverList(), program / "servers.dat");
    EXPECT_EQ(beside.chatPage(), program / "HTMLChat" / "chat.html");
    EXPECT_TRUE(beside.pictures.empty() && beside.boardPictures.empty() && beside.nameTags.empty());
    EXPECT_EQ(beside.settings, "/etc/x.ini");
    // A media tree in the current folder is the one used.
    EXPECT_EQ(AppPaths::Decide(program, root / "cwd", share, {}, "/usr/bin").media, root / "cwd");
    EXPECT_FALSE(fs::exists(home)); // nothing written in the user's folders
}

TEST_F(Paths, TheInstallationsProgramFolderUsesTheUsersFoldersEvenForWhoMayWriteThere) {
    expectInstalled(AppPaths::Decide(program, program, share, {}, program));
}

TEST_F(Paths, AReadOnlyProgramFolderUsesTheUsersFoldersAndKeepsTheirFiles) {
    if (geteuid() == 0) {
        // root may write into any folder; the installation's folder rule above covers it
        expectInstalled(AppPaths::Decide(program, program, share, {}, program));
    } else {
        chmod(program.c_str(), 0555);
        expectInstalled(AppPaths::Decide(program, program, share, {}, "/usr/bin"));
    }
    // The user's own list is never replaced by the installed one.
    std::ofstream(home / ".local" / "share" / "tivaro" / "servers.dat") << "user list";
    const AppPaths again = AppPaths::Decide(program, program, share, {}, program);
    std::ifstream list(again.serverList());
    std::string text;
    std::getline(list, text);
    EXPECT_EQ(text, "user list");
}

} // namespace
} // namespace tivaro
