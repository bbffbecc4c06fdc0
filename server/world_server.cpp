/*
 * Runs the world: accepts TCP connections as ClientLinks, decodes each incoming message through
 * events_ into one handler, and shares two lists among the handlers. links_ holds every open
 * connection. users_ holds the logged-in users, plus the assistant without a link when it is
 * enabled. A user's wire number is its position in users_, so removing one shifts the later
 * numbers. current_ holds the raw bytes of the message being dispatched, so handlers relay it
 * unchanged. The administrator methods at the end change world_ or users_ and broadcast each
 * change.
 */
#include "server/world_server.h"

#include "common/cp1252.h"
#include "common/world_vocabulary.h"
#include "net/gen_forms.h"
#include "net/wire_fields.h"
#include "server/client_link.h"
#include "server/log.h"
#include "server/nicknames.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

Q_LOGGING_CATEGORY(lcServer, "tivaro.server", QtInfoMsg)

namespace tivaro::server {

namespace {

// The nickname is the login up to its first colon, trimmed. A login without a colon is used whole,
// because find returns npos and substr then takes everything.
std::string nicknameOf(const std::string& login) {
    return std::string(TrimText(std::string_view(login).substr(0, login.find(':'))));
}

bool holdsTerminator(std::string_view text) {
    return text.find(MessageTerminator) != std::string_view::npos;
}

template <class M> Placement placementOf(const M& m) {
    return Placement{{m.PosX, m.PosY, m.PosZ}, {m.AxisX, m.AxisY, m.AxisZ}};
}

PosMsg posOf(char elemType, std::size_t number, const Placement& p) {
    return PosMsg{0,
                  elemType,
                  static_cast<std::int32_t>(number),
                  0,
                  p.location[0],
                  p.location[1],
                  p.location[2],
                  p.direction[0],
                  p.direction[1],
                  p.direction[2]};
}

} // namespace

WorldServer::WorldServer(ServerOptions options, WorldDefinition world, const Assistant* assistant,
                         QObject* parent)
    : QObject(parent)
    , options_(options)
    , world_(std::move(world))
    , assistant_(assistant)
    , listener_(new QTcpServer(this)) {
    // The lambdas capture this. They run only from dispatchMessage inside onMessage, which the
    // server's own links call.
    events_.OnRequestConnect = [this](Socket s, const RequestConnectMsg& m) { handleRequestConnect(s, m); };
    events_.OnRequestDisconnect = [this](Socket s, const RequestDisconnectMsg& m) {
        handleRequestDisconnect(s, m);
    };
    events_.OnMove = [this](Socket s, const MoveMsg& m) { relayOwn(s, m); };
    events_.OnTurn = [this](Socket s, const TurnMsg& m) { relayOwn(s, m); };
    events_.OnAction = [this](Socket s, const ActionMsg& m) { relayOwn(s, m); };
    events_.OnPos = [this](Socket s, const PosMsg& m) { handlePos(s, m); };
    events_.OnReloc = [this](Socket s, const RelocMsg& m) { handleReloc(s, m); };
    events_.OnMessage = [this](Socket s, const ChatMsg& m) { handleChat(s, m); };
    events_.OnGen = [this](Socket s, const GenMsg& m) { handleGen(s, m); };

    // When enabled, the assistant becomes user 0 with a null link. It is listed to everyone but
    // receives nothing, because relay and sendTo skip null links.
    if (options_.assistant) {
        users_.push_back(User{world_.assistantLogin, nicknameOf(world_.assistantLogin),
                              world_.assistantAvatar, world_.assistantPlacement, nullptr});
    }
    connect(listener_, &QTcpServer::newConnection, this, &WorldServer::acceptConnections);
}

// The links are children and go with the server; Qt cuts a dying link's connections before its socket, so
// no link calls back into a server being destroyed.
WorldServer::~WorldServer() = default;

bool WorldServer::listen(QString& error) {
    // Caps how many accepted sockets Qt queues before acceptConnections takes them.
    listener_->setMaxPendingConnections(64);
    if (!listener_->listen(options_.address, options_.port)) {
        error = QStringLiteral("cannot listen on %1:%2: %3")
                    .arg(options_.address.toString())
                    .arg(options_.port)
                    .arg(listener_->errorString());
        return false;
    }
    qCInfo(lcServer).noquote() << "world" << printable(world_.name) << "listening on"
                               << QStringLiteral("%1:%2").arg(options_.address.toString()).arg(port())
                               << "with" << world_.objects.size() << "objects";
    return true;
}

quint16 WorldServer::port() const {
    return listener_->serverPort();
}

// Runs before the new socket gets a link, so the counts exclude it. First the sender's own
// address, then all addresses together, may hold only so many links that have not logged in. When
// a limit is reached, the first silent one in links_ (the oldest) is closed; if none is silent,
// the newcomer is refused. Last, links_ must stay below maxClients.
bool WorldServer::admit(const QHostAddress& from) {
    const auto pending = [&](bool sameAddressOnly) {
        std::vector<ClientLink*> out;
        for (ClientLink* l : links_)
            if (!l->loggedIn() && (!sameAddressOnly || l->address().isEqual(from))) out.push_back(l);
        return out;
    };
    // The oldest socket that has sent nothing at all makes room; one that is logging in is kept.
    const auto makeRoom = [](const std::vector<ClientLink*>& among) {
        for (ClientLink* l : among) {
            if (!l->hasSpoken()) {
                l->close(QStringLiteral("made room for a newer connection: it had sent nothing"));
                return true;
            }
        }
        return false;
    };
    if (const auto here = pending(true); here.size() >= MaxPendingPerAddress && !makeRoom(here)) return false;
    if (const auto all = pending(false); all.size() >= maxPending() && !makeRoom(all)) return false;
    return static_cast<int>(links_.size()) < options_.maxClients;
}

std::size_t WorldServer::maxPending() const {
    // Example: maxClients 256 allows 64 pending links in all. With few clients, the per-address
    // limit is the floor.
    return std::max<std::size_t>(MaxPendingPerAddress, static_cast<std::size_t>(options_.maxClients) / 4);
}

void WorldServer::acceptConnections() {
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        if (!admit(socket->peerAddress())) {
            logRefusal(lcServer(), admissionLog_, "admission",
                       QStringLiteral("refused a connection from %1: too many at once")
                           .arg(socket->peerAddress().toString()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* link = new ClientLink(
            socket, options_.budget, floodedLately(socket->peerAddress()),
            [this](ClientLink& l, std::string_view bytes) { onMessage(l, bytes); },
            [this](ClientLink& l, const QString& reason) { onClosed(l, reason); }, this);
        links_.push_back(link);
        logRefusal(lcServer(), lifecycleLog_, "connection",
                   QStringLiteral("connection from %1").arg(link->peer()));
        // A socket that never logs in is not kept, and one that says nothing at all even less.
        const auto closeIfNotIn = [this, link](std::chrono::milliseconds after, bool silentOnly) {
            QTimer::singleShot(after, link, [this, link, after, silentOnly] {
                // indexOf returns an optional, so user 0 also counts as logged in here; only a
                // link with no user is closed.
                if (indexOf(link) || (silentOnly && link->hasSpoken())) return;
                link->close(QStringLiteral("%1 within %2 ms")
                                .arg(silentOnly ? QStringLiteral("not a byte") : QStringLiteral("no login"))
                                .arg(after.count()));
            });
        };
        // The silent check fires at the earlier of the two times. If silentTimeout is not shorter
        // than loginTimeout, both checks fire together.
        closeIfNotIn(std::min(options_.silentTimeout, options_.loginTimeout), true);
        closeIfNotIn(options_.loginTimeout, false);
    }
}

void WorldServer::onMessage(ClientLink& link, std::string_view bytes) {
    // Handlers read current_ to relay the original bytes. It is cleared afterwards, so no code
    // outside dispatch uses a stale view.
    current_ = bytes;
    if (!dispatchMessage(bytes, link.id(), events_))
        refuse(link, "decode",
               QStringLiteral("dropped an undecodable message of %1 bytes").arg(bytes.size()));
    current_ = {};
}

void WorldServer::refuse(ClientLink& link, const char* kind, const QString& what) {
    logRefusal(lcServer(), link.logLimiter(), kind, QStringLiteral("%1 (from %2)").arg(what, link.peer()));
}

// First forgets entries older than FloodMemory, then reports whether this address flooded within
// that time. acceptConnections passes the result to the new link.
bool WorldServer::floodedLately(const QHostAddress& from) {
    const auto now = ClientLink::Clock::now();
    std::erase_if(floodedFrom_, [&](const auto& entry) { return now - entry.second > FloodMemory; });
    return std::any_of(floodedFrom_.begin(), floodedFrom_.end(),
                       [&](const auto& entry) { return entry.first.isEqual(from); });
}

void WorldServer::onClosed(ClientLink& link, const QString& reason) {
    std::erase(links_, &link);
    // Each address is stored at most once, because floodedLately has just checked. When full, the
    // list drops its oldest entry.
    if (link.flooded() && !floodedLately(link.address())) {
        if (floodedFrom_.size() >= MaxFloodMemory) floodedFrom_.erase(floodedFrom_.begin());
        floodedFrom_.emplace_back(link.address(), ClientLink::Clock::now());
    }
    // The user is looked up before removeUser, because the log line needs its number and nickname.
    const auto index = indexOf(&link);
    logRefusal(
        lcServer(), lifecycleLog_, "closed",
        QStringLiteral("closed %1%2 - %3")
            .arg(link.peer(),
                 index ? QStringLiteral(" (user %1 %2)").arg(*index).arg(printable(users_[*index].nickname))
                       : QString(),
                 reason));
    // Every later user's number drops by one. Clients learn of the removal from the ExitUser
    // broadcast.
    if (index) removeUser(*index);
}

std::optional<std::size_t> WorldServer::indexOf(const ClientLink* link) const {
    for (std::size_t i = 0; i < users_.size(); ++i)
        if (users_[i].link == link) return i;
    return std::nullopt;
}

void WorldServer::removeUser(std::size_t index) {
    users_.erase(users_.begin() + static_cast<std::ptrdiff_t>(index));
    broadcast(ExitUserMsg{static_cast<std::int32_t>(index)});
}

template <WireMessage M> void WorldServer::sendTo(ClientLink* link, const M& msg) {
    // A null link is the assistant, so messages sent to it are dropped.
    if (!link) return;
    const std::string text = encodeMessage(msg);
    // The encoded text is checked, not the fields, because the terminator can appear only after
    // encoding.
    if (holdsTerminator(text)) {
        // It would arrive as several forged messages.
        refuse(*link, "forged",
               QStringLiteral("did not send a %1 that holds the terminator").arg(messageName<M>()));
        return;
    }
    link->send(text);
}

template <WireMessage M> void WorldServer::broadcast(const M& msg, const ClientLink* except) {
    relay(encodeMessage(msg), except);
}

void WorldServer::relay(std::string_view bytes, const ClientLink* except) {
    if (holdsTerminator(bytes)) {
        logRefusal(lcServer(), admissionLog_, "forged",
                   QStringLiteral("did not relay a message that holds the terminator"));
        return;
    }
    // One frame for every receiver; a send never closes a link at once, so the list stays as it is.
    QByteArray frame;
    frame.reserve(static_cast<qsizetype>(bytes.size() + MessageTerminator.size()));
    frame.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    frame.append(MessageTerminator.data(), static_cast<qsizetype>(MessageTerminator.size()));
    for (const User& u : users_)
        if (u.link && u.link != except) u.link->sendFrame(frame);
}

void WorldServer::refuseLogin(ClientLink& link, const std::string& why) {
    refuse(link, "login", QStringLiteral("refused a login: %1").arg(printable(why)));
    // The reason reaches the client as a chat line before the link is closed.
    sendTo(&link, ChatMsg{0, -1, why});
    link.close(QStringLiteral("login refused"));
}

bool WorldServer::encodesCleanly(const std::string& login, const std::string& avatar) const {
    // A name is scrambled again for every message that carries it, and next to a number that changes as
    // users come and go: no number it may ever have can make the bytes hold the terminator.
    if (holdsTerminator(encodeMessage(AcceptMsg{login, 'A'}))) return false;
    // The range of numbers goes past the highest index that maxClients links plus the assistant
    // can reach.
    for (int n = 0; n <= options_.maxClients + 1; ++n)
        if (holdsTerminator(encodeMessage(EnterUserMsg{0, n, login, avatar}))) return false;
    return true;
}

void WorldServer::handleRequestConnect(Socket socket, const RequestConnectMsg& m) {
    ClientLink& link = *ClientLink::fromId(socket);
    // A second RequestConnect on a logged-in link is ignored without a log line.
    if (indexOf(&link)) return; // one login per connection
    const std::string nickname = nicknameOf(m.Login);
    std::vector<std::string> reserved = {Administrator, Everybody};
    if (options_.assistant) reserved.push_back(nicknameOf(world_.assistantLogin));
    if (const auto why = nicknameRefusal(nickname, reserved)) return refuseLogin(link, *why);
    if (const auto why = avatarRefusal(m.Body)) return refuseLogin(link, *why);
    if (!encodesCleanly(m.Login, m.Body))
        return refuseLogin(link, utf8ToCp1252("Apelido inválido: escolha outro apelido."));
    // Names are compared through sameName, so variants in case or blanks collide. The assistant is
    // in users_, so it is checked too.
    for (const User& u : users_) {
        if (sameName(u.nickname, nickname))
            return refuseLogin(link, utf8ToCp1252("O apelido ") + nickname +
                                         utf8ToCp1252(" já está em uso neste mundo. Escolha outro apelido."));
    }

    const std::size_t index = users_.size();
    Placement spawn = world_.spawn;
    // Example: user 0 appears at spawn, user 1 at +25000 hundredths on y, and user 4 at +100000;
    // user 5 is back at spawn.
    spawn.location[1] += static_cast<std::int32_t>(index % 5) * 25000; // side by side, 250 units apart
    users_.push_back(User{m.Login, nickname, m.Body, spawn, &link});
    logRefusal(lcServer(), lifecycleLog_, "login",
               QStringLiteral("user %1 %2 logged in from %3 as %4")
                   .arg(index)
                   .arg(printable(nickname), link.peer(), printable(m.Body)));
    link.setLoggedIn();

    // Order: Accept, then every user (including the new one, already pushed), every object, user
    // positions, object positions and non-zero statuses. Only after that are the others told.
    sendTo(&link, AcceptMsg{m.Login, 'A'});
    for (std::size_t i = 0; i < users_.size(); ++i)
        sendTo(&link, EnterUserMsg{0, static_cast<std::int32_t>(i), users_[i].login, users_[i].avatar});
    for (std::size_t i = 0; i < world_.objects.size(); ++i)
        sendTo(&link,
               EnterObjMsg{0, static_cast<std::int32_t>(i), world_.objects[i].name, world_.objects[i].model});
    for (std::size_t i = 0; i < users_.size(); ++i)
        sendTo(&link, posOf('U', i, users_[i].placement));
    for (std::size_t i = 0; i < world_.objects.size(); ++i) {
        const WorldObject& o = world_.objects[i];
        sendTo(&link, posOf('O', i, o.placement));
        if (o.status != 0) sendTo(&link, StatusMsg{0, 'O', static_cast<std::int32_t>(i), o.status});
    }

    // The new link is excluded because it already received its own EnterUser and position above.
    broadcast(EnterUserMsg{0, static_cast<std::int32_t>(index), m.Login, m.Body}, &link);
    broadcast(posOf('U', index, spawn), &link);
}

void WorldServer::handleRequestDisconnect(Socket socket, const RequestDisconnectMsg&) {
    ClientLink::fromId(socket)->close(QStringLiteral("left the world"));
}

// Yields the sender's index only when the message speaks for the sender's own user. A link that
// has not logged in is ignored silently; a user speaking for another element is logged as
// impersonation.
std::optional<std::size_t> WorldServer::senderSpeakingFor(Socket socket, char elemType, std::int32_t number,
                                                          const char* what) {
    const ClientLink* link = ClientLink::fromId(socket);
    const auto index = indexOf(link);
    if (!index) return std::nullopt; // not logged in: ignored
    if (elemType != 'U' || number != static_cast<std::int32_t>(*index)) {
        refuse(*ClientLink::fromId(socket), "impersonation",
               QStringLiteral("dropped %1 from user %2 speaking for %3 %4")
                   .arg(QLatin1String(what))
                   .arg(*index)
                   .arg(QChar::fromLatin1(elemType))
                   .arg(number));
        return std::nullopt;
    }
    return index;
}

// Move, Turn and Action change no server state; the original bytes go to everyone else.
template <class M> void WorldServer::relayOwn(Socket socket, const M& m) {
    if (senderSpeakingFor(socket, m.Elem_type, m.Number, messageName<M>()))
        relay(current_, ClientLink::fromId(socket));
}

void WorldServer::handlePos(Socket socket, const PosMsg& m) {
    if (const auto index = senderSpeakingFor(socket, m.Elem_type, m.Number, "Pos")) {
        users_[*index].placement = placementOf(m);
        relay(current_, ClientLink::fromId(socket));
    }
}

void WorldServer::handleReloc(Socket socket, const RelocMsg& m) {
    const ClientLink* link = ClientLink::fromId(socket);
    // Any logged-in user may move any object, and the new placement is kept for later logins. Only
    // the index range is checked.
    if (m.Elem_type != 'U') {
        // A user let go of an object it dragged.
        if (!indexOf(link)) return;
        if (m.Number < 0 || static_cast<std::size_t>(m.Number) >= world_.objects.size()) {
            refuse(*ClientLink::fromId(socket), "object",
                   QStringLiteral("dropped Reloc of object %1 that does not exist").arg(m.Number));
            return;
        }
        world_.objects[static_cast<std::size_t>(m.Number)].placement = placementOf(m);
        relay(current_, link);
        return;
    }
    if (const auto index = senderSpeakingFor(socket, m.Elem_type, m.Number, "Reloc")) {
        users_[*index].placement = placementOf(m);
        relay(current_, link);
    }
}

void WorldServer::handleChat(Socket socket, const ChatMsg& m) {
    const auto index = senderSpeakingFor(socket, 'U', m.Number, "Chat");
    if (!index) return;
    ClientLink* link = ClientLink::fromId(socket);
    // Destiny 0 means everyone; otherwise it is the user number plus one. Example: Destiny 3
    // addresses user 2.
    if (m.Destiny == 0) return relay(current_, link);
    const auto to = static_cast<std::size_t>(m.Destiny - 1);
    // A negative Destiny is tested separately, because the cast to size_t would wrap.
    if (m.Destiny < 0 || to >= users_.size()) {
        refuse(*link, "absent",
               QStringLiteral("dropped Chat from user %1 to user %2 who is not here")
                   .arg(*index)
                   .arg(m.Destiny - 1));
        return;
    }
    // A message to a connected user goes byte for byte to that user only.
    if (users_[to].link) return users_[to].link->send(current_);
    // Addressed to the assistant: it answers the asker alone.
    const std::string answer = assistant_ ? assistant_->answer(m.Msg) : "I don't know.";
    // The answer goes back to the asker only; nobody else sees the question or the reply.
    sendTo(link, ChatMsg{static_cast<std::int32_t>(*index + 1), static_cast<std::int32_t>(to), answer});
}

void WorldServer::handleGen(Socket socket, const GenMsg& m) {
    const auto index = senderSpeakingFor(socket, m.Elem_type, m.Number, "Gen");
    if (!index) return;
    ClientLink* link = ClientLink::fromId(socket);
    // The "G" prefix matches the picture format that showPicture sends.
    if (m.Msg.starts_with('G')) {
        // Pictures on objects change everybody's world: only the administrator places them.
        refuse(*link, "picture", QStringLiteral("dropped a picture for an object from user %1").arg(*index));
        return;
    }
    if (m.Destiny == 0) return relay(current_, link);
    const auto to = static_cast<std::size_t>(m.Destiny - 1);
    // An out-of-range Destiny is dropped without a log line, unlike Chat.
    if (m.Destiny < 0 || to >= users_.size()) return;
    if (users_[to].link) return users_[to].link->send(current_);
    // Any other Gen addressed to the assistant gets no reply.
    if (m.Msg == GenInfoRequest) {
        // The assistant introduces itself.
        const InfoBlock zod{utf8ToCp1252("Assistente de palavras: pergunte-me o que uma palavra significa."),
                            world_.name, // wire text already
                            "1",
                            "01/01/2000",
                            1,
                            1};
        sendTo(link, GenMsg{static_cast<std::int32_t>(*index + 1), static_cast<std::int32_t>(to), 'U',
                            EncodeInfoReply(zod)});
    }
}

// ---- administrator ----------------------------------------------------------------------------------

std::optional<std::size_t> WorldServer::findUser(const QString& key) const {
    // A numeric key is always taken as an index, so "12" never finds a user whose nickname is 12.
    bool isNumber = false;
    const int n = key.toInt(&isNumber);
    if (isNumber)
        return n >= 0 && static_cast<std::size_t>(n) < users_.size() ? std::optional<std::size_t>(n)
                                                                     : std::nullopt;
    for (std::size_t i = 0; i < users_.size(); ++i)
        if (sameName(users_[i].nickname, toWire(key))) return i;
    return std::nullopt;
}

std::optional<std::size_t> WorldServer::findObject(const QString& key) const {
    bool isNumber = false;
    const int n = key.toInt(&isNumber);
    if (isNumber)
        return n >= 0 && static_cast<std::size_t>(n) < world_.objects.size() ? std::optional<std::size_t>(n)
                                                                             : std::nullopt;
    const std::string wanted = toWire(key);
    for (std::size_t i = 0; i < world_.objects.size(); ++i) {
        const std::string& name = world_.objects[i].name;
        // Matches the full name or the part before the colon, so "beaker1" finds "beaker1:obj".
        // The first match wins.
        if (name == wanted || name.substr(0, name.find(':')) == wanted) return i;
    }
    return std::nullopt;
}

void WorldServer::say(const std::string& text) {
    broadcast(ChatMsg{0, -1, text});
}

void WorldServer::playSound(char kind, const std::string& file) {
    // kind becomes the first byte of the text, ahead of the file name.
    broadcast(SoundMsg{0, -1, kind + file});
}

void WorldServer::sendLinks(const StringList& items) {
    broadcast(UrlMsg{0, -1, items});
}

void WorldServer::setObjectStatus(std::size_t object, std::int32_t status) {
    // at throws out_of_range for a bad index instead of writing past the end.
    world_.objects.at(object).status = status;
    broadcast(StatusMsg{0, 'O', static_cast<std::int32_t>(object), status});
}

void WorldServer::moveObject(std::size_t object, const Placement& to) {
    world_.objects.at(object).placement = to;
    // moveObject sends Reloc and placeObject sends Pos; both update world_, so later logins see
    // the new placement.
    broadcast(RelocMsg{'O', static_cast<std::int32_t>(object), 0, to.location[0], to.location[1],
                       to.location[2], to.direction[0], to.direction[1], to.direction[2]});
}

void WorldServer::placeObject(std::size_t object, const Placement& to) {
    world_.objects.at(object).placement = to;
    broadcast(posOf('O', object, to));
}

void WorldServer::showPicture(const std::string& objectName, const std::string& file) {
    broadcast(GenMsg{0, -1, 'U', "G" + objectName + ";" + file});
}

void WorldServer::reconnectUser(std::size_t user, const std::string& place) {
    // For the assistant the link is null, so nothing is sent.
    sendTo(users_.at(user).link, ReconnectMsg{place});
}

void WorldServer::kickUser(std::size_t user) {
    // The assistant has no link, so kicking it does nothing.
    if (ClientLink* link = users_.at(user).link) link->close(QStringLiteral("kicked by the administrator"));
}

} // namespace tivaro::server
