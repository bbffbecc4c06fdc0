#pragma once
// The reference world server: numbers users and objects by arrival like every client does, logs
// clients in, relays what each says for itself, routes chat and Gen, and hosts the assistant.

#include "common/log_limit.h"
#include "net/message_events.h"
#include "net/message_layouts.h"
#include "server/assistant.h"
#include "server/client_link.h"
#include "server/world_file.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTcpServer;

namespace tivaro::server {

struct ServerOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 2000;
    int maxClients = 256;
    bool assistant = true;
    std::chrono::milliseconds loginTimeout{30000};
    //! A connection that has sent not a single byte by then is closed: people's clients log in at once.
    std::chrono::milliseconds silentTimeout{5000};
    ClientBudget budget;
};

class WorldServer : public QObject {
    Q_OBJECT
public:
    //! Connections not yet logged in that one address may hold; all addresses together may hold a
    //! quarter of the cap (at least as many). Past either, the oldest that has sent nothing makes room, or
    //! the newcomer is refused; logged-in users' places are never taken.
    static constexpr std::size_t MaxPendingPerAddress = 8;
    //! How long an address that flooded is remembered (its next connections start with no budget), and
    //! how many such addresses at most.
    static constexpr std::chrono::seconds FloodMemory{60};
    static constexpr std::size_t MaxFloodMemory = 1024;

    struct User {
        std::string login;    //!< as the client sent it: "nick:user"
        std::string nickname; //!< before the first ":"
        std::string avatar;
        Placement placement;
        ClientLink* link = nullptr; //!< none for the assistant
    };

    //! assistant may be null (no dictionaries): the assistant then only says it does not know.
    WorldServer(ServerOptions options, WorldDefinition world, const Assistant* assistant,
                QObject* parent = nullptr);
    ~WorldServer() override;

    //! Starts listening; false with error set when the address cannot be bound.
    bool listen(QString& error);
    quint16 port() const;

    const std::vector<User>& users() const { return users_; }
    const std::vector<WorldObject>& objects() const { return world_.objects; }
    std::size_t clientCount() const { return links_.size(); }
    //! A user's number by its number in text or its nickname; nullopt if none.
    std::optional<std::size_t> findUser(const QString& numberOrNickname) const;
    std::optional<std::size_t> findObject(const QString& numberOrName) const;

    // What the administrator can do. Each sends to every logged-in client unless it names one user.
    void say(const std::string& text);
    void playSound(char kind, const std::string& file);
    void sendLinks(const StringList& items);
    void setObjectStatus(std::size_t object, std::int32_t status);
    void moveObject(std::size_t object, const Placement& to);  //!< Reloc: the clients glide it
    void placeObject(std::size_t object, const Placement& to); //!< Pos: the clients put it there
    void showPicture(const std::string& objectName, const std::string& file);
    void reconnectUser(std::size_t user, const std::string& place);
    void kickUser(std::size_t user);

private:
    bool admit(const QHostAddress& from);
    std::size_t maxPending() const;
    bool floodedLately(const QHostAddress& from);
    void acceptConnections();
    //! Logs one refused thing about link, through the link's own limiter.
    void refuse(ClientLink& link, const char* kind, const QString& what);
    //! Whether every message that will carry this login and avatar is free of the terminator.
    bool encodesCleanly(const std::string& login, const std::string& avatar) const;
    void onMessage(ClientLink& link, std::string_view bytes);
    void onClosed(ClientLink& link, const QString& reason);

    // Handlers of what clients send; Socket is the sender's link.
    void handleRequestConnect(Socket, const RequestConnectMsg&);
    void handleRequestDisconnect(Socket, const RequestDisconnectMsg&);
    //! Move, Turn and Action: relayed unchanged when the sender speaks for itself.
    template <class M> void relayOwn(Socket, const M&);
    void handlePos(Socket, const PosMsg&);
    void handleReloc(Socket, const RelocMsg&);
    void handleChat(Socket, const ChatMsg&);
    void handleGen(Socket, const GenMsg&);

    std::optional<std::size_t> indexOf(const ClientLink* link) const;
    //! The sender's number if it is logged in and speaks for itself; else logs the drop.
    std::optional<std::size_t> senderSpeakingFor(Socket socket, char elemType, std::int32_t number,
                                                 const char* what);
    void refuseLogin(ClientLink& link, const std::string& why);
    void removeUser(std::size_t index);

    template <WireMessage M> void sendTo(ClientLink* link, const M& msg);
    template <WireMessage M> void broadcast(const M& msg, const ClientLink* except = nullptr);
    void relay(std::string_view bytes, const ClientLink* except);

    ServerOptions options_;
    WorldDefinition world_;
    const Assistant* assistant_;
    QTcpServer* listener_;
    MessageEvents events_;
    std::vector<User> users_;
    std::vector<ClientLink*> links_; // every open connection, logged in or not
    std::string_view current_;       // the message being handled, relayed unchanged
    std::vector<std::pair<QHostAddress, ClientLink::Clock::time_point>> floodedFrom_; // oldest first
    LogLimiter admissionLog_;                               // refusals that concern no single client
    LogLimiter lifecycleLog_{50, std::chrono::seconds(10)}; // connections, logins and closes
};

} // namespace tivaro::server
