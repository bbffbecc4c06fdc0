/*
 * Joins the kernel, the connection module, the outdoor banners, the world directory, the reconnect
 * policy and the walker into one core, and turns what they report into model updates and signals
 * for the user interface. The nested Events class is the IClientUi that the kernel and module call
 * back into. It answers with the profile's identity in wire encoding and forwards notices,
 * presence, chat and links to the core. Heard and sent chat lines both pass through chat(), which
 * marks mentions, writes the chat page and store, chimes and feeds the conversations before
 * emitting said. The profile's preferences drive the volumes, the unfocused frame rate, how long
 * chat is kept, the mention words and the footstep timer.
 */
#include "world/client_core.h"

#include "common/cp1252.h"
#include "common/text.h"
#include "net/gen_forms.h"
#include "scene/environment.h"
#include "scene/user_local.h"
#include "world/chat_log.h"
#include "world/client_ui.h"
#include "world/connection_manager.h"
#include "world/kernel.h"
#include "world/log.h"
#include "world/outdoor_banners.h"
#include "world/reconnect_policy.h"
#include "world/world_directory.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace tivaro::world {

//! The kernel's and the connection manager's side of the core: the identity on the wire, and what they
//! report, passed on to the core's models and signals.
class ClientCore::Events : public IClientUi {
public:
    // Holds a reference to the core, so it must not be used after the core is gone.
    explicit Events(ClientCore& core)
        : core_(core) {}

    // The identity is read from the profile at every call, so a changed nickname or avatar is what
    // the next login sends.
    std::string Nickname() const override { return toWire(identity().nickname); }
    std::string Password() const override { return LoginPassword; }
    std::string Avatar() const override { return toWire(identity().avatar); }
    // The fields go in the order description, place, age, birth date, sex, country; only the text
    // fields are converted to the wire encoding.
    InfoBlock Identity() const override {
        const world::Identity& i = identity();
        return {toWire(i.description), toWire(i.place), toWire(i.age), toWire(i.birthDate), i.sex, i.country};
    }
    // Connection notices go through follow(), which also tells the reconnect policy before the
    // notice is emitted.
    void Avisar_conexao(Notice kind, bool expected) override { core_.follow(kind, expected); }
    void UserEntered(const std::string& name) override { core_.recipients_.Arrived(fromWire(name)); }
    void UserLeft(int number) override { core_.recipients_.Left(number); }
    // The positional cue is played first, then presence is emitted for everybody, and
    // contactPresence only when the name is one of the profile's contacts.
    void Presence(const std::string& name, bool arrived) override {
        core_.presenceCue(name, arrived);
        emit core_.presence(fromWire(name), arrived);
        if (core_.IsContact(fromWire(name))) emit core_.contactPresence(fromWire(name), arrived);
    }
    void WorldCleared() override { core_.recipients_.Clear(); }
    void EnableMessageBox(bool enabled) override { emit core_.messageBoxEnabled(enabled); }
    void SetWorldFocus(bool focused) override { emit core_.worldFocusWanted(focused); }
    // Lines told by the world are written to the chat page and kept in the store as Notice lines
    // with empty sender and recipient; told is emitted even when there is no chat log.
    void TTY(int emotion, const std::string& line) override {
        if (core_.chatLog_) {
            core_.chatLog_->Write(emotion, line);
            core_.chatLog_->Keep({{}, {}, fromWire(line), ChatStore::Kind::Notice});
        }
        emit core_.told(fromWire(line));
    }
    void Chat(const ChatLine& line) override { core_.chat(line); }
    // Items are read as pairs; an odd last item is dropped, e.g. 5 items give the pairs (0,1) and
    // (2,3), and k=4 fails because 5 < 5 is false.
    void PlayListHtml(const StringList& items) override {
        Links links;
        for (std::size_t k = 0; k + 1 < items.size(); k += 2)
            links.push_back({fromWire(items[k]), fromWire(items[k + 1])});
        emit core_.linksOffered(links);
    }
    void ShowMessageBox(const QString& caption, const QString& text) override {
        emit core_.messageBox(caption, text);
    }

private:
    // Goes through profile_ each time, so the core's profile must be set before the kernel asks
    // for anything.
    const world::Identity& identity() const { return core_.profile_->Identity(); }
    ClientCore& core_;
};

