#pragma once
// A real FTP server on loopback for the tests (tools/ftp_server.py over Debian's pyftpdlib), with the fixed
// account and a login folder of the test's; it reports every command it receives.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tivaro::testing_support {

class FtpServer {
public:
    //! Serves root; extra: "--cut-after", "N" or "--stall".
    explicit FtpServer(const std::filesystem::path& root, QStringList extra = {}) {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       QStringList{QStringLiteral(TIVARO_SOURCE_DIR "/tools/ftp_server.py"),
                                   QStringLiteral("--root"), QString::fromStdString(root.string())} +
                           extra);
        if (!process_.waitForStarted(10000)) return;
        while (port_ == 0 && process_.waitForReadyRead(10000)) {
            out_ += QString::fromUtf8(process_.readAll());
            const qsizetype at = out_.indexOf(QStringLiteral("port "));
            const qsizetype end = out_.indexOf(QLatin1Char('\n'), at);
            if (at >= 0 && end > at) port_ = out_.mid(at + 5, end - at - 5).toInt();
        }
    }
    ~FtpServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    //! Every command received so far, one "VERB ARG" a line.
    QStringList commands() {
        process_.waitForReadyRead(100);
        out_ += QString::fromUtf8(process_.readAll());
        QStringList verbs;
        for (const QString& line : out_.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("cmd "))) verbs << line.mid(4).trimmed();
        return verbs;
    }

private:
    QProcess process_;
    QString out_;
    int port_ = 0;
};

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace tivaro::testing_support
