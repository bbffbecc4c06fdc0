// Where the desktop program reads and writes: beside a writable program folder, in the user's folders when
// installed.
#include "common/app_paths.h"

#include <QCoreApplication>
#include <cstdlib>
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

//! Makes folder read-only for this process, root included: a read-only mount of it onto itself for root,
//! its permissions for anybody else. Undone when it goes.
struct ReadOnly {
    fs::path folder;
    bool mounted = false;
    explicit ReadOnly(fs::path f)
        : folder(std::move(f)) {
        if (geteuid() == 0) {
            const std::string at = "'" + folder.string() + "'";
            mounted = std::system(("mount --bind " + at + " " + at + " 2>/dev/null").c_str()) == 0;
            if (mounted && std::system(("mount -o remount,bind,ro " + at + " 2>/dev/null").c_str()) != 0)
                undo();
        } else {
            chmod(folder.c_str(), 0555);
        }
    }
    ~ReadOnly() { undo(); }
    void undo() {
        if (mounted) std::system(("umount '" + folder.string() + "'").c_str());
        mounted = false;
        chmod(folder.c_str(), 0755);
    }
    bool holds() const { return !AppPaths::Writable(folder); }
};

TEST_F(Paths, AReadOnlyProgramFolderUsesTheUsersFoldersAndKeepsTheirFiles) {
    ReadOnly readOnly(program);
    if (!readOnly.holds()) GTEST_SKIP() << "cannot make a folder read-only for root here (no mount)";
    expectInstalled(AppPaths::Decide(program, program, share, {}, "/usr/bin"));
    // The user's own list is never replaced by the installed one.
    std::ofstream(home / ".local" / "share" / "tivaro" / "servers.dat") << "user list";
    const AppPaths again = AppPaths::Decide(program, program, share, {}, "/usr/bin");
    std::ifstream list(again.serverList());
    std::string text;
    std::getline(list, text);
    EXPECT_EQ(text, "user list");
}

TEST_F(Paths, AReadOnlyFolderWithItsOwnMediaIsReadFromAndNothingIsWrittenThere) {
    fs::create_directories(program / "Media" / "World");
    fs::create_directories(program / "Media" / "Image" / "JPG");
    std::ofstream(program / "servers.dat") << "its own list";
    std::ofstream(program / "Media" / "Image" / "JPG" / "banner1.jpg") << "its own picture";
    ReadOnly readOnly(program);
    if (!readOnly.holds()) GTEST_SKIP() << "cannot make a folder read-only for root here (no mount)";
    struct Case {
        fs::path current;
        fs::path media;
    };
    for (const Case& c : {Case{root / "elsewhere", program}, Case{program, program}}) {
        const AppPaths p = AppPaths::Decide(program, c.current, share, {}, "/usr/bin");
        EXPECT_TRUE(p.installed);
        EXPECT_EQ(p.media, c.media);
        EXPECT_TRUE(p.HasMedia());
        EXPECT_EQ(p.userIni(), home / ".config" / "tivaro" / "user.ini"); // writes go to the user's folders
        std::ifstream list(p.serverList());
        std::string text;
        std::getline(list, text);
        EXPECT_EQ(text, "its own list"); // the first run's copy of the folder's own list
    }
    // The installation's own folder reads the installed media; no media anywhere is said at start.
    EXPECT_EQ(AppPaths::Decide(program, program, share, {}, program).media, share);
    EXPECT_FALSE(AppPaths::Decide(program, program, share, {}, program).HasMedia());
}

} // namespace
} // namespace tivaro
