// Downloads against a real FTP server on loopback: the world list and its settings, the transfer types,
// active mode, and what a refusing, cut, stalled or oversized server leaves behind (never a partial file).

#include "ftp_server.h"
#include "loopback.h"
#include "net/ftp_download.h"
#include "net/machine_settings.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tivaro {
namespace {

using testing_support::FtpServer;
using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;

struct Download : testing::Test {
    // The folder name carries the process id and the test name, so concurrent runs and separate
    // tests never share files; the constructor and the destructor both remove it.
    fs::path base =
        fs::temp_directory_path() / ("tivaro-download-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path remote = base / "remote";
    fs::path local = base / "local";
    fs::path settings = base / "ControlRegTV.ini";
    static constexpr const char* OldSettings =
        "; installed\r\n[ControlRegTV]\r\nhttp=http://old/\r\nftp=old\r\n";
    static constexpr const char* OldList = "old list\r\n";

    Download() {
        // Clears anything left by an earlier run before the remote list, the old local list and
        // the old settings are written.
        fs::remove_all(base);
        // On the server the list is a text file in its own convention (LF); it arrives with CR LF.
        writeFile(remote / "servers.dat",
                  "http://banner.example/\nftp.example:2121\nDemo\n127.0.0.1\n2000\n");
        writeFile(local / "servers.dat", OldList);
        writeFile(settings, OldSettings);
    }
    ~Download() override { fs::remove_all(base); }

    // Returns settings for fetching the world list as text with ReadHostInfo on, so its first two
    // lines may go into the settings file. Tests copy it and change fields to fetch other files.
    DownloadSettings serverList(const FtpServer& server) const {
        DownloadSettings s;
        s.account.host = server.host();
        s.RemoteFile = "servers.dat";
        s.LocalFile = local / "servers.dat";
        s.transferType = TransferType::Text;
        s.ReadHostInfo = true;
        s.settingsFile = settings;
        return s;
    }
    //! Nothing but the named files in the local folder: no temporary left behind.
    std::vector<std::string> localFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(local))
            names.push_back(e.path().filename().string());
        // Sorted so the result can be compared with a fixed list whatever order the directory
        // yields.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs one download synchronously with a stop flag that is never raised, and returns whether
    // the file was fetched.
    static bool run(const DownloadSettings& s, DownloadLimits limits = {}) {
        const std::atomic<bool> stop{false};
        return TDownloadHosts(s, limits).Execute(stop);
    }
};

TEST_F(Download, TheWorldListComesInActiveModeAndItsFirstTwoLinesBecomeTheSettings) {
    FtpServer server(remote);
    ASSERT_GT(server.port(), 0);
    ASSERT_TRUE(run(serverList(server)));
    // The LF lines of the remote file arrive with CR LF.
    EXPECT_EQ(readFile(local / "servers.dat"),
              "http://banner.example/\r\nftp.example:2121\r\nDemo\r\n127.0.0.1\r\n2000\r\n");
    // Only the http and ftp values change; the leading comment line and the section header are
    // kept.
    EXPECT_EQ(readFile(settings),
              "; installed\r\n[ControlRegTV]\r\nhttp=http://banner.example/\r\nftp=ftp.example:2121\r\n");
    const QStringList commands = server.commands();
    // No passive or extended command may appear, because the transfer must use active mode.
    EXPECT_EQ(commands.filter(QRegularExpression("^(PASV|EPSV|EPRT)")).size(), 0)
        << commands.join('|').toStdString();
    // The PORT command must name the loopback address and must come before RETR.
    const qsizetype port = commands.indexOf(QRegularExpression("^PORT 127,0,0,1,.*"));
    const qsizetype retr = commands.indexOf(QStringLiteral("RETR servers.dat"));
    ASSERT_GE(port, 0);
    EXPECT_GT(retr, port);
    EXPECT_TRUE(commands.startsWith(QStringLiteral("USER vexmoran")));
    EXPECT_EQ(commands.indexOf(QStringLiteral("PASS ****")), 1);
    // The session opens with USER, sends PASS second and ends with QUIT.
    EXPECT_EQ(commands.last(), QStringLiteral("QUIT"));
    // No temporary file is left beside the list.
    EXPECT_EQ(localFiles(), std::vector<std::string>{"servers.dat"});
}

TEST_F(Download, EachTransferTypeSendsItsOwnTypeCommandAndPicturesArriveByteForByte) {
    // The ten bytes include CR LF, a lone LF and CR, 0x1A and NUL, which a text-mode transfer may
    // alter, so only the binary types are compared with them.
    const std::string picture("\xFF\xD8\r\n\x1A\n\r\x00\xFF", 10);
    writeFile(remote / "banner1.jpg", picture);
    struct Case {
        TransferType type;
        const char* command;
    };
    for (const Case c : {Case{TransferType::Text, "TYPE A"}, Case{TransferType::Image, "TYPE I"},
                         Case{TransferType::LocalByte8, "TYPE L 8"}}) {
        FtpServer server(remote);
        DownloadSettings s = serverList(server);
        s.RemoteFile = "banner1.jpg";
        s.LocalFile = local / "banner1.jpg";
        s.transferType = c.type;
        s.ReadHostInfo = false;
        ASSERT_TRUE(run(s)) << c.command;
        const QStringList commands = server.commands();
        // The type in force when the file is asked for.
        const QStringList types = commands.mid(0, commands.indexOf(QStringLiteral("RETR banner1.jpg")))
                                      .filter(QRegularExpression("^TYPE"));
        ASSERT_FALSE(types.isEmpty());
        EXPECT_EQ(types.last(), QString::fromLatin1(c.command));
        if (c.type != TransferType::Text) EXPECT_EQ(readFile(s.LocalFile), picture) << c.command;
    }
    // Every run in this test had ReadHostInfo off, so the settings file stays untouched.
    EXPECT_EQ(readFile(settings), OldSettings); // a picture never writes the settings
}

TEST_F(Download, ARefusedCutStalledOrOversizedDownloadLeavesTheOldFileWholeAndTheSettingsAlone) {
    // The file is 5001 bytes, which is above the 1000-byte cap of one case and long enough to cut
    // after 100.
    writeFile(remote / "servers.dat", std::string(5000, 'x') + "\n");
    DownloadLimits quick;
    // One-second limits let the stalled and unreachable cases fail quickly.
    quick.stall = std::chrono::milliseconds(1000);
    quick.connect = std::chrono::milliseconds(1000);
    struct Case {
        const char* what;
        QStringList server;
        std::function<void(DownloadSettings&, DownloadLimits&)> change;
    };
    // Each case pairs extra server arguments with a change to the settings or limits; "port not a
    // number" gives the host a non-numeric port.
    const std::vector<Case> cases = {
        {"refused login", {}, [](DownloadSettings& s, DownloadLimits&) { s.account.password = "wrong"; }},
        {"missing file", {}, [](DownloadSettings& s, DownloadLimits&) { s.RemoteFile = "nothing.dat"; }},
        {"cut in the middle", {"--cut-after", "100"}, [](DownloadSettings&, DownloadLimits&) {}},
        {"larger than the cap", {}, [](DownloadSettings&, DownloadLimits& l) { l.maxBytes = 1000; }},
        {"port not a number",
         {},
         [](DownloadSettings& s, DownloadLimits&) { s.account.host = "127.0.0.1:ftp"; }},
        {"stalled server", {"--stall"}, [](DownloadSettings&, DownloadLimits&) {}},
    };
    for (const Case& c : cases) {
        FtpServer server(remote, c.server);
        ASSERT_GT(server.port(), 0) << c.what;
        DownloadSettings s = serverList(server);
        DownloadLimits limits = quick;
        c.change(s, limits);
        QElapsedTimer clock;
        clock.start();
        // Every case must report failure well inside ten seconds and leave the old list, the old
        // settings and no extra file.
        EXPECT_FALSE(run(s, limits)) << c.what;
        EXPECT_LT(clock.elapsed(), 10000) << c.what << ": given up within its limits";
        EXPECT_EQ(readFile(local / "servers.dat"), OldList) << c.what;
        EXPECT_EQ(readFile(settings), OldSettings) << c.what;
        EXPECT_EQ(localFiles(), std::vector<std::string>{"servers.dat"}) << c.what;
    }
}

TEST_F(Download, TheListsFirstTwoLinesBecomeSettingsOnlyWhenTheyAreAnAddressAndAHost) {
    struct Case {
        std::string http, ftp;
        bool taken;
    };
    // The accepted cases are http and https addresses and hosts with valid ports. The rejected
    // ones are other schemes, an empty host, NUL or control bytes, spaces, a first line over 4
    // KiB, ports 0 and 99999, a path-like host and a 300-byte host.
    const Case cases[] = {
        {"https://banner.example/p?x=1", "ftp.example", true},
        {"http://10.0.0.1:8080/", "127.0.0.1:2121", true},
        {"file:///etc/passwd", "ftp.example", false},
        {"javascript:alert(1)", "ftp.example", false},
        {"http://banner.example/", "", false},
        {"http://banner.example/", std::string("ftp\0host", 8), false},
        {"http://banner.example/\x01", "ftp.example", false},
        {"http://banner.example/ x", "ftp.example", false},
        {std::string(5000, 'h'), "ftp.example", false}, // a first line over 4 KiB
        {"http://banner.example/", "ftp.example:0", false},
        {"http://banner.example/", "ftp.example:99999", false},
        {"http://banner.example/", "ftp example", false},
        {"http://banner.example/", "../../etc", false},
        {"http://banner.example/", std::string(300, 'a'), false},
    };
    FtpServer server(remote);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.http.substr(0, 40) + " / " + c.ftp.substr(0, 40));
        writeFile(remote / "servers.dat", c.http + "\n" + c.ftp + "\nDemo\n127.0.0.1\n2000\n");
        writeFile(settings, OldSettings);
        // The list is written either way; only the settings file depends on the two lines.
        ASSERT_TRUE(run(serverList(server))); // the list itself comes either way
        EXPECT_EQ(readFile(settings),
                  c.taken ? "; installed\r\n[ControlRegTV]\r\nhttp=" + c.http + "\r\nftp=" + c.ftp + "\r\n"
                          : std::string(OldSettings));
    }
}

