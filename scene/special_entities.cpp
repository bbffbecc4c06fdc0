/*
 * Builds the clickable elements of the world and their menus. TRemoteUser and the assistant
 * TVirtualBia can send a Gen info request. The assistant can also send chat questions assembled
 * from a dialog answer. TVirtualBecker shows or clears its state locally. Every menu entry
 * captures this and runs against the environment the element was built with, which supplies the
 * sender, the dialogs and the user indexes.
 */
#include "scene/special_entities.h"

#include "common/cp1252.h"
#include "scene/environment.h"
#include "scene/log.h"

#include <QCoreApplication>
#include <QPointer>

namespace tivaro::scene {

namespace {

//! A Gen info request to the first avatar of that name, from the local user.
void requestIdentity(TEnvironment& environment, const std::string& name) {
    // Without a connection there is no sender, and nothing is sent. The target index sent is
    // IndexOfUser plus one, the same shift Ask applies to a chat recipient.
    if (IWorldSender* sender = environment.sender())
        sender->SendGen(environment.IndexOfUser(name) + 1, environment.LocalIndex(), 'U', "IR");
}

} // namespace

TRemoteUser::TRemoteUser(TEnvironment& environment, const std::string& name, Vec3 location, Vec3 direction,
                         Handle Model, Handle Skin, const std::string& AvatarName)
    : TVirtualUser(environment.engine(), environment.dirs(), name, location, direction, Model, Skin,
                   AvatarName)
    , environment_(environment) {
    // The title converts Name from its wire encoding with fromWire. Name is set by the base
    // constructor, so it is already filled here.
    AddMenuTitle(fromWire(Name));
    AddMenuSeparator();
    // Menu commands capture this, so they act on the element as it exists when chosen.
    AddMenuCommand(QCoreApplication::translate("Scene", "&Info"), [this] { ShowInfo(); });
}

void TRemoteUser::ShowInfo() {
    requestIdentity(environment_, Name);
}

TVirtualBia::TVirtualBia(TEnvironment& environment, const std::string& name, Vec3 location, Vec3 direction,
                         Handle Model, Handle Skin, const std::string& AvatarName)
    : TVirtualUser(environment.engine(), environment.dirs(), name, location, direction, Model, Skin,
                   AvatarName)
    , environment_(environment) {
    AddMenuTitle(fromWire(Name));
    AddMenuSeparator();
    // Each question entry calls Ask with its own prompt and with the text placed before and after
    // the answer.
    AddMenuCommand(QCoreApplication::translate("Scene", "&Significado"), [this] { AskMeaning(); });
    AddMenuCommand(QCoreApplication::translate("Scene", "&Tradução"), [this] { AskTranslation(); });
    AddMenuCommand(QCoreApplication::translate("Scene", "&Onde encontrar"), [this] { AskWhereToFind(); });
    AddMenuSeparator();
    AddMenuCommand(QCoreApplication::translate("Scene", "&Info"), [this] { ShowInfo(); });
}

void TVirtualBia::ShowInfo() {
    requestIdentity(environment_, Name);
}

void TVirtualBia::Ask(const QString& prompt, const std::string& before, const std::string& after) {
    IUserDialogs* dialogs = environment_.dialogs();
    // With no dialogs or no connection, no dialog is opened.
    if (!dialogs || !environment_.sender()) return;
    // The dialog runs an event loop: the assistant may leave, or the connection end, before it returns,
    // and this element go with it. Nothing of it is touched afterwards; the assistant is found again.
    const QPointer<TEnvironment> environment(&environment_);
    const std::string name = Name;
    const std::optional<QString> answer =
        dialogs->AskText(QCoreApplication::translate("Scene", "Pergunte a Zod..."), prompt);
    if (!answer || !environment) return;
    // The assistant is looked up again by the copied name, since its index may have changed or it
    // may have left.
    const int assistant = environment->IndexOfUser(name);
    IWorldSender* sender = environment->sender();
    if (assistant < 0 || !sender) {
        logRefusal(lcScene(), "question", QStringLiteral("question not sent: the assistant has left"));
        return;
    }
    // The user's text goes between the fixed parts. For example, answer "casa" to AskMeaning sends
    // "Zod, what does casa mean?".
    sender->SendMessage(environment->LocalIndex(), assistant + 1, before + toWire(*answer) + after);
}

void TVirtualBia::AskMeaning() {
    Ask(QStringLiteral("What does <> mean?"), "Zod, what does ", " mean?");
}

void TVirtualBia::AskTranslation() {
    Ask(QStringLiteral("Zod, how can I say <> in English?"), "Zod, how can I say ", " in English?");
}

void TVirtualBia::AskWhereToFind() {
    Ask(QStringLiteral("Tell me about <>"), "Zod, tell me about ", ".");
}

TVirtualBecker::TVirtualBecker(TEnvironment& environment, const std::string& name, Vec3 location,
                               Vec3 direction, Handle Model)
    : TVirtualObject(environment.engine(), name, location, direction, Model)
    , environment_(environment) {
    AddMenuTitle(fromWire(Name));
    AddMenuSeparator();
    AddMenuCommand(QCoreApplication::translate("Scene", "&Esvaziar"), [this] { Empty(); });
    // Both entries act only locally: Empty sets State to 0 and ShowInfo shows it in a message box.
    AddMenuCommand(QCoreApplication::translate("Scene", "E&stado"), [this] { ShowInfo(); });
}

void TVirtualBecker::ShowInfo() {
    if (IUserDialogs* dialogs = environment_.dialogs())
        dialogs->ShowMessage(QCoreApplication::translate("Scene", "O estado do béquer %1 é %2")
                                 .arg(fromWire(Name))
                                 .arg(State));
}

} // namespace tivaro::scene
