#pragma once
// The administrator's console: one command a line, from standard input or from a script file.

#include <QObject>
#include <QStringList>
#include <functional>

class QSocketNotifier;

namespace tivaro::server {

class WorldServer;

class ServerConsole : public QObject {
    Q_OBJECT
public:
    //! print receives every reply line (the program writes them to standard output).
    ServerConsole(WorldServer& server, std::function<void(const QString&)> print, QObject* parent = nullptr);

    //! Runs one command and returns its reply ("" for none). "wait" is only meaningful in scripts.
    QString execute(const QString& line);

    //! Reads commands from standard input until it ends.
    void readStandardInput();
    //! Runs a script's commands in order; "wait MS" pauses it. False when the file cannot be read.
    bool runScript(const QString& path);

    static QString help();

signals:
    void quitRequested();
    void scriptFinished();

private:
    void runNextScriptLine();

    WorldServer& server_;
    std::function<void(const QString&)> print_;
    QSocketNotifier* stdinNotifier_ = nullptr;
    QByteArray stdinBuffer_;
    QStringList script_;
};

} // namespace tivaro::server