TEST_F(Download, AFetchedFileGetsTheModeOfANewFile) {
    writeFile(remote / "banner1.jpg", "picture");
    FtpServer server(remote);
    DownloadSettings s = serverList(server);
    s.RemoteFile = "banner1.jpg";
    s.LocalFile = local / "banner1.jpg";
    s.ReadHostInfo = false;
    // Each umask is applied around one run, and the file mode must be 0666 less the mask: 022
    // gives 0644, 077 gives 0600 and 002 gives 0664.
    for (const mode_t mask : {022, 077, 002}) {
        const mode_t before = ::umask(mask);
        const bool fetched = run(s);
        ::umask(before);
        ASSERT_TRUE(fetched);
        struct stat st {};
        ASSERT_EQ(::stat(s.LocalFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

TEST_F(Download, WithoutTheSettingsFileTheListStillComesAndNoSettingsFileIsMade) {
    FtpServer server(remote);
    fs::remove(settings);
    ASSERT_TRUE(run(serverList(server)));
    // The run does not create a missing settings file, and reading from that file yields an empty
    // value.
    EXPECT_FALSE(fs::exists(settings));
    EXPECT_EQ(MachineSettings(settings).Read("http"), "");
}

TEST_F(Download, RunsKeepTheirOwnSettingsAndOneFileIsNotFetchedTwiceAtOnce) {
    // Two hosts: pyftpdlib now and then leaves one of two simultaneous active-mode sessions waiting after
    // USER (curl's own command line does the same), and this test is about the client's settings.
    writeFile(remote / "banner1.jpg", "list host's picture");
    writeFile(base / "other" / "banner1.jpg", "picture");
    FtpServer server(remote), other(base / "other");
    Downloads downloads;
    DownloadSettings s = serverList(server);
    std::vector<std::pair<std::string, bool>> done;
    // Start returns true when the run begins, and the callback later receives whether it
    // succeeded.
    ASSERT_TRUE(downloads.Start(s, [&](bool ok) { done.emplace_back("list", ok); }));
    // The same local file is already being fetched, so a second start is refused.
    EXPECT_FALSE(downloads.Start(s, [&](bool ok) { done.emplace_back("list again", ok); }));
    // The same fields changed for the banner picture while the list is under way.
    s.account.host = other.host();
    s.RemoteFile = "banner1.jpg";
    s.LocalFile = local / "banner1.jpg";
    s.transferType = TransferType::LocalByte8;
    s.ReadHostInfo = false;
    ASSERT_TRUE(downloads.Start(s, [&](bool ok) { done.emplace_back("banner", ok); }));
    // Waits up to 15 seconds for both callbacks.
    ASSERT_TRUE(testing_support::spinUntil([&] { return done.size() == 2; }, 15000));
    EXPECT_EQ(downloads.Running(), 0);
    // Completion order is not fixed, so the pairs are sorted before the comparison.
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, (std::vector<std::pair<std::string, bool>>{{"banner", true}, {"list", true}}));
    EXPECT_EQ(readFile(local / "banner1.jpg"), "picture");
    EXPECT_EQ(MachineSettings(settings).Read("ftp"), "ftp.example:2121");
    // The list host served only the list, which shows that the banner came from the other host.
    EXPECT_EQ(server.commands().filter(QStringLiteral("RETR")),
              QStringList{QStringLiteral("RETR servers.dat")});
    // Once the earlier run is finished, the same file may be started again; no callback is passed
    // here.
    EXPECT_TRUE(downloads.Start(serverList(server))); // done: it may be fetched again
}

TEST_F(Download, ClosingStopsADownloadAStalledServerHolds) {
    FtpServer server(remote, {"--stall"});
    QElapsedTimer clock;
    clock.start();
    {
        // Leaving this scope destroys Downloads while the server stalls, and the elapsed check
        // below requires the run to stop in under five seconds.
        Downloads downloads; // the default limits: half a minute of silence
        ASSERT_TRUE(
            downloads.Start(serverList(server), [](bool) { ADD_FAILURE() << "no answer after closing"; }));
        // Gives the run time to connect and reach the stall before the scope closes.
        testing_support::spinFor(300);
    }
    EXPECT_LT(clock.elapsed(), 5000);
    // The interrupted run leaves no partial or temporary file.
    EXPECT_EQ(localFiles(), std::vector<std::string>{"servers.dat"});
}

} // namespace
} // namespace tivaro