// A null profile makes the core build and own one from options.userSettings, while a given profile
// is only borrowed. The kernel is handed events_ and connections_, and the module the kernel and
// events_. worlds_, reconnection_ and walker_ have the core as their Qt parent and are deleted
// with it.
ClientCore::ClientCore(const Options& options, world::Profile* profile, QObject* parent)
    : QObject(parent)
    , ownProfile_(profile ? nullptr : std::make_unique<world::Profile>(options.userSettings))
    , profile_(profile ? profile : ownProfile_.get())
    , events_(std::make_unique<Events>(*this))
    , kernel_(std::make_unique<TKernel>(options, *events_, connections_))
    , module_(std::make_unique<TdModule>(*kernel_, *events_))
    , banners_(std::make_unique<TOutdoorBanners>(kernel_->Engine(), kernel_->Dirs().boards))
    , worlds_(new WorldDirectory(options.serverList, options.machineSettings, this))
    , reconnection_(new ReconnectPolicy(this))
    , walker_(new Walker(*kernel_, this))
    , screenRate_(options.frameRate) {
    // Without a chat page chatLog_ stays null, and every chat path checks it before writing.
    // bringBackConversations reads the store owned by the chat log, so it can run only after the
    // log exists.
    if (!options.chatPage.empty()) {
        chatLog_ = std::make_unique<world::ChatLog>(options.chatPage, kernel_->Dirs().gif);
        chatLog_->SetHistoryLimit(profile_->HistoryLimit());
        bringBackConversations();
        chatLog_->ImportPast();
    }
    // The kernel is given the whole ignored list up front, so it can filter lines from the first
    // connection on.
    kernel_->SetIgnored(profile_->Ignored());
    reconnection_->SetAutomatic(profile_->AutoReconnect());
    connect(reconnection_, &ReconnectPolicy::tryAgain, this, &ClientCore::Rejoin);
    connect(walker_, &Walker::ended, this, &ClientCore::walkEnded);
    // The bump preference is read when the walk ends, so a change made while walking still counts.
    connect(walker_, &Walker::ended, this, [this](Walker::End why) {
        if (why == Walker::End::Blocked && profile_->Prefs().cues.bump) kernel_->Sounds().PlayCue(BumpCue);
    });
    // Footsteps, when wanted, while the avatar walks (by the keys or by itself).
    steps_ = new QTimer(this);
    // The timer is not started here; applyPreferences, called at the end of the constructor,
    // starts it when footstep cues are wanted.
    steps_->setInterval(StepEvery);
    // A tick plays a cue only while a local user exists and is taking a step, so an idle or absent
    // avatar is silent.
    connect(steps_, &QTimer::timeout, this, [this] {
        const scene::TUserLocal* me = Environment().LocalUser();
        if (me && me->GetStep() != 0) kernel_->Sounds().PlayCue(StepCue);
    });
    // Recipients ask the core at each test, so contact marks follow the profile's current list.
    recipients_.SetContactTest([this](const QString& name) { return IsContact(name); });
    connect(profile_, &Profile::contactsChanged, &recipients_, &Recipients::ContactsChanged);
    connect(profile_, &Profile::preferencesChanged, this, &ClientCore::applyPreferences);
    connect(profile_, &Profile::identityChanged, this, &ClientCore::updateMentions);
    SetPictureHost(worlds_->FtpHost()); // the boards' and the objects' pictures come from there
    // Runs last because it needs steps_, the kernel's sounds and the chat log, all built above.
    applyPreferences(profile_->Prefs());
}

IClientUi& ClientCore::events() const {
    return *events_;
}

// Banners and module are reset before the kernel: the banners were built from the kernel's engine
// and the module holds the kernel.
ClientCore::~ClientCore() {
    banners_.reset();
    module_.reset();
    kernel_.reset();
}

