#include "world/connection_manager.h"

#include "common/cp1252.h"
#include "common/file_names.h"
#include "common/host_port.h"
#include "common/text.h"
#include "common/world_vocabulary.h"
#include "net/wire_fields.h"
#include "scene/media_paths.h"
#include "scene/virtual_element.h"
#include "scene/virtual_user.h"
#include "world/log.h"

#include <algorithm>

namespace tivaro::world {

namespace {

constexpr const char* ReconnectError =
    QT_TRANSLATE_NOOP("tivaro::world::TdModule", "Erro no restabelecimento da conexão.");

} // namespace

TdModule::TdModule(TKernel& kernel, IClientUi& ui, QObject* parent)
    : QObject(parent)
    , kernel_(kernel)
    , ui_(ui)
    , CECCliente_(std::make_shared<TCommunicationElementClient>()) {
    PCliente_.SetCommunicationElement(CECCliente_);
    kernel_.Bind(PCliente_);
    kernel_.SetCodec(&PCliente_);
    kernel_.SetNoticeChannel([this](Notice kind) { announce(kind); });
    PCliente_.OnConnecting = [this](ICommElement*, Socket) { PClienteConnecting(); };
    PCliente_.OnConnect = [this](ICommElement*, Socket) { PClienteConnect(); };
    PCliente_.OnDisconnect = [this](ICommElement*, Socket) { PClienteDisconnect(); };
    PCliente_.OnReconnect = [this](Socket, const ReconnectMsg& m) { PClienteReconnect(m); };
    PCliente_.OnGen = [this](Socket, const GenMsg& m) { PClienteGen(m); };
    // The local user's own entry is the moment the client is in the world.
    PCliente_.OnEnterUser = [this, enter = PCliente_.OnEnterUser](Socket s, const EnterUserMsg& m) {
        enter(s, m);
        if (state_ == State::LoggingIn && kernel_.Environment().LocalUser()) setState(State::InWorld);
    };
    CECCliente_->SetOnError([this](ICommElement*, Socket, ErrorEvent, int& ErrorCode) {
        announce(Notice::Ended);
        // An attempt that failed ends here; an established connection's close follows on its own.
        if (!CECCliente_->Active()) setState(UserDisconnect() ? State::Idle : State::Lost);
        ErrorCode = 0;
    });
}

void TdModule::setState(State state) {
    if (state == state_) return;
    state_ = state;
    emit stateChanged(state);
}

void TdModule::announce(Notice kind) {
    const bool expected = kind == Notice::LeftByUser || (kind != Notice::Refused && UserDisconnect());
    ui_.Avisar_conexao(kind, expected);
}

TdModule::~TdModule() {
    kernel_.SetCodec(nullptr);
    kernel_.SetNoticeChannel({});
    CECCliente_->SetOnDisconnect({}); // no cleanup into a kernel that may be going too
    CECCliente_->Disconnect();
    PCliente_.SetCommunicationElement(nullptr);
}

void TdModule::ConnectTo(const std::string& host, int port) {
    // An open connection, or an attempt still under way, ends quietly: a move, not a loss.
    if (CECCliente_->Active() || state_ == State::Connecting) {
        setState(State::Moving); // the close of the old connection is expected
        CECCliente_->Disconnect();
    }
    try {
        PCliente_.Connect(host, port);
    } catch (const std::exception&) { // the transport refused at once: nothing is under way
        setState(State::Idle);
        throw;
    }
}

void TdModule::UserLeaves() {
    if (!CECCliente_->Active()) return; // nothing to leave: no notice, and the next end stays unexpected
    try {
        PCliente_.SendRequestDisconnect(NoSocket);
    } catch (const EConnectionError& e) {
        logRefusal(lcWorld(), "send", QStringLiteral("RequestDisconnect not sent: %1").arg(e.what()));
    }
    setState(State::ClosedByUser);
    announce(Notice::LeftByUser);
}

void TdModule::PClienteConnecting() {
    setState(State::Connecting);
    announce(Notice::Connecting);
}

void TdModule::PClienteConnect() {
    setState(State::LoggingIn);
    PCliente_.SendRequestConnect(NoSocket, 'C', TrimmedText(ui_.Nickname()) + ":user",
                                 TrimmedText(ui_.Password()), TrimmedText(ui_.Avatar()));
}

void TdModule::PClienteDisconnect() {
    identitiesAsked_.clear();
    const bool refused = state_ == State::LoggingIn && !kernel_.AdministratorLineBeforeEntry().empty();
    announce(refused ? Notice::Refused : Notice::Ended);
    // The first notice of an expected end uses the expectation up; a move goes on connecting.
    if (state_ != State::Moving) setState(UserDisconnect() ? State::Idle : State::Lost);
    kernel_.ResetWorld();
}

void TdModule::PClienteReconnect(const ReconnectMsg& m) {
    // The server sends the user elsewhere: an end that was asked for, without an alarm.
    setState(State::Moving);
    PClienteDisconnect();
    CECCliente_->Disconnect();                                    // its close is expected too
    const std::optional<HostPort> place = ParseHostPort(m.Place); // "host:port", the port required
    try {
        if (!place) throw EProtocolError(ReconnectError);
        PCliente_.Connect(place->host, place->port);
    } catch (const std::exception&) {
        setState(State::Idle);
        ui_.ShowMessageBox(QStringLiteral("Tivaro"), tr(ReconnectError));
    }
}

void TdModule::RequestIdentity(int index) {
    const std::string name = kernel_.Environment().GetUser(index)->GetName();
    if (!HoldsName(identitiesAsked_, name)) {
        // Those who left never answer: the list stays within the users present.
        if (identitiesAsked_.size() >=
            static_cast<std::size_t>(std::max(kernel_.Environment().Users().Count(), 1)))
            identitiesAsked_.erase(identitiesAsked_.begin());
        identitiesAsked_.push_back(name);
    }
    kernel_.SendGen(index + 1, kernel_.Environment().LocalIndex(), 'U', std::string(GenInfoRequest));
}

void TdModule::fetchPicture(const GenPicture& picture) {
    const auto show = [this](const std::string& objectName, const std::string& fileName) {
        try {
            kernel_.ShowPicture(objectName, fileName);
        } catch (const std::exception&) {
            ui_.TTY(NeutralEmotion, toWire(tr("Não foi possível desenhar o gráfico.")));
        }
    };
    const std::string file(TrimText(picture.fileName));
    // Only a plain name for an object that is there is fetched; ShowPicture says why anything else is not.
    if (pictureHost_.host.empty() || !isPlainFileName(file) ||
        !kernel_.Environment().FindObject(picture.objectName)) {
        show(picture.objectName, picture.fileName);
        return;
    }
    DownloadSettings s;
    s.account = pictureHost_;
    s.RemoteFile = file;
    s.LocalFile = kernel_.Dirs().temp / file;
    s.transferType = TransferType::Image;
    if (const auto on = waitingForPicture_.find(s.LocalFile); on != waitingForPicture_.end()) {
        // Already on its way: shown on this object too when it comes.
        if (std::find(on->second.begin(), on->second.end(), picture.objectName) == on->second.end())
            on->second.push_back(picture.objectName);
        return;
    }
    if (NMFTP1_.Running() >= MaxPictureDownloads) {
        logRefusal(lcWorld(), "picture", QStringLiteral("picture not fetched: too many under way"));
        show(picture.objectName, picture.fileName);
        return;
    }
    waitingForPicture_[s.LocalFile].push_back(picture.objectName);
    // Whether it came or not, the folder's file is shown (an old copy, or none).
    NMFTP1_.Start(s, [this, show, local = s.LocalFile, file](bool) {
        const std::vector<std::string> objects = std::move(waitingForPicture_[local]);
        waitingForPicture_.erase(local);
        for (const std::string& object : objects)
            show(object, file);
    });
}

void TdModule::PClienteGen(const GenMsg& m) {
    if (m.Msg.empty()) return;
    // An ignored user neither changes our world's pictures nor learns who we are; the reply to our own
    // question about them is still shown.
    if (!m.Msg.starts_with("II") && kernel_.IsIgnoredUser(m.Number)) return;
    if (m.Msg[0] == 'G') {
        if (const auto picture = DecodeGenPicture(m.Msg)) fetchPicture(*picture);
    } else if (m.Msg == GenInfoRequest) {
        PCliente_.SendGen(NoSocket, m.Number + 1, kernel_.Environment().LocalIndex(), 'U',
                          EncodeInfoReply(ui_.Identity()));
    } else if (m.Msg.starts_with("II")) {
        showIdentity(m.Number, m.Msg);
    } else {
        logRefusal(lcWorld(), "gen",
                   QStringLiteral("Gen of unknown form from user %1 dropped").arg(m.Number));
    }
}

void TdModule::showIdentity(std::int32_t number, const std::string& msg) {
    const auto block = DecodeInfoReply(msg);
    // A choice left empty (or typed in) travels as -1: it shows as nothing, the rest of the identity still.
    const auto choice = [](int index, const char* first, const char* second) {
        return index == 0 ? tr(first) : index == 1 ? tr(second) : QString();
    };
    const scene::TEnvironment& env = kernel_.Environment();
    if (!block || number < 0 || number >= env.Users().Count()) {
        logRefusal(lcWorld(), "gen",
                   QStringLiteral("identity reply from user %1 dropped: malformed").arg(number));
        return;
    }
    const std::string& name = env.GetUser(number)->GetName();
    // Only a reply to the user's own question is shown: a world's unasked replies would pile up boxes.
    const auto asked = std::find_if(identitiesAsked_.begin(), identitiesAsked_.end(),
                                    [&](const std::string& n) { return SameName(n, name); });
    if (asked == identitiesAsked_.end()) {
        logRefusal(lcWorld(), "gen",
                   QStringLiteral("identity reply from user %1 dropped: nobody asked for it").arg(number));
        return;
    }
    identitiesAsked_.erase(asked);
    const QStringList lines = {
        tr("Descrição: ") + fromWire(block->description),
        tr("Estado/Local: ") + fromWire(block->place),
        tr("Idade: ") + fromWire(block->age),
        tr("Nascimento: ") + fromWire(block->birthDate),
        tr("Sexo: ") + choice(block->sex, QT_TR_NOOP("Masculino"), QT_TR_NOOP("Feminino")),
        tr("País: ") + choice(block->country, QT_TR_NOOP("Brasil"), QT_TR_NOOP("Outro")),
    };
    ui_.ShowMessageBox(tr("Informações do usuário %1").arg(fromWire(name)), lines.join(QLatin1Char('\n')));
}

} // namespace tivaro::world
