#pragma once
// The client as one object, and the one door to it. It owns the session: the user's settings (through
// the Profile), the world list, choosing a world, connecting and reconnecting, the chat log, the
// recipients and the private conversations; and below them the kernel (with the scene), the connection
// manager and the boards, put together in the one right order. Everything a client can do is a method;
// everything it has to show is a signal or a model, in texts for people. The desktop window, the headless
// client, the tests and the benchmarks all stand on it.

#include "common/world_vocabulary.h"
#include "world/chat_line.h"
#include "world/chat_store.h"
#include "world/client_options.h"
#include "world/connection_list.h"
#include "world/conversations.h"
#include "world/link.h"
#include "world/mention_rule.h"
#include "world/nearby.h"
#include "world/notice.h"
#include "world/profile.h"
#include "world/recipients.h"
#include "world/walker.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace tivaro::scene {
class TEnvironment;
class TVirtualElement;
struct MediaDirs;
} // namespace tivaro::scene

namespace tivaro::world {

class ChatLog;
class IClientUi;
class ReconnectPolicy;
class TKernel;
class TdModule;
class TOutdoorBanners;
class WorldDirectory;
struct CoreInternals;

class ClientCore : public QObject {
    Q_OBJECT
public:
    using Options = ClientOptions;
    //! Builds the kernel (which loads the world), then the connection manager over it, then the boards.
    //! profile: the user's settings, which outlive the core; none: the core keeps its own, read from
    //! options.userSettings.
    explicit ClientCore(const Options& options, world::Profile* profile = nullptr, QObject* parent = nullptr);
    //! The connection manager stops before the kernel and the scene go: nothing may reach a half-destroyed
    //! scene.
    ~ClientCore() override;
    ClientCore(const ClientCore&) = delete;
    ClientCore& operator=(const ClientCore&) = delete;

    world::Profile& Profile() const { return *profile_; }

    // ---- the worlds --------------------------------------------------------------------------------------
    //! The worlds of the list ("servers.dat"), by name, in its order.
    QStringList WorldNames() const;
    //! The banner page of the machine's settings (whether it may be opened is the banner's business).
    QString BannerUrl() const;
    //! Enters a world: the list's world at listed (when its port is a port), else typed as a host on the
    //! default port; world is what it is called. An open connection is closed quietly first; the chat
    //! begins a new page. False when no connection could even start.
    bool Enter(int listed, const QString& typed, const QString& world);
    //! Enters the world at that address (dotted IPv4 host), as Enter does.
    bool EnterAt(const std::string& host, int port, const QString& world);
    //! Whether a lost connection is tried again by itself, after 2, 4, 8 ... 60 seconds ("reconectar=1"
    //! in user.ini, read at start).
    void SetAutomaticRejoin(bool automatic);
    //! Connects again to the last world entered (the user's F5, and the automatic tries after a loss).
    bool Rejoin();
    //! The last world entered, to rejoin; empty when none.
    QString RejoinableWorld() const;
    //! The world entered last, as it was called.
    const QString& WorldName() const { return worldName_; }
    //! Whether automatic tries are under way after a loss.
    bool Retrying() const;

    // ---- the connection ----------------------------------------------------------------------------------
    //! Closes an open connection without an alarm, then connects (dotted IPv4 host). EProtocolError when
    //! the connection cannot even start.
    void ConnectTo(const std::string& host, int port);
    //! The user's Disconnect: the boards stop, the user leaves, no automatic try follows.
    void Disconnect();
    //! Whether a connection is open (logging in or in the world).
    bool Connected() const;
    //! Whether a connection is opening or logging in: not yet in the world, not yet failed.
    bool Arriving() const;
    //! Whether the local user's avatar is in the world.
    bool InWorld() const;
    //! Why the world refused the login, as its administrator said it; read when Notice::Refused comes.
    QString RefusalReason() const;
    int LocalIndex() const;
    //! Where the boards' picture and the pictures on objects come from (the world list's FTP host at
    //! start). Empty: none is fetched.
    void SetPictureHost(const std::string& host);