void ClientCore::applyPreferences(const Preferences& p) {
    // Turning sound or music off sends volume 0 and leaves the chosen volumes untouched in the
    // preferences.
    kernel_->Sounds().SetVolumes(p.sounds ? p.soundVolume : 0, p.music ? p.musicVolume : 0);
    const int cap = p.unfocusedFrameRate;
    // A cap of 0 means the screen rate is used, and a screen rate of 0 means the cap is used;
    // otherwise the smaller one wins. E.g. a cap of 10 and a screen rate of 60 give 10, a cap of
    // 30 and a screen rate of 0 give 30.
    unfocusedRate_ = cap == 0 ? screenRate_ : screenRate_ == 0 ? cap : std::min(cap, screenRate_);
    // While focused the new rate waits until SetFocused(false) applies it.
    if (!focused_) Environment().SetFrameRate(unfocusedRate_);
    if (chatLog_) chatLog_->SetKeeping(p.keepDays);
    updateMentions();
    // The timer is started or stopped only when its state differs, so a running timer is not
    // restarted.
    if (p.cues.steps != steps_->isActive())
        p.cues.steps ? steps_->start() : steps_->stop(); // nothing ticks unwanted
}

// Rebuilt on identity and preference changes, so a new nickname or new highlight words count from
// the next line.
void ClientCore::updateMentions() {
    mentions_.Set(profile_->Identity().nickname, profile_->Prefs().highlightWords);
}

// ---- the worlds -------------------------------------------------------------------------------------------

QStringList ClientCore::WorldNames() const {
    QStringList names;
    for (const WorldEntry& w : worlds_->Worlds())
        names << fromWire(w.name);
    return names;
}

QString ClientCore::BannerUrl() const {
    return fromWire(worlds_->BannerUrl());
}

// The chat log opens its section under worldName_, so callers must set worldName_ before calling.
// Any std::exception thrown while connecting is logged and turned into false.
bool ClientCore::open(const std::string& host, int port) {
    if (chatLog_) chatLog_->Begin(worldName_);
    try {
        ConnectTo(host, port);
    } catch (const std::exception& e) {
        qCInfo(lcWorld) << "cannot connect to" << QString::fromStdString(host) << port << ":" << e.what();
        return false;
    }
    return true;
}

// Candidate addresses are tried in order. Only the first that connects stores typed as the last
// world; no candidates, or none connecting, gives false.
bool ClientCore::Enter(int listed, const QString& typed, const QString& world) {
    for (const HostPort& where : worlds_->Candidates(listed, toWire(typed)))
        if (EnterAt(where.host, where.port, world)) {
            profile_->SetLastWorld(typed);
            return true;
        }
    return false;
}

// Any automatic retry is stopped first. The choice is recorded only after a successful open, so a
// failed attempt leaves the policy's last choice as it was.
bool ClientCore::EnterAt(const std::string& host, int port, const QString& world) {
    reconnection_->Stop();
    worldName_ = world;
    if (!open(host, port)) return false;
    reconnection_->Chosen({host, port, world});
    worlds_->Refresh(); // read at the next start
    return true;
}

void ClientCore::SetAutomaticRejoin(bool automatic) {
    reconnection_->SetAutomatic(automatic);
}

// False when nothing was chosen before. The retry timer is stopped so that it cannot fire a second
// attempt while this one runs.
bool ClientCore::Rejoin() {
    if (!reconnection_->LastChoice()) return false;
    reconnection_->Timer()->stop();
    const ReconnectPolicy::Choice choice = *reconnection_->LastChoice();
    worldName_ = choice.world;
    if (!open(choice.host, choice.port)) return false;
    reconnection_->Chosen(choice);
    worlds_->Refresh();
    return true;
}

QString ClientCore::RejoinableWorld() const {
    const auto& last = reconnection_->LastChoice();
    return last ? last->world : QString();
}

bool ClientCore::Retrying() const {
    return reconnection_->Retrying();
}

