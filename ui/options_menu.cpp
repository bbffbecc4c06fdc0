/*
 * Builds the options menu and, from the same group table, a row of tool-bar buttons, so each
 * command runs one callback from its menu entry, its Ctrl shortcut and, for every group after the
 * first, its button's drop-down. The constructor records three things: the buttons, the tool-bar
 * actions that hold them, and the actions that need a world. EnableWorld later switches that last
 * set together. Shortcut looks up an enabled Ctrl shortcut among the menu's own actions. The
 * destructor deletes the tool-bar actions, which takes the buttons with them.
 */
#include "ui/options_menu.h"

#include "common/file_names.h"

#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>

namespace tivaro::ui {

OptionsMenu::OptionsMenu(QToolBar& tools, const std::filesystem::path& media, Commands c, QWidget* parent)
    : QMenu(tr("&Opções"), parent) {
    setObjectName(QStringLiteral("mnuOpcoes"));
    struct Command {
        const char* caption;
        const char* shortcut;
        const char* dropDown; // its caption in the tool bar's menu
        std::function<void()> run;
    };
    using V = world::ClientCore::View;
    // act and look turn a code or a view into a closure holding its own copy of c.act or c.look,
    // so the commands keep working after the parameter c is gone; act(ActionCode::Wave) calls
    // c.act(ActionCode::Wave) when run.
    const auto act = [&c](ActionCode code) { return [act = c.act, code] { act(code); }; };
    const auto look = [&c](V view) { return [look = c.look, view] { look(view); }; };
    // Each inner vector is one menu section and one tool-bar button, and its index g also picks
    // buttons[g], so buttons needs an entry for every group, in the same order.
    const std::vector<std::vector<Command>> groups = {
        {{QT_TR_NOOP("&Identidade Virtual"), "Ctrl+I", nullptr, c.identity}},
        {{QT_TR_NOOP("&Alegria"), "Ctrl+A", QT_TR_NOOP("&Alegria"), act(ActionCode::Happy)},
         {QT_TR_NOOP("&Tristeza"), "Ctrl+T", QT_TR_NOOP("&Tristeza"), act(ActionCode::Sad)},
         {QT_TR_NOOP("&Raiva"), "Ctrl+R", QT_TR_NOOP("&Raiva"), act(ActionCode::Angry)},
         {QT_TR_NOOP("&Normal"), "Ctrl+N", QT_TR_NOOP("&Normal"), act(ActionCode::Normal)}},
        {{QT_TR_NOOP("A&cenar"), "Ctrl+C", QT_TR_NOOP("&Acenar"), act(ActionCode::Wave)},
         {QT_TR_NOOP("&Beijar"), "Ctrl+B", QT_TR_NOOP("&Beijar"), act(ActionCode::Kiss)},
         {QT_TR_NOOP("C&umprimentar"), "Ctrl+U", QT_TR_NOOP("&Cumprimentar"), act(ActionCode::Greet)},
         {QT_TR_NOOP("&Dançar"), "Ctrl+D", QT_TR_NOOP("&Dançar"), act(ActionCode::Dance)}},
        {{QT_TR_NOOP("&1ª Pessoa"), "Ctrl+1", QT_TR_NOOP("&1ª Pessoa"), look(V::FirstPerson)},
         {QT_TR_NOOP("3ª Pessoa Perto"), "Ctrl+2", QT_TR_NOOP("&3ª Pessoa Perto"), look(V::ThirdPersonNear)},
         {QT_TR_NOOP("3ª Pessoa Longe"), "Ctrl+3", QT_TR_NOOP("3ª &Pessoa Longe"), look(V::ThirdPersonFar)}},
        {{QT_TR_NOOP("&Engordar"), "Ctrl+E", QT_TR_NOOP("&Engordar"), act(ActionCode::Fatter)},
         {QT_TR_NOOP("Ema&grecer"), "Ctrl+G", QT_TR_NOOP("E&magrecer"), act(ActionCode::Thinner)},
         {QT_TR_NOOP("Cre&scer"), "Ctrl+S", QT_TR_NOOP("&Crescer"), act(ActionCode::Grow)},
         {QT_TR_NOOP("Di&minuir"), "Ctrl+M", QT_TR_NOOP("&Diminuir"), act(ActionCode::Shrink)}},
    };
    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
        const char* picture;
    };
    const Button buttons[] = {
        {"tbnId", QT_TR_NOOP("Identidade"), QT_TR_NOOP("Identidade Virtual"), "identidade"},
        {"tbnEmotion", QT_TR_NOOP("Emoção"), QT_TR_NOOP("Emoções"), "emocao"},
        {"tbnAction", QT_TR_NOOP("Ação"), QT_TR_NOOP("Ações"), "acao"},
        {"tbnView", QT_TR_NOOP("Visão"), QT_TR_NOOP("Visões"), "visao"},
        {"tbnAppearence", QT_TR_NOOP("Aparência"), QT_TR_NOOP("Aparência"), "aparencia"}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g > 0) addSeparator();
        auto* button = new QToolButton(&tools);
        button->setObjectName(QString::fromLatin1(buttons[g].name));
        // The picture is looked up under media without regard to letter case; picture "acao"
        // resolves Media/Image/Toolbar/acao.png.
        button->setIcon(QIcon(QString::fromStdString(
            resolveCaseInsensitive(media, std::string("Media/Image/Toolbar/") + buttons[g].picture + ".png")
                .string())));
        button->setToolTip(tr(buttons[g].hint));
        button->setAccessibleName(tr(buttons[g].hint));
        // Every group but the first is described by its hint in lower case, giving "Abre o menu de
        // emoções" for group 1.
        button->setAccessibleDescription(g == 0 ? tr("Abre a identidade virtual")
                                                : tr("Abre o menu de %1").arg(tr(buttons[g].hint).toLower()));
        button->setText(tr(buttons[g].caption));
        button->setFixedSize(40, 30);
        QMenu* dropDown = g == 0 ? nullptr : new QMenu(button);
        for (const Command& command : groups[g]) {
            // Only this menu entry gets the shortcut; the drop-down copy below has none, so each
            // shortcut belongs to one action.
            QAction* a = addAction(tr(command.caption), this, command.run);
            a->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
            if (g > 0) worldActions_.push_back(a); // the identity can be filled in before any world
            if (dropDown) dropDown->addAction(tr(command.dropDown), this, command.run);
        }
        if (dropDown) {
            button->setMenu(dropDown);
            button->setPopupMode(QToolButton::InstantPopup);
        } else {
            // The identity button has no drop-down: a click runs the identity command directly.
            connect(button, &QToolButton::clicked, this, c.identity);
        }
        // addWidget wraps the button in an action owned by the tool bar; the QPointer turns null
        // if the tool bar deletes it first.
        toolActions_.push_back(tools.addWidget(button));
        buttons_.push_back(button);
    }
    addSeparator();
    // The menu a double click opens, from the keyboard: of what is in the middle of the view.
    worldActions_.push_back(addAction(tr("&Menu do que está à frente"),
                                      QKeySequence(QStringLiteral("Ctrl+O")), this, c.elementMenu));
    // The world without seeing it: who and what is around, and where the avatar is.
    worldActions_.push_back(
        addAction(tr("&Quem está perto"), QKeySequence(QStringLiteral("Ctrl+L")), this, c.near));
    worldActions_.back()->setObjectName(QStringLiteral("actPerto"));
    worldActions_.push_back(
        addAction(tr("&Onde estou"), QKeySequence(QStringLiteral("Ctrl+W")), this, c.whereAmI));
    worldActions_.back()->setObjectName(QStringLiteral("actOndeEstou"));
    // Preferences stays out of worldActions_, so like the identity it works without a world.
    addAction(tr("&Preferências..."), this, c.preferences);
}

OptionsMenu::~OptionsMenu() {
    for (const QPointer<QAction>& a : toolActions_)
        delete a.data(); // each owns its button (gone already when the tool bar went first)
}

// The identity button, first in buttons_, stays enabled either way; the other buttons and every
// world action follow inWorld.
void OptionsMenu::EnableWorld(bool inWorld) {
    for (QToolButton* b : buttons_)
        b->setEnabled(inWorld || b == buttons_.front());
    for (QAction* a : worldActions_)
        a->setEnabled(inWorld);
}

QAction* OptionsMenu::Shortcut(const QKeyEvent& key) const {
    // Only Ctrl alone counts: Ctrl+Shift or Ctrl+Alt returns nullptr even when the key matches a
    // shortcut.
    if (key.modifiers() != Qt::ControlModifier) return nullptr;
    const QKeySequence pressed(key.keyCombination());
    // Walks the menu's own actions in order, separators included (their shortcut is empty), and
    // returns the first enabled one whose shortcut equals the key; drop-down actions are not in
    // this list.
    for (QAction* a : actions())
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed) return a;
    return nullptr;
}

} // namespace tivaro::ui