    // ---- the user's commands -----------------------------------------------------------------------------
    //! Whether name is the user's own (trimmed, letter case aside).
    bool IsMe(const QString& name) const;
    //! The Send command: text to recipient ("TODOS" is everybody), echoed into the chat as the user's own
    //! line. Sends nothing, and echoes nothing, to oneself or to a recipient no longer present (never to
    //! somebody else in their place). Control characters are left out of the line. Returns whether the
    //! message went out.
    bool SendText(const QString& recipient, const QString& text);
    //! An action command: applied to the local avatar at once and sent; the appearance changes (thinner,
    //! fatter, grow, shrink) then switch to the far view. Nothing when not in the world.
    void DoAction(ActionCode code);
    //! The Send command to one person, from their conversation: the line goes privately, and into the
    //! conversation. When the person is no longer in the world nothing is sent and the conversation keeps
    //! the line as not delivered; false then.
    bool SendPrivately(const QString& person, const QString& text);
    //! The identity request to that user. "TODOS", oneself's absence or a name not present send nothing
    //! (never everybody); returns whether it was sent.
    bool RequestIdentity(const QString& name);
    enum class View { FirstPerson, ThirdPersonNear, ThirdPersonFar };
    //! Changes the local camera only; nothing is sent.
    void SetView(View view);

    // ---- the world around, as words -------------------------------------------------------------------
    //! The people and the named objects, nearest first (none outside a world).
    std::vector<NearbyThing> Nearby() const;
    //! Turns the avatar to face thing (the world is told where it faces).
    void TurnToward(const NearbyThing& thing);
    //! Walks the avatar to thing, as if the keys were held; walkEnded says how it ended. An arrow key,
    //! another walk or leaving the world ends it.
    void WalkTo(const NearbyThing& thing);
    bool WalkingTo() const;
    //! Which of the eight directions the avatar faces (Nearby::Heading; 0, north, outside a world).
    int Heading() const;

    // ---- input to the world (keys as the world's codes, positions in the world's picture) -----------------
    //! Whether the world used the key: the arrows walk and turn (ending a walk under way), PageUp,
    //! PageDown and End move the camera. Any other key is the caller's (a desktop types it into the
    //! message box).
    bool KeyDown(int key);
    void KeyUp(int key);
    //! button and held as the world's mouse codes; a press on an element picks it up for dragging.
    void MouseDown(int button, int held, int x, int y);
    void MouseMove(int held, int x, int y);
    void MouseUp(int held, int x, int y);
    //! The element under that point of the world's picture, if any.
    const scene::TVirtualElement* ElementAt(int x, int y) const;
    //! The object of that name (as the world names it), if any.
    const scene::TVirtualElement* ObjectNamed(const std::string& name) const;
    //! The world's picture is now that size.
    void Resize(int width, int height);

    // ---- drawing -----------------------------------------------------------------------------------------
    // A frame is drawn only when the picture may have changed, and never while nobody can see it.
    //! Whether anybody can see the world (minimised, hidden or covered: no); the world goes on either way.
    void SetShown(bool shown);
    //! Whether the window is the active one: focused, frames keep to the screen's rate; not, to the
    //! user's cap (Preferences::unfocusedFrameRate).
    void SetFocused(bool focused);
    //! The picture must be drawn again though nothing in it changed (the window was uncovered).
    void RedrawWorld();
    //! The world shows that it has the keyboard with a frame around it, in colour (0xAARRGGBB).
    void ShowKeyboardFocus(bool focused, std::uint32_t colour);
    //! Saves the world as it is seen now (PNG, JPEG or BMP by the name's extension), making its folder;
    //! false when there is nothing drawn (no display) or the file cannot be written.
    bool SaveWorldPicture(const std::filesystem::path& file);

    // ---- the ignored users and the contacts
    // -----------------------------------------------------------------
    //! Their chat lines, links and identity requests are dropped; their avatars are still seen. Names
    //! compared trimmed and without regard to letter case; "TODOS" is never ignored. Kept in the user's
    //! settings; false when it holds for this run only.
    bool SetIgnored(const QString& name, bool ignored);
    bool IsIgnored(const QString& name) const;
    //! People whose arrivals and departures are announced (contactPresence). Names as for ignoring; false
    //! when it holds for this run only.
    bool SetContact(const QString& name, bool contact);
    bool IsContact(const QString& name) const;
    struct ContactNow {
        QString name; //!< as the avatar is named when here, else as kept
        bool here = false;
        bool operator==(const ContactNow&) const = default;
    };
    //! Each contact, in the order kept, and whether they are in the world now.
    std::vector<ContactNow> ContactsNow() const;