// Only an unexpected end raises an alarm, and only when the policy alarms on loss. Noticed runs
// before Retrying and Delay are read, so the notice carries the delay that was just decided;
// retryIn is 0 when no retry follows.
void ClientCore::follow(Notice kind, bool expected) {
    ConnectionNotice notice{kind, expected};
    notice.alarm = kind == Notice::Ended && !expected && reconnection_->AlarmsOnLoss();
    reconnection_->Noticed(kind, expected);
    notice.retryIn = reconnection_->Retrying() ? reconnection_->Delay() : 0;
    emit noticed(notice);
}

// ---- the connection ---------------------------------------------------------------------------------------

void ClientCore::ConnectTo(const std::string& host, int port) {
    module_->ConnectTo(host, port);
    banners_->Start(); // the picture on disk now, then every 90 s
}

// Automatic tries and walking stop even when already disconnected; banners and the leaving message
// happen only while the transport is active.
void ClientCore::Disconnect() {
    reconnection_->Stop(); // the user's Disconnect ends the automatic tries too
    walker_->Stop();
    if (!Connected()) return;
    banners_->Stop();
    module_->UserLeaves();
}

bool ClientCore::Connected() const {
    return module_->Transport().Active();
}

// True only in the two states before the user is in the world.
bool ClientCore::Arriving() const {
    const TdModule::State state = module_->state();
    return state == TdModule::State::Connecting || state == TdModule::State::LoggingIn;
}

// Being in the world means the environment has a local user.
bool ClientCore::InWorld() const {
    return Environment().LocalUser() != nullptr;
}

QString ClientCore::RefusalReason() const {
    return fromWire(kernel_->AdministratorLineBeforeEntry());
}

int ClientCore::LocalIndex() const {
    return Environment().LocalIndex();
}

// The module's pictures and the banner FTP account use the same host.
void ClientCore::SetPictureHost(const std::string& host) {
    module_->SetPictureHost(host);
    banners_->SetFtpAccount(FtpAccount{host});
}

// ---- the chat ---------------------------------------------------------------------------------------------

void ClientCore::chat(const ChatLine& heard) {
    // Copied so that the mention mark can be set on the line kept and passed on.
    ChatLine line = heard;
    Said shown{fromWire(line.sender), fromWire(line.addressee), fromWire(line.text), line.privately, line.own,
               line.emotion};
    // Own lines and lines whose sender has the user's name are never mentions. Otherwise the
    // matcher decides from the text, and both copies get the same mark, so page, store,
    // conversations and signal agree.
    shown.mention = line.mention = !line.own && !IsMe(shown.sender) && mentions_.Matches(shown.text);
    if (chatLog_) {
        chatLog_->Write(line.emotion, line.Formatted(), line.mention);
        // Stored as Private when heard privately, otherwise Public.
        chatLog_->Keep({shown.sender, shown.addressee, shown.text,
                        line.privately ? ChatStore::Kind::Private : ChatStore::Kind::Public, line.own,
                        line.mention});
    }
    if (line.mention) {
        // Its own chime, with the sounds' volume; a flood of mentions chimes once a moment, not a thousand
        // times.
        const auto now = std::chrono::steady_clock::now();
        // lastMentionCue_ moves only when a chime plays, so a steady flood chimes once per
        // MentionCueGap instead of being silenced for good.
        if (now - lastMentionCue_ >= MentionCueGap) {
            lastMentionCue_ = now;
            kernel_->Sounds().PlayCue(MentionCue);
        }
    }
    // An empty person means no conversation took the line, so conversationChanged is not emitted.
    const QString person = conversations_.Add(line);
    emit said(shown);
    if (!person.isEmpty()) emit conversationChanged(person);
}

