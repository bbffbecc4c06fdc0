/*
 * TKernel sits between the network and the scene. Bind routes each decoded message to a Handle
 * method, which checks the element number against the connection records and the environment's
 * lists before calling the environment or the UI. Key and mouse methods drive the environment's
 * local walking, turning and dragging. The Report and Send methods convert the local user's values
 * to hundredths and pass them to the codec, dropping them when none is set. A wire number is a
 * position in both the connection records and the user list, so the two must stay in step;
 * ResetWorld empties both and, under glibc, schedules freed memory to go back to the system.
 */
#include "world/kernel.h"

#include "common/cp1252.h"
#include "common/text.h"
#include "common/world_vocabulary.h"
#include "net/protocol.h"
#include "net/wire_fields.h"
#include "scene/network_picture.h"
#include "scene/user_local.h"
#include "scene/virtual_user.h"
#include "world/log.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_LOGGING_CATEGORY(lcWorld, "tivaro.world", QtInfoMsg)

namespace tivaro::world {

namespace {

// Wire coordinates are hundredths: 150, -25 and 0 become 1.5, -0.25 and 0.0.
scene::Vec3 hundredths(std::int32_t x, std::int32_t y, std::int32_t z) {
    return {x / 100.0, y / 100.0, z / 100.0};
}

constexpr scene::Vec3 Origin{0, 0, 0}, Facing{1, 0, 0};

scene::MediaDirs mediaDirs(const TKernel::Options& options) {
    scene::MediaDirs dirs = scene::MediaDirs::under(options.baseDir);
    if (!options.pictures.empty()) dirs.temp = options.pictures;
    if (!options.boardPictures.empty()) dirs.boards = options.boardPictures;
    if (!options.nameTags.empty()) dirs.nameTags = options.nameTags;
    return dirs;
}

} // namespace

// Members are initialised in declaration order, so dirs_ is ready before sounds_ reads its sound
// folder. The environment needs the engine, so it is built in the body, with this kernel passed
// twice as the host for reports and sends.
TKernel::TKernel(const Options& options, IClientUi& ui, TConnectionList& connections)
    : ui_(ui)
    , connections_(connections)
    , dirs_(mediaDirs(options))
    , engine_(std::make_unique<scene::Engine>(options.engine))
    , sounds_(dirs_.sound) {
    scene::EnvironmentHost host{
        this, this, options.dialogs, options.splash, options.renderPump, options.frameRate};
    environment_ = std::make_unique<scene::TEnvironment>(
        *engine_, dirs_, host, (dirs_.world / "World.wld").string(), (dirs_.world / "bitmaps").string());
}

TKernel::~TKernel() {
    // The explicit reset destroys the environment before every other member, while engine_ still
    // exists.
    environment_.reset(); // closes the engine
}

void TKernel::Bind(MessageEvents& e) {
    e.OnEnterUser = [this](Socket s, const EnterUserMsg& m) { HandleEnterUser(s, m); };
    e.OnEnterObj = [this](Socket s, const EnterObjMsg& m) { HandleEnterObj(s, m); };
    e.OnExitUser = [this](Socket s, const ExitUserMsg& m) { HandleExitUser(s, m); };
    e.OnExitObj = [this](Socket s, const ExitObjMsg& m) { HandleExitObj(s, m); };
    e.OnPos = [this](Socket s, const PosMsg& m) { HandlePos(s, m); };
    e.OnReloc = [this](Socket s, const RelocMsg& m) { HandleReloc(s, m); };
    e.OnMove = [this](Socket s, const MoveMsg& m) { HandleMove(s, m); };
    e.OnTurn = [this](Socket s, const TurnMsg& m) { HandleTurn(s, m); };
    e.OnAction = [this](Socket s, const ActionMsg& m) { HandleAction(s, m); };
    e.OnStatus = [this](Socket s, const StatusMsg& m) { HandleStatus(s, m); };
    e.OnAccept = [this](Socket s, const AcceptMsg& m) { HandleAccept(s, m); };
    e.OnMessage = [this](Socket s, const ChatMsg& m) { HandleMessage(s, m); };
    e.OnSound = [this](Socket s, const SoundMsg& m) { HandleSound(s, m); };
    e.OnUrl = [this](Socket s, const UrlMsg& m) { HandleUrl(s, m); };
}

// ---- input ------------------------------------------------------------------------------------------------

bool TKernel::KeyDown(int key) {
    switch (key) {
    case Key::PageUp:
    case Key::PageDown:
    case Key::End:
        CameraKey(key);
        return true;
    case Key::Left:
        // Left turns by +1 and Right by -1. Turn clears TurnKeyReleased_ and only KeyUp sets it
        // again, so the auto-repeats of a held arrow start nothing new.
        if (TurnKeyReleased_) Turn(1.0);
        return true;
    case Key::Up:
        // Up walks with -1 and Down with +1, guarded by MoveKeyReleased_ the same way.
        if (MoveKeyReleased_) Walk(-1);
        return true;
    case Key::Right:
        if (TurnKeyReleased_) Turn(-1.0);
        return true;
    case Key::Down:
        if (MoveKeyReleased_) Walk(1);
        return true;
    default:
        return false;
    }
}

void TKernel::KeyUp(int key) {
    if (key == Key::Left || key == Key::Right) {
        // Releasing either arrow of a pair stops that motion, even while the other arrow of the
        // pair is still held.
        Turn(0.0);
        TurnKeyReleased_ = true;
    } else if (key == Key::Up || key == Key::Down) {
        Walk(0);
        MoveKeyReleased_ = true;
    }
}

void TKernel::Walk(int sign) {
    MoveKeyReleased_ = false;
    environment_->WalkLocal(sign);
}

void TKernel::Turn(double sign) {
    TurnKeyReleased_ = false;
    environment_->TurnLocal(sign);
}

void TKernel::MouseDown(int button, int, int x, int y) {
    // A drag starts only when a left or right press selects something; otherwise MouseMove and
    // MouseUp ignore the mouse.
    if (button == LeftButton || button == RightButton) Dragging_ = environment_->SelectAt(x, y);
}

void TKernel::MouseMove(int shift, int x, int y) {
    if (Dragging_ && (shift & (LeftButton | RightButton))) environment_->DragSelected(shift, x, y);
}

void TKernel::MouseUp(int shift, int x, int y) {
    if (!Dragging_) return;
    // The final position is applied before the release, so the element ends where the button came
    // up.
    environment_->DragSelected(shift, x, y);
    environment_->ReleaseSelected();
    Dragging_ = false;
}

// ---- reports ----------------------------------------------------------------------------------------------

std::int32_t TKernel::ToWire(double value) {
    return static_cast<std::int32_t>(std::trunc(value * 100.0));
}

template <class Send> void TKernel::send(Send&& sendIt) {
    // Without a codec the report is dropped silently. Exceptions from the codec are logged and
    // swallowed, so a failed send never escapes into a key handler or the tick.
    if (!codec_) return;
    try {
        sendIt(*codec_);
    } catch (const std::exception& e) {
        logRefusal(lcWorld(), "send", QStringLiteral("report not sent: %1").arg(e.what()));
    }
}

void TKernel::ReportMove(int index, double step) {
    send([&](TProtocol& p) { p.SendMove(NoSocket, 'U', index, 0, ToWire(step)); });
}

void TKernel::ReportTurn(int index, double turn) {
    send([&](TProtocol& p) { p.SendTurn(NoSocket, 'U', index, 0, ToWire(turn)); });
}

void TKernel::ReportPos(int index, scene::Vec3 l, scene::Vec3 d) {
    send([&](TProtocol& p) {
        p.SendPos(NoSocket, 0, 'U', index, 0, ToWire(l.x), ToWire(l.y), ToWire(l.z), ToWire(d.x), ToWire(d.y),
                  ToWire(d.z));
    });
}

void TKernel::ReportReloc(char elemType, int index, scene::Vec3 l, scene::Vec3 d) {
    send([&](TProtocol& p) {
        p.SendReloc(NoSocket, elemType, index, 0, ToWire(l.x), ToWire(l.y), ToWire(l.z), ToWire(d.x),
                    ToWire(d.y), ToWire(d.z));
    });
}

void TKernel::SendGen(int destiny, int number, char elemType, const std::string& msg) {
    send([&](TProtocol& p) { p.SendGen(NoSocket, destiny, number, elemType, msg); });
}

void TKernel::SendMessage(int number, int destiny, const std::string& msg) {
    send([&](TProtocol& p) { p.SendMessage(NoSocket, number, destiny, msg); });
}

void TKernel::SendAction(int number, int code) {
    send([&](TProtocol& p) { p.SendAction(NoSocket, 'U', number, code); });
}

// ---- the world as a whole --------------------------------------------------------------------------------

void TKernel::ResetWorld() {
    // Users and objects both go, whatever arrived: a half-announced world is not left standing.
    if (connections_.Count() > 0 || environment_->Users().Count() > 0) environment_->ClearUsers();
    // Objects are always cleared, then the connection records, so no record outlives the avatar it
    // numbers.
    environment_->ClearObjects();
    connections_.Clear();
    ui_.EnableMessageBox(false);
    ui_.SetWorldFocus(false);
    ui_.WorldCleared();
    // Clearing this keeps a refusal line from one session from being reported for the next.
    beforeEntry_.clear();
    giveBackMemorySoon();
}

bool TKernel::ShowPicture(const std::string& objectName, const std::string& fileName) {
    // IndexOfName compares exactly, letter case and blanks included; no match gives -1, which the
    // check below refuses.
    const int object = environment_->Objects().IndexOfName(objectName);
    const std::string file = TrimmedText(fileName);
    // The file name comes from the network: only a plain name inside TempDir is looked at.
    if (object < 0 || !isPlainFileName(file)) {
        logRefusal(lcWorld(), "picture",
                   QStringLiteral("picture dropped: %1")
                       .arg(object >= 0
                                ? QStringLiteral("its file is not a plain name in the temporary folder")
                                : QStringLiteral("no object is named %1").arg(fromWire(objectName))));
        return false;
    }
    // Whatever a peer sent: read as a picture from the network, once however often it is sent.
    environment_->ShowPicture(object, resolveCaseInsensitive(dirs_.temp, file));
    return true;
}

// ---- world events -----------------------------------------------------------------------------------------

std::pair<std::string, std::string> TKernel::SplitLogin(const std::string& login) {
    // " bob:guest " gives {"bob", "guest"}, "bob" gives {"", "bob"}, and "a:b:c" gives {"a",
    // "b:c"}.
    const std::string t = TrimmedText(login);
    const std::size_t colon = t.find(':');
    if (colon == std::string::npos) return {std::string(), t};
    return {t.substr(0, colon), t.substr(colon + 1)};
}

bool TKernel::present(char elemType, std::int32_t number, const char* message) const {
    const bool user = elemType == 'U';
    // Users are counted by the smaller of the two lists, so a number valid in only one list is
    // refused: with 5 records and 4 avatars, user 4 is absent.
    const int count = user ? std::min(connections_.Count(), environment_->Users().Count())
                           : environment_->Objects().Count();
    if (number >= 0 && number < count) return true;
    logRefusal(lcWorld(), "number",
               QStringLiteral("%1 for %2 %3 dropped: %4 present")
                   .arg(QLatin1String(message), QLatin1String(user ? "user" : "object"))
                   .arg(number)
                   .arg(count));
    return false;
}

void TKernel::HandleEnterUser(Socket, const EnterUserMsg& m) {
    const auto [name, kind] = SplitLogin(m.Login);
    // All or nothing: the connection records and the avatars must keep the same numbering, or every
    // later message names the wrong user.
    struct TakeBackUnlessKept {
        TConnectionList& list;
        int index;
        bool kept = false;
        ~TakeBackUnlessKept() {
            if (!kept) list.Delete(index);
        }
    };
    connections_.Add(std::make_unique<recInfoList>(recInfoList{name}));
    // The index is taken after Add, so it is the new record's position.
    TakeBackUnlessKept record{connections_, connections_.Count() - 1};
    // Only the first entry with our nickname, byte for byte as we logged in, is us: a repeat (or a user
    // whose name differs from ours in letter case alone, already there before us) is shown as somebody
    // else, so that the lists keep the server's numbering. Whether a name people type is ours is the
    // core's question (IsMe), asked without regard to letter case.
    const bool local = TrimmedText(name) == TrimmedText(ui_.Nickname()) && !environment_->LocalUser();
    if (local)
        environment_->AddLocalUser(name, Origin, Facing, m.Avatar, m.Avatar);
    else
        environment_->AddRemoteUser(name, Origin, Facing, m.Avatar, m.Avatar, kind);
    // The record is kept only once the avatar exists; the UI calls below no longer undo it.
    record.kept = true;
    ui_.UserEntered(TrimmedText(name));
    // Our own entry sends the Connected notice. A remote entry is reported as presence only once
    // we are in, so users already present before us produce no presence notices.
    if (local)
        notice(Notice::Connected);
    else if (environment_->LocalUser())
        ui_.Presence(TrimmedText(name), true);
}

void TKernel::HandleEnterObj(Socket, const EnterObjMsg& m) {
    environment_->AddObject(SplitLogin(m.Name).first, m.Body, Origin, Facing);
}

void TKernel::HandleExitUser(Socket, const ExitUserMsg& m) {
    if (!present('U', m.UserNum, "ExitUser")) return;
    // The local user's own departure is not reported as a presence change.
    if (m.UserNum != environment_->LocalIndex())
        ui_.Presence(TrimmedText(connections_.Get(m.UserNum)->Name), false);
    ui_.UserLeft(m.UserNum); // by position, never by name: two names may differ only in letter case
    // Both deletions use the same position, so every later user shifts down by one in both lists
    // alike.
    connections_.Delete(m.UserNum);
    environment_->RemoveUser(m.UserNum);
    // The CrowdLeaving-th departure since the last trim, the 64th, schedules the next trim.
    if (++departedSinceTrim_ >= CrowdLeaving) giveBackMemorySoon();
}

void TKernel::notice(Notice kind) {
    // Without a notice channel, the notice goes straight to the UI.
    if (notice_)
        notice_(kind);
    else
        ui_.Avisar_conexao(kind, false);
}

void TKernel::giveBackMemorySoon() {
#ifdef __GLIBC__
    // A crowd that leaves (or a world that ends) leaves its memory with the allocator, which keeps it for
    // the process: it goes back to the system two seconds later.
    departedSinceTrim_ = 0;
    // trimPending_ folds every request made within the two seconds into a single trim. Tying the
    // timer to the environment means the callback is dropped if the environment is destroyed
    // first.
    if (trimPending_) return;
    trimPending_ = true;
    QTimer::singleShot(2000, environment_.get(), [this] {
        trimPending_ = false;
        malloc_trim(0);
    });
#endif
}

void TKernel::HandleExitObj(Socket, const ExitObjMsg& m) {
    if (!present('O', m.ObjNum, "ExitObj")) return;
    environment_->RemoveObject(m.ObjNum);
}

template <class Message, class... Args>
void TKernel::applyTo(const Message& m, const char* name, void (scene::TEnvironment::*onUser)(int, Args...),
                      void (scene::TEnvironment::*onObject)(int, Args...),
                      std::type_identity_t<Args>... args) {
    // The check comes first. 'U' picks the user operation, and any other type character picks the
    // object operation, just as present counts objects for it.
    if (!present(m.Elem_type, m.Number, name)) return;
    (environment_.get()->*(m.Elem_type == 'U' ? onUser : onObject))(m.Number, args...);
}

void TKernel::HandlePos(Socket, const PosMsg& m) {
    using E = scene::TEnvironment;
    // Both the position and the axis arrive as hundredths.
    applyTo(m, "Pos", &E::PlaceUser, &E::PlaceObject, hundredths(m.PosX, m.PosY, m.PosZ),
            hundredths(m.AxisX, m.AxisY, m.AxisZ));
}

void TKernel::HandleReloc(Socket, const RelocMsg& m) {
    using E = scene::TEnvironment;
    applyTo(m, "Reloc", &E::MoveUserTo, &E::MoveObjectTo, hundredths(m.PosX, m.PosY, m.PosZ),
            hundredths(m.AxisX, m.AxisY, m.AxisZ));
}

void TKernel::HandleMove(Socket, const MoveMsg& m) {
    using E = scene::TEnvironment;
    // Speed is in hundredths: 250 becomes a step of 2.5.
    applyTo(m, "Move", &E::SetUserStep, &E::SetObjectStep, m.Speed / 100.0);
}

void TKernel::HandleTurn(Socket, const TurnMsg& m) {
    using E = scene::TEnvironment;
    applyTo(m, "Turn", &E::SetUserTurn, &E::SetObjectTurn, m.Speed / 100.0);
}

void TKernel::HandleAction(Socket, const ActionMsg& m) {
    using E = scene::TEnvironment;
    applyTo(m, "Action", &E::UserAction, &E::ObjectAction, m.Action);
}

void TKernel::HandleStatus(Socket, const StatusMsg& m) {
    using E = scene::TEnvironment;
    applyTo(m, "Status", &E::SetUserState, &E::SetObjectState, m.Status);
}

void TKernel::HandleAccept(Socket, const AcceptMsg&) {
    // Accepting undoes what ResetWorld does: the message box and the world get the keyboard back.
    ui_.EnableMessageBox(true);
    ui_.SetWorldFocus(true);
    environment_->SetTickInterval(100);
    environment_->SetStepFactor(1.0);
}

bool TKernel::IsIgnored(const std::string& name) const {
    return HoldsName(Ignored_, name);
}

bool TKernel::IsIgnoredUser(std::int32_t number) const {
    // This does its own range check instead of calling present(). An out-of-range number, or the
    // administrator's -1, is simply not ignored, and nothing is logged.
    return !Ignored_.empty() && number >= 0 && number < connections_.Count() &&
           IsIgnored(connections_.Get(number)->Name);
}

void TKernel::HandleMessage(Socket, const ChatMsg& m) {
    // Number -1 is the administrator and skips the check. Destiny is one above the user number,
    // with 0 meaning everybody: Destiny 3 addresses user 2.
    if ((m.Number != -1 && !present('U', m.Number, "Chat")) ||
        (m.Destiny != 0 && !present('U', m.Destiny - 1, "Chat")))
        return;
    // An ignored sender's line is dropped before any sound plays or the UI sees it.
    if (IsIgnoredUser(m.Number)) return; // the user asked not to hear them
    std::string sender;
    if (m.Number == -1) {
        sender = Administrator;
        // Before the user's own entry an administrator's line may be a refusal: the entry says connected.
        if (environment_->LocalUser())
            notice(Notice::Connected);
        else
            beforeEntry_ = m.Msg;
    } else {
        sender = connections_.Get(m.Number)->Name;
    }
    const std::string addressee =
        m.Destiny == 0 ? std::string(Everybody) : connections_.Get(m.Destiny - 1)->Name;
    // The emotion is the sender avatar's last action; administrator lines are neutral.
    const int emotion = m.Number == -1 ? NeutralEmotion : environment_->GetUser(m.Number)->LastAction();
    sounds_.PlayWave("novamsg.wav");
    // A line is private exactly when it has a destination other than everybody.
    const ChatLine line{TrimmedText(sender), TrimmedText(addressee), m.Destiny != 0, emotion, m.Msg, false};
    ui_.Chat(line);
}

void TKernel::HandleSound(Socket, const SoundMsg& m) {
    if (m.Sound.empty()) return;
    // The first character selects the player: "Wbell.wav" plays the wave "bell.wav". Any other
    // first character is ignored.
    if (m.Sound[0] == 'W')
        sounds_.PlayWave(m.Sound.substr(1));
    else if (m.Sound[0] == 'M')
        sounds_.PlayMidi(m.Sound.substr(1));
}

void TKernel::HandleUrl(Socket, const UrlMsg& m) {
    // A link from an ignored user is dropped; the administrator's -1 is never ignored.
    if (IsIgnoredUser(m.Number)) return;
    ui_.PlayListHtml(m.Url);
}

} // namespace tivaro::world