    // ---- what a view shows -------------------------------------------------------------------------------
    //! Who a message can go to; the "Para" box views it and chooses in it.
    world::Recipients& Recipients() { return recipients_; }
    //! Every private line, sent or received, in a conversation per person (pointers into it hold until the
    //! next line).
    const world::Conversations& Conversations() const { return conversations_; }
    //! The user has seen the conversation (kept: it is not unread at the next start).
    void MarkConversationRead(const QString& person);
    //! The whole conversation with person, oldest first: as the store kept it, or, when it keeps nothing,
    //! as it is shown.
    std::vector<ChatStore::Line> ConversationLines(const QString& person) const;
    //! "Apagar todo o histórico": the kept chat (the store, the past pages and their times) and the
    //! private conversations go; the page under way begins anew.
    void EraseChatHistory();
    //! The lines of each conversation brought back from the store at start.
    static constexpr int LinesKeptAcrossARestart = 200;
    //! The sound a mention plays ("Sinais" in the sound folder), at most once in MentionCueGap.
    static constexpr const char* MentionCue = "mencao.wav";
    static constexpr std::chrono::milliseconds MentionCueGap{1500};
    //! The sounds of a person arriving and leaving, heard from where they stand, up to CueFarthest metres.
    static constexpr const char* ArrivalCue = "chegada.wav";
    static constexpr const char* DepartureCue = "saida.wav";
    static constexpr double CueFarthest = 40;
    //! A walk blocked; a step, every StepEvery while walking (when the user wants footsteps).
    static constexpr const char* BumpCue = "bloqueio.wav";
    static constexpr const char* StepCue = "passo.wav";
    static constexpr std::chrono::milliseconds StepEvery{450};
    //! The chat as it is kept (none for a client made without a chat page).
    world::ChatLog* ChatLog() const { return chatLog_.get(); }

    // ---- what the client holds ---------------------------------------------------------------------------
    const scene::MediaDirs& Dirs() const;
    //! The scene: the users and objects as they are drawn.
    scene::TEnvironment& Environment() const;
    TConnectionList& ConnectionList() { return connections_; }
    //! The two boards and their picture.
    TOutdoorBanners& OutdoorBanners() const { return *banners_; }
    //! The user closes the client: the name tags drawn for this run are deleted.
    void Close();

signals:
    //! The connection's state changed (the automatic tries already decided).
    void noticed(const tivaro::world::ConnectionNotice& notice);
    //! A chat line, received or the user's own echo (the chat log has it already).
    void said(const tivaro::world::Said& line);
    //! A notice of the client's own, in the chat.
    void told(const QString& line);
    //! A private line changed the conversation with person.
    void conversationChanged(const QString& person);
    //! One of the user's contacts arrived in the world (or left it) while the user was there.
    void contactPresence(const QString& name, bool arrived);
    //! The world offers links.
    void linksOffered(const tivaro::world::Links& links);
    //! Something the user is to read in a box (an identity asked for, a failed move).
    void messageBox(const QString& caption, const QString& text);
    //! The message box may be written in (the user is in the world), or not.
    void messageBoxEnabled(bool enabled);
    //! The world is to have the keyboard (the user entered), or to give it up.
    void worldFocusWanted(bool focused);
    //! Somebody arrived in the world, or left it (not those present when the user arrived).
    void presence(const QString& name, bool arrived);
    //! A walk to somebody or something ended (WalkTo).
    void walkEnded(tivaro::world::Walker::End why, const QString& target);

private:
    friend struct CoreInternals; // the tests and benchmarks that feed the kernel messages by hand
    class Events;                // what the kernel and the connection manager tell the core
    IClientUi& events() const;
    //! The local avatar's last action: the picture of the user's own lines.
    int emotion() const;
    void applyPreferences(const Preferences& preferences);
    //! What marks a line as a mention: the nickname and the words chosen, as they are now.
    void updateMentions();
    //! The arrival's or the departure's sound, placed where that person stands.
    void presenceCue(const std::string& name, bool arrived);
    void follow(Notice kind, bool expected);
    void chat(const ChatLine& line);
    //! Starts a connection for Enter or Rejoin; false when it cannot even start.
    bool open(const std::string& host, int port);
    //! The private conversations as the store kept them, with what was unread.
    void bringBackConversations();

    TConnectionList connections_;
    std::unique_ptr<world::Profile> ownProfile_;
    world::Profile* profile_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<TKernel> kernel_;
    std::unique_ptr<TdModule> module_;
    std::unique_ptr<TOutdoorBanners> banners_;
    WorldDirectory* worlds_;
    std::unique_ptr<world::ChatLog> chatLog_;
    ReconnectPolicy* reconnection_;
    Walker* walker_;
    QTimer* steps_;
    world::Recipients recipients_;
    world::Conversations conversations_;
    MentionRule mentions_;
    std::chrono::steady_clock::time_point lastMentionCue_; // a flood of mentions chimes once a moment
    QString worldName_;
    int screenRate_ = 0;    // frames a second, focused (0: no cap)
    int unfocusedRate_ = 0; // frames a second, not focused (0: no cap)
    bool focused_ = true;
};

} // namespace tivaro::world
