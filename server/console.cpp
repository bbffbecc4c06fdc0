/*
 * Parses administrator command lines and turns each into a call on WorldServer, returning a reply
 * string for the caller to print. Two sources feed execute. Standard input is buffered in
 * stdinBuffer_ and split on newlines whenever the notifier fires. A script file is loaded into
 * script_ and run from the event loop, where "wait MS" suspends it by rescheduling
 * runNextScriptLine. Text meant for clients is converted with toWire before it reaches the server,
 * and names coming back from the server are shown through printable.
 */
#include "server/console.h"

#include "common/cp1252.h"
#include "server/nicknames.h"
#include "server/world_server.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>

namespace tivaro::server {

namespace {

// Converts console text from a Qt string to the encoding the server sends to clients.
std::string wire(const QString& text) {
    return toWire(text);
}

// "X Y Z [DX DY DZ]" in world units.
bool parsePlacement(const QStringList& args, qsizetype from, Placement& out) {
    // Accepts only three values (location) or six (location then direction); with three,
    // out.direction keeps whatever the caller put there.
    const qsizetype n = args.size() - from;
    if (n != 3 && n != 6) return false;
    for (qsizetype i = 0; i < n; ++i) {
        bool ok = false;
        // World units are stored in hundredths: "move door 1.5 0 -2" gives a location of 150, 0,
        // -200. A value outside ±16777215 after scaling is rejected, and so is NaN, which fails
        // both comparisons. On failure, out may already be partly written.
        const double v = args[from + i].toDouble(&ok) * 100.0;
        if (!ok || !(v > -16777215.0 && v < 16777215.0)) return false;
        (i < 3 ? out.location : out.direction)[static_cast<std::size_t>(i % 3)] =
            static_cast<std::int32_t>(v);
    }
    return true;
}

// Returns the line from word number words onward as one string, so rest("say hello there", 1)
// gives "hello there" rather than separate words.
QString rest(const QString& line, int words) {
    return line.trimmed().section(QLatin1Char(' '), words, -1, QString::SectionSkipEmpty);
}

} // namespace

ServerConsole::ServerConsole(WorldServer& server, std::function<void(const QString&)> print, QObject* parent)
    : QObject(parent)
    , server_(server)
    , print_(std::move(print)) {}

QString ServerConsole::help() {
    return QStringLiteral(
        "commands:\n"
        "  say TEXT                      chat line from the administrator to everybody\n"
        "  sound FILE                    play FILE.wav (wave) or FILE.mid (MIDI) for everybody\n"
        "  links TITLE|URL[|TITLE|URL]   offer links to everybody\n"
        "  status OBJECT VALUE           set an object's state\n"
        "  move OBJECT X Y Z [DX DY DZ]  glide an object there\n"
        "  place OBJECT X Y Z [DX DY DZ] put an object there at once\n"
        "  picture OBJECT FILE           ask the clients to show a picture on an object\n"
        "  reconnect USER HOST:PORT      send a user to another server\n"
        "  kick USER                     close a user's connection\n"
        "  users | objects               list who and what is present\n"
        "  where USER                    a user's place, as last reported (X Y Z)\n"
        "  wait MS                       (scripts) pause before the next command\n"
        "  quit                          stop the server\n"
        "USER and OBJECT are a number or a name.");
}

// The command word is matched case-insensitively. Most commands check their argument count in the
// condition itself, so a wrong count reaches the final "unknown command or wrong arguments" reply
// rather than a usage line. An empty line or one starting with '#' gives no reply, so scripts may
// hold blank lines and comments.
QString ServerConsole::execute(const QString& line) {
    const QStringList args = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (args.isEmpty() || args[0].startsWith(QLatin1Char('#'))) return {};
    const QString cmd = args[0].toLower();
    // Looks up args[1] as an object number or name, leaving the optional empty when there is no
    // second word; needUser does the same for users.
    const auto needObject = [&](std::optional<std::size_t>& object) {
        object = args.size() > 1 ? server_.findObject(args[1]) : std::nullopt;
        return object.has_value();
    };
    const auto needUser = [&](std::optional<std::size_t>& user) {
        user = args.size() > 1 ? server_.findUser(args[1]) : std::nullopt;
        return user.has_value();
    };
    std::optional<std::size_t> object, user;

    if (cmd == "help") return help();
    if (cmd == "quit") {
        emit quitRequested();
        return QStringLiteral("bye");
    }
    // say with no text still calls server_.say, with an empty string.
    if (cmd == "say") {
        server_.say(wire(rest(line, 1)));
        return {};
    }
    if (cmd == "sound" && args.size() == 2) {
        const QString file = args[1];
        // 'M' for .mid or .midi in any case, 'W' for everything else, so a file with no extension
        // is sent as a wave.
        const char kind =
            file.endsWith(".mid", Qt::CaseInsensitive) || file.endsWith(".midi", Qt::CaseInsensitive) ? 'M'
                                                                                                      : 'W';
        server_.playSound(kind, wire(file));
        return {};
    }
    if (cmd == "links" && args.size() > 1) {
        StringList items;
        // Splits on '|' and trims each item, so "links Home | home.html" gives "Home" and
        // "home.html". Any ';' refuses the whole command before anything is sent.
        for (const QString& item : rest(line, 1).split(QLatin1Char('|'))) {
            if (item.contains(QLatin1Char(';'))) return QStringLiteral("a link may not hold ';'");
            items.push_back(wire(item.trimmed()));
        }
        server_.sendLinks(items);
        return {};
    }
    if (cmd == "status" && args.size() == 3) {
        bool ok = false;
        const int value = args[2].toInt(&ok);
        if (!needObject(object) || !ok) return QStringLiteral("usage: status OBJECT VALUE");
        server_.setObjectStatus(*object, value);
        return {};
    }
    // The object is checked before the numbers, so an unknown name always reports "no such
    // object". The current direction is copied into to first, so a three-number move changes only
    // the location and keeps the object's facing.
    if (cmd == "move" || cmd == "place") {
        Placement to;
        if (!needObject(object)) return QStringLiteral("no such object");
        to.direction = server_.objects()[*object].placement.direction;
        if (!parsePlacement(args, 2, to)) return QStringLiteral("usage: %1 OBJECT X Y Z [DX DY DZ]").arg(cmd);
        cmd == "move" ? server_.moveObject(*object, to) : server_.placeObject(*object, to);
        return {};
    }
    if (cmd == "picture" && args.size() == 3) {
        if (!needObject(object)) return QStringLiteral("no such object");
        const std::string& name = server_.objects()[*object].name;
        // Only the part of the name before the first ':' is sent; a name without ':' goes whole,
        // since substr takes everything up to npos.
        server_.showPicture(name.substr(0, name.find(':')), wire(args[2]));
        return {};
    }
    if (cmd == "reconnect" && args.size() == 3) {
        if (!needUser(user)) return QStringLiteral("no such user");
        server_.reconnectUser(*user, wire(args[2]));
        return {};
    }
    if (cmd == "kick" && args.size() == 2) {
        if (!needUser(user)) return QStringLiteral("no such user");
        server_.kickUser(*user);
        return {};
    }
    if (cmd == "where" && args.size() == 2) {
        if (!needUser(user)) return QStringLiteral("no such user");
        // Printed as the stored integers, not scaled back to the world units that move and place
        // take.
        const auto& at = server_.users()[*user].placement.location;
        return QStringLiteral("%1 %2 %3").arg(at[0]).arg(at[1]).arg(at[2]);
    }
    if (cmd == "users") {
        QStringList out;
        const auto& users = server_.users();
        // Each line starts with the index that USER accepts as a number; a user without a link is
        // marked as the assistant.
        for (std::size_t i = 0; i < users.size(); ++i)
            out << QStringLiteral("%1 %2 (%3)%4")
                       .arg(i)
                       .arg(printable(users[i].nickname), printable(users[i].avatar),
                            users[i].link ? QString() : QStringLiteral(" assistant"));
        return out.isEmpty() ? QStringLiteral("nobody") : out.join(QLatin1Char('\n'));
    }
    if (cmd == "objects") {
        QStringList out;
        const auto& objects = server_.objects();
        for (std::size_t i = 0; i < objects.size(); ++i)
            out << QStringLiteral("%1 %2 (%3) state %4")
                       .arg(i)
                       .arg(printable(objects[i].name), printable(objects[i].model))
                       .arg(objects[i].status);
        return out.isEmpty() ? QStringLiteral("nothing") : out.join(QLatin1Char('\n'));
    }
    return QStringLiteral("unknown command or wrong arguments: %1 (try help)").arg(line.trimmed());
}

void ServerConsole::readStandardInput() {
    // A notifier on descriptor 0 lets the event loop report when standard input is readable, so
    // reading never blocks the server.
    stdinNotifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(stdinNotifier_, &QSocketNotifier::activated, this, [this] {
        char buf[4096];
        // One read of at most 4096 bytes per notification; the notifier fires again while more
        // input is waiting.
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            stdinNotifier_->setEnabled(false); // end of input: the server keeps serving
            return;
        }
        stdinBuffer_.append(buf, n);
        qsizetype nl;
        // Runs every complete line in order; a partial last line stays in stdinBuffer_ until its
        // newline arrives.
        while ((nl = stdinBuffer_.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(stdinBuffer_.left(nl));
            stdinBuffer_.remove(0, nl + 1);
            if (const QString reply = execute(line); !reply.isEmpty()) print_(reply);
        }
        // More than 64 KiB without a newline is discarded.
        if (stdinBuffer_.size() > 64 * 1024) stdinBuffer_.clear(); // not a command anyone typed
    });
}

// The file is read whole and split into lines up front. The first line runs from a zero-delay
// timer, so a caller can still connect to scriptFinished after runScript returns.
bool ServerConsole::runScript(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    script_ = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QTimer::singleShot(0, this, &ServerConsole::runNextScriptLine);
    return true;
}

void ServerConsole::runNextScriptLine() {
    while (!script_.isEmpty()) {
        const QString line = script_.takeFirst().trimmed();
        // "wait 500" schedules the rest after 500 ms and returns; a non-number converts to 0,
        // which only yields to the event loop once.
        if (line.startsWith(QStringLiteral("wait "))) {
            QTimer::singleShot(line.mid(5).trimmed().toInt(), this, &ServerConsole::runNextScriptLine);
            return;
        }
        if (const QString reply = execute(line); !reply.isEmpty()) print_(reply);
    }
    // Emitted once script_ is empty, after the last command's reply has been printed.
    emit scriptFinished();
}

} // namespace tivaro::server