void ClientCore::bringBackConversations() {
    ChatStore& store = chatLog_->Store();
    const std::map<QString, qint64> read = store.ReadUpTo();
    for (const ChatStore::Line& l :
         store.PrivateTails(LinesKeptAcrossARestart, static_cast<int>(Conversations::KeptConversations))) {
        // Restored lines are private and carry the neutral emotion, since the store keeps none.
        const ChatLine line{
            toWire(l.sender), toWire(l.recipient), true, NeutralEmotion, toWire(l.text), l.own, l.mention};
        const QString person =
            conversations_.Add(line, Conversations::Clock::time_point(std::chrono::milliseconds(l.time)));
        if (l.own) continue;
        const auto until = read.find(person.trimmed().toLower());
        if (until != read.end() && l.id <= until->second) conversations_.MarkRead(person);
    }
}

// Both the conversations in memory and the chat log with its store are erased.
void ClientCore::EraseChatHistory() {
    conversations_.Clear();
    if (chatLog_) chatLog_->EraseAll();
}

std::vector<ChatStore::Line> ClientCore::ConversationLines(const QString& person) const {
    if (chatLog_) {
        // Flushed first so lines still waiting in the batch are part of the answer.
        chatLog_->Store().Flush();
        if (std::vector<ChatStore::Line> kept = chatLog_->Store().Conversation(person); !kept.empty())
            return kept;
    }
    // Used when there is no store or it holds nothing for person: lines are rebuilt from memory,
    // with person as recipient of own lines and the user's nickname as recipient of received ones.
    std::vector<ChatStore::Line> shown;
    if (const Conversations::Conversation* c = conversations_.Find(person))
        for (const Conversations::Entry& e : c->entries) {
            ChatStore::Line line{
                std::chrono::duration_cast<std::chrono::milliseconds>(e.when.time_since_epoch()).count(),
                worldName_,
                e.sender,
                e.own ? c->person : profile_->Identity().nickname,
                e.text,
                ChatStore::Kind::Private,
                e.own};
            line.mention = e.mention;
            shown.push_back(std::move(line));
        }
    return shown;
}

// Marked both in memory and in the store, which keeps it at once.
void ClientCore::MarkConversationRead(const QString& person) {
    conversations_.MarkRead(person);
    if (chatLog_) chatLog_->Store().MarkRead(person);
}

// ---- the user's commands ----------------------------------------------------------------------------------

bool ClientCore::IsMe(const QString& name) const {
    return SameName(name, profile_->Identity().nickname);
}

// A line to oneself is dropped without an echo, and control bytes are removed. Everybody gives
// destiny 0, a public line; anyone else gives their connection index plus one, e.g. index 3 gives
// destiny 4. A recipient no longer connected is logged and refused. A sent line is echoed through
// chat() as the user's own line, private when destiny is not 0.
bool ClientCore::SendText(const QString& recipient, const QString& typed) {
    if (IsMe(recipient)) return false; // to oneself: nothing, not even the echo
    const std::string text = WithoutControlBytes(toWire(typed));
    const std::string to(TrimText(toWire(recipient)));
    int destiny = 0;
    if (to != Everybody) {
        const auto index = FindConnection(connections_, to);
        if (!index) {
            logRefusal(lcWorld(), "send", QStringLiteral("chat not sent: its recipient is no longer here"));
            return false;
        }
        destiny = *index + 1;
    }
    kernel_->SendMessage(LocalIndex(), destiny, text);
    chat({TrimmedText(events_->Nickname()), to, destiny != 0, emotion(), text, true});
    return true;
}

// Empty names and Everybody are refused. When sending to someone else fails, the text is kept in
// their conversation as undelivered so the user still sees it.
bool ClientCore::SendPrivately(const QString& person, const QString& typed) {
    const std::string to(TrimText(toWire(person)));
    if (to.empty() || to == Everybody) return false;
    if (SendText(person, typed)) return true;
    if (!IsMe(person)) {
        conversations_.AddUndelivered(to, ChatLine{TrimmedText(events_->Nickname()), to, true, emotion(),
                                                   WithoutControlBytes(toWire(typed)), true});
        emit conversationChanged(fromWire(to));
    }
    return false;
}

