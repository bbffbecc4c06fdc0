#include "world/client_core.h"

#include "common/text.h"
#include "scene/user_local.h"
#include "world/log.h"

namespace tivaro::world {

ClientCore::ClientCore(const TKernel::Options& options, IClientUi& ui)
    : kernel_(std::make_unique<TKernel>(options, ui, connections_))
    , module_(std::make_unique<TdModule>(*kernel_, ui)) {}

ClientCore::~ClientCore() {
    module_.reset();
    kernel_.reset();
}

bool ClientCore::InWorld() const {
    return Environment().LocalUser() != nullptr;
}

int ClientCore::LocalIndex() const {
    return Environment().LocalIndex();
}

bool ClientCore::SendText(const std::string& recipient, const std::string& text) {
    IClientUi& ui = kernel_->Ui();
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
    const int emotion = InWorld() ? Environment().LocalUser()->LastAction() : NeutralEmotion;
    ui.Chat(ChatLine{TrimmedText(ui.Nickname()), to, destiny != 0, emotion, text, true});
    return true;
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
    kernel_->SendGen(index + 1, LocalIndex(), 'U', "IR");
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

} // namespace tivaro::world
