#pragma once
// The connection to a world server as a small state machine: it owns the transport and the codec, binds
// the world events to the kernel, logs in when connected, cleans the world up when the connection ends,
// follows the server to another host, and answers and shows the users' Gen messages.

#include "net/ftp_download.h"
#include "net/gen_forms.h"
#include "net/protocol.h"
#include "net/transport.h"
#include "world/client_ui.h"
#include "world/kernel.h"

#include <QObject>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tivaro::world {

class TdModule : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,         //!< no connection, none expected
        Connecting,   //!< the transport is opening
        LoggingIn,    //!< connected; the login was sent
        InWorld,      //!< the local user's own entry arrived
        Lost,         //!< the connection failed or ended without being asked to
        ClosedByUser, //!< the user left; the server's close is expected
        Moving,       //!< following a Reconnect (or a new world choice) to another server
    };
    Q_ENUM(State)

    TdModule(TKernel& kernel, IClientUi& ui, QObject* parent = nullptr);
    ~TdModule() override;

    //! Closes an open connection or ends an attempt under way (expected), then connects to host (dotted IPv4)
    //! and port. EProtocolError when the transport refuses at once.
    void ConnectTo(const std::string& host, int port);
    //! The user leaves the world: RequestDisconnect, notice 4; the server closes the connection.
    void UserLeaves();

    State state() const { return state_; }
    //! The next end of the connection is expected (the user left, or the client moves to another server).
    bool UserDisconnect() const { return state_ == State::ClosedByUser || state_ == State::Moving; }
    //! A flood of picture messages cannot start more threads than this.
    static constexpr int MaxPictureDownloads = 4;
    //! The codec over the connection (PCliente).
    TProtocol& Codec() { return PCliente_; }
    //! Where the pictures Gen messages name are fetched from (the world list's FTP host); empty: they are
    //! taken from the temporary folder as they are.
    void SetPictureHost(const std::string& host) { pictureHost_.host = host; }
    //! The pictures being fetched for objects (NMFTP1).
    const Downloads& PictureDownloads() const { return NMFTP1_; }
    //! Asks the user at index (present) who they are: their reply will be shown (a reply nobody asked for
    //! is dropped).
    void RequestIdentity(int index);
    //! The connection itself (CECCliente).
    TCommunicationElementClient& Transport() { return *CECCliente_; }

    // The handlers bound to the codec's events.
    void PClienteConnecting();
    void PClienteConnect();
    void PClienteDisconnect();
    void PClienteReconnect(const ReconnectMsg& m);
    void PClienteGen(const GenMsg& m);

signals:
    void stateChanged(tivaro::world::TdModule::State state);

private:
    void setState(State state);
    //! Tells the client of a notice (the kernel's Connected comes through here too); whether it is
    //! expected follows from the state.
    void announce(Notice kind);
    void showIdentity(std::int32_t number, const std::string& msg);
    //! Fetches the picture into the temporary folder, then puts it on its object.
    void fetchPicture(const GenPicture& picture);

    TKernel& kernel_;
    IClientUi& ui_;
    std::shared_ptr<TCommunicationElementClient> CECCliente_;
    TProtocol PCliente_;
    State state_ = State::Idle;
    FtpAccount pictureHost_;
    Downloads NMFTP1_;
    std::map<std::filesystem::path, std::vector<std::string>> waitingForPicture_; // file -> objects
    std::vector<std::string> identitiesAsked_; // whose replies are awaited; at most one a user present
};

} // namespace tivaro::world
