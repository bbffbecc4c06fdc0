#pragma once
// The one object the world passes through: it owns the engine and the environment, turns keys and mouse
// actions into motion, sends the local user's reports, and handles every world, chat, sound and link event.

#include "common/input_codes.h"
#include "net/message_events.h"
#include "scene/environment.h"
#include "scene/world_services.h"
#include "world/client_options.h"
#include "world/client_ui.h"
#include "world/connection_list.h"
#include "world/sound_player.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace tivaro {
class TProtocol;
}

namespace tivaro::world {

class TKernel : public scene::IKernelReports, public scene::IWorldSender {
public:
    using Options = ClientOptions;

    TKernel(const Options& options, IClientUi& ui, TConnectionList& connections);
    ~TKernel() override;

    //! The codec the reports and the menus' commands are sent through (none: they are dropped).
    void SetCodec(TProtocol* codec) { codec_ = codec; }
    //! Where the kernel's connection notice (Connected, when the world takes the user in) goes: the
    //! connection manager's, the one channel of notices.
    void SetNoticeChannel(std::function<void(Notice)> channel) { notice_ = std::move(channel); }
    //! Binds the world, chat, sound and link events to this kernel's handlers.
    void Bind(MessageEvents& events);

    const scene::MediaDirs& Dirs() const { return dirs_; }
    IClientUi& Ui() const { return ui_; }
    scene::Engine& Engine() const { return *engine_; }
    scene::TEnvironment& Environment() const { return *environment_; }
    TConnectionList& ConnectionList() const { return connections_; }
    SoundPlayer& Sounds() { return sounds_; }

    // ---- input from the main window ----------------------------------------------------------------------
    //! Whether the world uses the key (the arrows walk and turn, PageUp, PageDown and End move the camera);
    //! an auto-repeat of a held arrow changes nothing.
    bool KeyDown(int Key);
    void KeyUp(int Key);
    void MouseDown(int Button, int Shift, int X, int Y);
    void MouseMove(int Shift, int X, int Y);
    void MouseUp(int Shift, int X, int Y);
    void Walk(int Sign);
    void Turn(double Sign);
    void CameraKey(int Key) { environment_->CameraKey(Key); }
    bool Dragging() const { return Dragging_; }

    // ---- reports (the local user and the mouse) ----------------------------------------------------------
    void ReportMove(int index, double step) override;
    void ReportTurn(int index, double turn) override;
    void ReportPos(int index, scene::Vec3 location, scene::Vec3 direction) override;
    void ReportReloc(char elemType, int index, scene::Vec3 location, scene::Vec3 direction) override;
    void SendGen(int Destiny, int Number, char Elem_type, const std::string& Msg) override;
    void SendMessage(int Number, int Destiny, const std::string& Msg) override;
    void SendAction(int Number, int Code);

    //! Real world values travel as hundredths, cut toward zero: -0.5 is -50, 12.345 is 1234, 0.29 is 28.
    static std::int32_t ToWire(double value);

    // ---- the world as a whole ----------------------------------------------------------------------------
    //! The connection ended: users, objects and connection records go, and the client is told; the message
    //! box and the world lose the keyboard.
    void ResetWorld();
    //! Puts the picture file (a plain name in TempDir) on the object of that name; false when there is no
    //! such object or the name is not plain (nothing is touched then).
    bool ShowPicture(const std::string& objectName, const std::string& fileName);

    //! Users whose chat lines, links and identity requests are dropped here (names as on the wire, compared
    //! trimmed and without regard to letter case); their avatars are still seen.
    void SetIgnored(std::vector<std::string> names) { Ignored_ = std::move(names); }
    const std::vector<std::string>& Ignored() const { return Ignored_; }
    bool IsIgnored(const std::string& name) const;
    //! Whether the user numbered number is one of them.
    bool IsIgnoredUser(std::int32_t number) const;
    //! The administrator's last line before the user entered the world: why a login was refused.
    const std::string& AdministratorLineBeforeEntry() const { return beforeEntry_; }

    // ---- world events ------------------------------------------------------------------------------------
    void HandleEnterUser(Socket, const EnterUserMsg&);
    void HandleEnterObj(Socket, const EnterObjMsg&);
    void HandleExitUser(Socket, const ExitUserMsg&);
    void HandleExitObj(Socket, const ExitObjMsg&);
    void HandlePos(Socket, const PosMsg&);
    void HandleReloc(Socket, const RelocMsg&);
    void HandleMove(Socket, const MoveMsg&);
    void HandleTurn(Socket, const TurnMsg&);
    void HandleAction(Socket, const ActionMsg&);
    void HandleStatus(Socket, const StatusMsg&);
    void HandleAccept(Socket, const AcceptMsg&);
    void HandleMessage(Socket, const ChatMsg&);
    void HandleSound(Socket, const SoundMsg&);
    void HandleUrl(Socket, const UrlMsg&);

    //! "name:kind" trimmed and split at the first ":"; without ":" the name is empty.
    static std::pair<std::string, std::string> SplitLogin(const std::string& login);

private:
    //! Whether element number of that type exists; logs the refusal of message when not.
    bool present(char elemType, std::int32_t number, const char* message) const;
    //! The message's element, when present: the user's operation for a user ('U'), the object's otherwise.
    template <class Message, class... Args>
    void applyTo(const Message& m, const char* name, void (scene::TEnvironment::*onUser)(int, Args...),
                 void (scene::TEnvironment::*onObject)(int, Args...), std::type_identity_t<Args>... args);
    //! Sends through the codec; with no connection the report is dropped (it comes from a key or the tick).
    template <class Send> void send(Send&& sendIt);
    void notice(Notice kind);
    void giveBackMemorySoon();

    IClientUi& ui_;
    TConnectionList& connections_;
    scene::MediaDirs dirs_;
    std::unique_ptr<scene::Engine> engine_;
    std::unique_ptr<scene::TEnvironment> environment_;
    SoundPlayer sounds_;
    TProtocol* codec_ = nullptr;
    std::function<void(Notice)> notice_;
    std::vector<std::string> Ignored_;
    std::string beforeEntry_;
    bool trimPending_ = false;
    int departedSinceTrim_ = 0;
    static constexpr int CrowdLeaving = 64; // departures worth giving memory back for
    bool MoveKeyReleased_ = true;
    bool TurnKeyReleased_ = true;
    bool Dragging_ = false;
};

} // namespace tivaro::world