// The local user's last action, or the neutral emotion outside a world.
int ClientCore::emotion() const {
    return InWorld() ? Environment().LocalUser()->LastAction() : NeutralEmotion;
}

// Ignored outside a world. The action is shown locally before it is sent, and the four shape
// changes switch to the far third-person view.
void ClientCore::DoAction(ActionCode code) {
    if (!InWorld()) return;
    Environment().UserAction(LocalIndex(), static_cast<int>(code));
    kernel_->SendAction(LocalIndex(), static_cast<int>(code));
    using A = ActionCode;
    if (code == A::Thinner || code == A::Fatter || code == A::Grow || code == A::Shrink)
        SetView(View::ThirdPersonFar); // the whole avatar in view
}

// Everybody, or a name nobody here has, gives index -1 and a logged refusal.
bool ClientCore::RequestIdentity(const QString& name) {
    const int index = TrimText(toWire(name)) == Everybody ? -1 : Environment().IndexOfUser(toWire(name));
    if (index < 0) {
        logRefusal(lcWorld(), "send", QStringLiteral("identity request not sent: nobody here has that name"));
        return false;
    }
    module_->RequestIdentity(index);
    return true;
}

// Without a local user nothing changes.
void ClientCore::SetView(View view) {
    scene::TUserLocal* local = Environment().LocalUser();
    if (!local) return;
    switch (view) {
    case View::FirstPerson:
        local->ViewFirstPerson();
        break;
    case View::ThirdPersonNear:
        local->ViewThirdPersonNear();
        break;
    case View::ThirdPersonFar:
        local->ViewThirdPersonFar();
        break;
    }
}

// ---- input to the world -----------------------------------------------------------------------------------

bool ClientCore::KeyDown(int key) {
    // Arrow keys stop an automatic walk so the user takes over; the key still goes to the kernel,
    // whose answer is returned.
    if (key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right) walker_->Stop();
    return kernel_->KeyDown(key);
}

void ClientCore::KeyUp(int key) {
    kernel_->KeyUp(key);
}

// ---- the world around ---------------------------------------------------------------------------------

std::vector<NearbyThing> ClientCore::Nearby() const {
    return Nearby::Around(Environment());
}

// Turns on the ground plane only (z 0). A thing at the user's own x and y leaves the direction
// alone, so a zero vector is never normalized.
void ClientCore::TurnToward(const NearbyThing& thing) {
    scene::TUserLocal* me = Environment().LocalUser();
    if (!me) return;
    walker_->Stop();
    const scene::Vec3 here = me->GetLocation();
    const scene::Vec3 way{thing.where.x - here.x, thing.where.y - here.y, 0};
    if (scene::length(way) > 1e-6) me->SetPlacement(here, scene::normalized(way));
}

void ClientCore::WalkTo(const NearbyThing& thing) {
    walker_->Start(thing);
}

const scene::TVirtualElement* ClientCore::ObjectNamed(const std::string& name) const {
    return Environment().FindObject(name);
}

// Nothing plays without a local user, when the other is not found, or when presence cues are off.
void ClientCore::presenceCue(const std::string& name, bool arrived) {
    const scene::TEnvironment& env = Environment();
    const scene::TUserLocal* me = env.LocalUser();
    const int index = env.IndexOfUser(name);
    const scene::TVirtualUser* them = index >= 0 ? env.Users().Get(index) : nullptr;
    if (!me || !them || !profile_->Prefs().cues.presence) return;
    // Heard from where they stand (the mixer's angle turns clockwise from ahead), and silence past
    // CueFarthest metres.
    const scene::Vec3 here = me->GetLocation(), there = them->GetLocation();
    // DegreesLeft is negated because the mixer's angle turns clockwise from ahead.
    const int angle = static_cast<int>(std::lround(-Nearby::DegreesLeft(me->GetDirection(), here, there)));
    const double metres = Nearby::Metres(here, there);
    if (metres > CueFarthest) return;
    // Distance is scaled to 0 to 255, truncated; e.g. half of CueFarthest gives 127 (127.5 cut),
    // and exactly CueFarthest gives 255.
    const auto distance = static_cast<int>(metres / CueFarthest * 255);
    kernel_->Sounds().PlayCue(arrived ? ArrivalCue : DepartureCue, angle, distance);
}

