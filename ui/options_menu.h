#pragma once
// "&Opções": the virtual identity, the avatar's emotions, gestures, views and appearance, the menu of what
// is in front and the preferences; the same commands on the tool bar's buttons (tbnId, tbnEmotion,
// tbnAction, tbnView, tbnAppearence), each group a button with its drop-down. What needs a world waits
// for one; the identity and the preferences never do.

#include "common/world_vocabulary.h"
#include "world/client_core.h"

#include <QMenu>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <vector>

class QKeyEvent;
class QToolBar;
class QToolButton;

namespace tivaro::ui {

class OptionsMenu : public QMenu {
    Q_OBJECT
public:
    struct Commands {
        std::function<void()> identity, elementMenu, preferences, near, whereAmI;
        std::function<void(ActionCode)> act;
        std::function<void(world::ClientCore::View)> look;
    };
    //! Its buttons go on tools, their pictures from the media tree.
    OptionsMenu(QToolBar& tools, const std::filesystem::path& media, Commands commands, QWidget* parent);
    //! The buttons go with the menu (when the language changes, both are made again).
    ~OptionsMenu() override;

    //! In a world, or not: the commands that need one follow.
    void EnableWorld(bool inWorld);
    //! The command whose Ctrl shortcut the key is, if it is enabled.
    QAction* Shortcut(const QKeyEvent& key) const;

private:
    std::vector<QToolButton*> buttons_;
    std::vector<QPointer<QAction>> toolActions_; // the tool bar's, one a button
    std::vector<QAction*> worldActions_;
};

} // namespace tivaro::ui
