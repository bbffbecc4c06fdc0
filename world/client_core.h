#pragma once
// The client as one object, and the one door to it: the connection records, the kernel (with the scene),
// the connection manager and the boards, put together in the one right order, and everything a client can
// do as its methods. The desktop window, the headless client, the tests and the benchmarks all stand on it.

#include "common/input_codes.h"
#include "common/world_vocabulary.h"
#include "world/client_options.h"
#include "world/client_ui.h"
#include "world/connection_list.h"
#include "world/conversations.h"
#include "world/user_settings.h"

#include <memory>
#include <string>
#include <vector>

namespace tivaro::scene {
class TEnvironment;
class TVirtualElement;
struct MediaDirs;
} // namespace tivaro::scene

namespace tivaro::world {

class TKernel;
class TdModule;
class TOutdoorBanners;
struct CoreInternals;

class ClientCore {
public:
    using Options = ClientOptions;
    //! Builds the kernel (which loads the world), then the connection manager over it, then the boards.
    ClientCore(const Options& options, IClientUi& ui);
    //! The connection manager stops before the kernel and the scene go: nothing may reach a half-destroyed
    //! scene.
    ~ClientCore();
    ClientCore(const ClientCore&) = delete;
    ClientCore& operator=(const ClientCore&) = delete;

    // ---- the connection ----------------------------------------------------------------------------------
    //! Closes an open connection without an alarm, then connects (dotted IPv4 host). EProtocolError when
    //! the connection cannot even start.
    void ConnectTo(const std::string& host, int port);
    //! The Disconnect command: the boards stop and the user leaves; nothing happens when not connected.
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
    //! The world list's FTP host: the boards' picture and the pictures on objects come from it. Empty:
    //! none is fetched.
    void SetPictureHost(const std::string& host);

    // ---- the user's commands -----------------------------------------------------------------------------
    //! The Send command: text to recipient ("TODOS" is everybody), echoed into the chat as the user's own
    //! line. Sends nothing, and echoes nothing, to oneself or to a recipient no longer present (never to
    //! somebody else in their place). Control bytes are left out of the line. Returns whether the message
    //! went out.
    bool SendText(const std::string& recipient, const std::string& text);
    //! An action command: applied to the local avatar at once and sent; the appearance changes (thinner,
    //! fatter, grow, shrink) then switch to the far view. Nothing when not in the world.
    void DoAction(ActionCode code);
    //! The Send command to one person, from their conversation: the line goes privately, and into the
    //! conversation. When the person is no longer in the world nothing is sent and the conversation keeps
    //! the line as not delivered; false then.
    bool SendPrivately(const std::string& person, const std::string& text);
    //! The identity request: Gen "IR" to that user. "TODOS", oneself's absence or a name not present send
    //! nothing (never everybody); returns whether it was sent.
    bool RequestIdentity(const std::string& name);
    enum class View { FirstPerson, ThirdPersonNear, ThirdPersonFar };
    //! Changes the local camera only; nothing is sent.
    void SetView(View view);

    // ---- input to the world (keys as the world's codes, positions in the world's picture) -----------------
    //! Whether the world used the key: the arrows walk and turn, PageUp, PageDown and End move the camera.
    //! Any other key is the caller's (a desktop types it into the message box).
    bool KeyDown(int key);
    void KeyUp(int key);
    //! button and held as the world's mouse codes; a press on an element picks it up for dragging.
    void MouseDown(int button, int held, int x, int y);
    void MouseMove(int held, int x, int y);
    void MouseUp(int held, int x, int y);
    //! The element under that point of the world's picture, if any.
    const scene::TVirtualElement* ElementAt(int x, int y) const;
    //! The world's picture is now that size.
    void Resize(int width, int height);

    // ---- drawing -----------------------------------------------------------------------------------------
    // A frame is drawn only when the picture may have changed, and never while nobody can see it.
    //! Whether anybody can see the world (minimised, hidden or covered: no); the world goes on either way.
    void SetShown(bool shown);
    //! Whether the window is the active one: focused, frames keep to the screen's rate; not, to the
    //! user's cap ("quadros_sem_foco" in user.ini, 20 a second unless set; 0: no cap).
    void SetFocused(bool focused);
    //! The user's preferences that are the client's: the sounds' and the music's loudness (off: silent)
    //! and the unfocused frame cap. Read from the user's settings when the client is made.
    void ApplyPreferences(const UserSettings::Preferences& preferences);
    //! The picture must be drawn again though nothing in it changed (the window was uncovered).
    void RedrawWorld();
    //! The world shows that it has the keyboard with a frame around it, in colour (0xAARRGGBB).
    void ShowKeyboardFocus(bool focused, std::uint32_t colour);
    //! Saves the world as it is seen now (PNG, JPEG or BMP by the name's extension), making its folder;
    //! false when there is nothing drawn (no display) or the file cannot be written.
    bool SaveWorldPicture(const std::filesystem::path& file);

    // ---- the ignored users -------------------------------------------------------------------------------
    //! Their chat lines, links and identity requests are dropped; their avatars are still seen. Names as on
    //! the wire, compared trimmed and without regard to letter case; "TODOS" is never ignored. Kept in the
    //! user's settings when there are some; false when it holds for this run only.
    bool SetIgnored(const std::string& name, bool ignored);
    bool IsIgnored(const std::string& name) const;
    const std::vector<std::string>& Ignored() const;

    // ---- private conversations and contacts ---------------------------------------------------------------
    //! Every private line, sent or received, in a conversation per person (pointers into it hold until the
    //! next line).
    const world::Conversations& Conversations() const { return conversations_; }
    void MarkConversationRead(const std::string& person) { conversations_.MarkRead(person); }
    //! People whose arrivals and departures the window announces (IClientUi::ContactPresence). Names as for
    //! ignoring; kept in the user's settings ([contatos]); false when it holds for this run only.
    bool SetContact(const std::string& name, bool contact);
    bool IsContact(const std::string& name) const;
    const std::vector<std::string>& Contacts() const { return contacts_; }
    struct ContactNow {
        std::string name; //!< as the avatar is named when here, else as kept
        bool here = false;
        bool operator==(const ContactNow&) const = default;
    };
    //! Each contact, in the order kept, and whether they are in the world now.
    std::vector<ContactNow> ContactsNow() const;

    // ---- what the client holds ---------------------------------------------------------------------------
    const scene::MediaDirs& Dirs() const;
    //! The scene: the users and objects as they are drawn.
    scene::TEnvironment& Environment() const;
    TConnectionList& ConnectionList() { return connections_; }
    //! The two boards and their picture.
    TOutdoorBanners& OutdoorBanners() const { return *banners_; }

private:
    friend struct CoreInternals; // the tests and benchmarks that feed the kernel messages by hand
    //! The local avatar's last action: the picture of the user's own lines.
    int emotion() const;

    TConnectionList connections_;
    std::unique_ptr<TKernel> kernel_;
    std::unique_ptr<TdModule> module_;
    std::unique_ptr<TOutdoorBanners> banners_;
    std::filesystem::path userSettings_;
    world::Conversations conversations_;
    std::vector<std::string> contacts_;
    int screenRate_ = 0;    // frames a second, focused (0: no cap)
    int unfocusedRate_ = 0; // frames a second, not focused (0: no cap)
    bool focused_ = true;
};

} // namespace tivaro::world