// 0 outside a world.
int ClientCore::Heading() const {
    const scene::TUserLocal* me = Environment().LocalUser();
    return me ? Nearby::Heading(me->GetDirection()) : 0;
}

bool ClientCore::WalkingTo() const {
    return walker_->Walking();
}

void ClientCore::MouseDown(int button, int held, int x, int y) {
    kernel_->MouseDown(button, held, x, y);
}

void ClientCore::MouseMove(int held, int x, int y) {
    kernel_->MouseMove(held, x, y);
}

void ClientCore::MouseUp(int held, int x, int y) {
    kernel_->MouseUp(held, x, y);
}

const scene::TVirtualElement* ClientCore::ElementAt(int x, int y) const {
    return Environment().ElementAt(x, y);
}

void ClientCore::Resize(int width, int height) {
    kernel_->Engine().resize(width, height);
}

// ---- drawing ----------------------------------------------------------------------------------------------

void ClientCore::SetShown(bool shown) {
    Environment().SetShown(shown);
}

// The flag is kept so that applyPreferences knows whether to apply the unfocused rate at once.
void ClientCore::SetFocused(bool focused) {
    focused_ = focused;
    Environment().SetFrameRate(focused ? screenRate_ : unfocusedRate_);
}

void ClientCore::RedrawWorld() {
    Environment().RequestFrame();
}

void ClientCore::ShowKeyboardFocus(bool focused, std::uint32_t colour) {
    Environment().engine().set_focus_frame(focused, colour);
}

// A failure to create the folder is ignored; the engine's save decides the result.
bool ClientCore::SaveWorldPicture(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return kernel_->Engine().save_screenshot(file.string());
}

// ---- the ignored users and the contacts
// ---------------------------------------------------------------------

bool ClientCore::SetIgnored(const QString& name, bool ignored) {
    // Names are trimmed, and empty names and Everybody are refused. The kernel gets the whole list
    // again after each change.
    const std::string wire = TrimmedText(toWire(name));
    if (wire.empty() || wire == Everybody) return false;
    const bool kept = profile_->SetIgnored(wire, ignored);
    kernel_->SetIgnored(profile_->Ignored());
    return kept;
}

bool ClientCore::IsIgnored(const QString& name) const {
    return kernel_->IsIgnored(toWire(name));
}

// Same refusals as SetIgnored; the profile's answer is returned.
bool ClientCore::SetContact(const QString& name, bool contact) {
    const std::string wire = TrimmedText(toWire(name));
    if (wire.empty() || wire == Everybody) return false;
    return profile_->SetContact(wire, contact);
}

bool ClientCore::IsContact(const QString& name) const {
    return HoldsName(profile_->Contacts(), toWire(name));
}

// One entry per contact. here is true, with the name as the connection spells it, when some
// connection other than the user matches; the search stops at the first match.
std::vector<ClientCore::ContactNow> ClientCore::ContactsNow() const {
    std::vector<ContactNow> now;
    for (const std::string& contact : profile_->Contacts()) {
        ContactNow c{fromWire(contact), false};
        for (int i = 0; i < connections_.Count() && !c.here; ++i) {
            const QString name = fromWire(TrimmedText(connections_.Get(i)->Name));
            if (!IsMe(name) && SameName(c.name, name)) c = {name, true};
        }
        now.push_back(std::move(c));
    }
    return now;
}

// ---- what the client holds --------------------------------------------------------------------------------

const scene::MediaDirs& ClientCore::Dirs() const {
    return kernel_->Dirs();
}

scene::TEnvironment& ClientCore::Environment() const {
    return kernel_->Environment();
}

// Removes each entry in the name-tag folder. An iterator error ends the loop, and a failed removal
// is skipped.
void ClientCore::Close() {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(Dirs().nameTags, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

} // namespace tivaro::world
