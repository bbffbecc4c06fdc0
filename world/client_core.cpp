#include "world/client_core.h"

#include "common/cp1252.h"
#include "common/text.h"
#include "scene/environment.h"
#include "scene/user_local.h"
#include "world/connection_manager.h"
#include "world/kernel.h"
#include "world/log.h"
#include "world/outdoor_banners.h"
#include "world/user_settings.h"

#include <algorithm>

namespace tivaro::world {

ClientCore::ClientCore(const Options& options, IClientUi& ui)
    : kernel_(std::make_unique<TKernel>(options, ui, connections_))
    , module_(std::make_unique<TdModule>(*kernel_, ui))
    , banners_(std::make_unique<TOutdoorBanners>(kernel_->Engine(), kernel_->Dirs().boards))
    , userSettings_(options.userSettings)
    , screenRate_(options.frameRate) {
    const UserSettings settings(userSettings_);
    if (!userSettings_.empty()) {
        kernel_->SetIgnored(settings.Ignored());
        contacts_ = settings.Contacts();
    }
    kernel_->SetListener({[this](const ChatLine& line) { conversations_.Add(line); },
                          [this, &ui](const std::string& name, bool arrived) {
                              if (IsContact(name)) ui.ContactPresence(name, arrived);
                          }});
    ApplyPreferences(userSettings_.empty() ? UserSettings::Preferences{} : settings.ReadPreferences());
}

void ClientCore::ApplyPreferences(const UserSettings::Preferences& p) {
    kernel_->Sounds().SetVolumes(p.sounds ? p.soundVolume : 0, p.music ? p.musicVolume : 0);
    const int cap = p.unfocusedFrameRate;
    unfocusedRate_ = cap == 0 ? screenRate_ : screenRate_ == 0 ? cap : std::min(cap, screenRate_);
    if (!focused_) Environment().SetFrameRate(unfocusedRate_);
}

ClientCore::~ClientCore() {
    banners_.reset();
    module_.reset();
    kernel_.reset();
}

// ---- the connection ---------------------------------------------------------------------------------------

void ClientCore::ConnectTo(const std::string& host, int port) {
    module_->ConnectTo(host, port);
    banners_->Start(); // the picture on disk now, then every 90 s
}

void ClientCore::Disconnect() {
    if (!Connected()) return;
    banners_->Stop();
    module_->UserLeaves();
}

bool ClientCore::Connected() const {
    return module_->Transport().Active();
}

bool ClientCore::Arriving() const {
    const TdModule::State state = module_->state();
    return state == TdModule::State::Connecting || state == TdModule::State::LoggingIn;
}

bool ClientCore::InWorld() const {
    return Environment().LocalUser() != nullptr;
}

QString ClientCore::RefusalReason() const {
    return fromWire(kernel_->AdministratorLineBeforeEntry());
}

int ClientCore::LocalIndex() const {
    return Environment().LocalIndex();
}

void ClientCore::SetPictureHost(const std::string& host) {
    module_->SetPictureHost(host);
    banners_->SetFtpAccount(FtpAccount{host});
}

// ---- the user's commands ----------------------------------------------------------------------------------

bool ClientCore::SendText(const std::string& recipient, const std::string& typed) {
    IClientUi& ui = kernel_->Ui();
    const std::string text = WithoutControlBytes(typed);
    const std::string to(TrimText(recipient));
    if (to == TrimText(ui.Nickname())) return false; // to oneself: nothing, not even the echo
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
    const ChatLine echo{TrimmedText(ui.Nickname()), to, destiny != 0, emotion(), text, true};
    conversations_.Add(echo);
    ui.Chat(echo);
    return true;
}

bool ClientCore::SendPrivately(const std::string& person, const std::string& typed) {
    const std::string to(TrimText(person)), text = WithoutControlBytes(typed);
    if (to.empty() || to == Everybody) return false;
    if (SendText(to, text)) return true;
    if (to != TrimText(kernel_->Ui().Nickname()))
        conversations_.AddUndelivered(
            to, ChatLine{TrimmedText(kernel_->Ui().Nickname()), to, true, emotion(), text, true});
    return false;
}

int ClientCore::emotion() const {
    return InWorld() ? Environment().LocalUser()->LastAction() : NeutralEmotion;
}

void ClientCore::DoAction(ActionCode code) {
    if (!InWorld()) return;
    Environment().UserAction(LocalIndex(), static_cast<int>(code));
    kernel_->SendAction(LocalIndex(), static_cast<int>(code));
    using A = ActionCode;
    if (code == A::Thinner || code == A::Fatter || code == A::Grow || code == A::Shrink)
        SetView(View::ThirdPersonFar); // the whole avatar in view
}

bool ClientCore::RequestIdentity(const std::string& name) {
    if (TrimText(name) == Everybody) return false;
    const int index = Environment().IndexOfUser(name);
    if (index < 0) {
        logRefusal(lcWorld(), "send", QStringLiteral("identity request not sent: nobody here has that name"));
        return false;
    }
    module_->ExpectIdentity(Environment().GetUser(index)->GetName());
    kernel_->SendGen(index + 1, LocalIndex(), 'U', std::string(GenInfoRequest));
    return true;
}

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
    return kernel_->KeyDown(key);
}

void ClientCore::KeyUp(int key) {
    kernel_->KeyUp(key);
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

bool ClientCore::SaveWorldPicture(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return kernel_->Engine().save_screenshot(file.string());
}

// ---- the ignored users ------------------------------------------------------------------------------------

namespace {
//! Adds or drops a name in a list of names (the ignored, the contacts), compared as names are.
void setIn(std::vector<std::string>& names, const std::string& wire, bool in) {
    std::erase_if(names, [&](const std::string& n) { return SameName(n, wire); });
    if (in) names.push_back(wire);
}
} // namespace

bool ClientCore::SetIgnored(const std::string& name, bool ignored) {
    const std::string wire = TrimmedText(name);
    if (wire.empty() || wire == Everybody) return false;
    std::vector<std::string> names = kernel_->Ignored();
    setIn(names, wire, ignored);
    kernel_->SetIgnored(std::move(names));
    // Kept for the next run, one key a nickname; one the file cannot hold stays for this run.
    return !userSettings_.empty() && UserSettings(userSettings_).SetIgnored(wire, ignored);
}

bool ClientCore::IsIgnored(const std::string& name) const {
    return kernel_->IsIgnored(name);
}

const std::vector<std::string>& ClientCore::Ignored() const {
    return kernel_->Ignored();
}

// ---- contacts ---------------------------------------------------------------------------------------------

bool ClientCore::SetContact(const std::string& name, bool contact) {
    const std::string wire = TrimmedText(name);
    if (wire.empty() || wire == Everybody) return false;
    setIn(contacts_, wire, contact);
    return !userSettings_.empty() && UserSettings(userSettings_).SetContact(wire, contact);
}

bool ClientCore::IsContact(const std::string& name) const {
    return HoldsName(contacts_, name);
}

std::vector<ClientCore::ContactNow> ClientCore::ContactsNow() const {
    std::vector<ContactNow> now;
    const std::string self(TrimText(kernel_->Ui().Nickname()));
    for (const std::string& contact : contacts_) {
        ContactNow c{contact, false};
        for (int i = 0; i < connections_.Count() && !c.here; ++i) {
            const std::string name = TrimmedText(connections_.Get(i)->Name);
            if (name != self && SameName(contact, name)) c = {name, true};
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

} // namespace tivaro::world
