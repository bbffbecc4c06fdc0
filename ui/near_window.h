#pragma once
// "Quem está perto" (Opções, Ctrl+L): the people and the named objects around the avatar, nearest first,
// each read as one sentence ("Bia, 4 metros, às 2 horas"). The list follows the world a couple of times a
// second without losing the keyboard's place: the entry under the cursor stays the same person while the
// order changes. Enter on an entry offers what can be done with it.

#include "world/nearby.h"

#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QMenu;
class QTimer;

namespace tivaro::world {
class ClientCore;
}

namespace tivaro::ui {

class NearWindow : public QWidget {
    Q_OBJECT
public:
    //! The nearest this many are listed (a crowd of thousands is not read one by one).
    static constexpr int MostListed = 100;
    //! Milliseconds between two updates while the window shows.
    static constexpr int Every = 500;

    explicit NearWindow(world::ClientCore& core, QWidget* parent = nullptr);

    //! Shows the window with the keyboard in the list, at its nearest entry.
    void Open();
    //! The entries listed, nearest first.
    const std::vector<world::NearbyThing>& Listed() const { return listed_; }
    //! The entry under the cursor, if any.
    const world::NearbyThing* Current() const;
    //! The things one can do with the entry under the cursor (Enter, or the menu key).
    QMenu* Offer();
    //! Brings the list up to date now (a timer does so every Every milliseconds while it shows).
    void Update();

    //! How an entry reads: "Bia, 4 metros, às 2 horas".
    static QString Sentence(const world::NearbyThing& thing);
    //! "Onde estou": the nearest named object, the heading, and how many people are within 10 m.
    static QString WhereAmI(const world::ClientCore& core);

signals:
    //! "Falar com": the person is to be chosen in "Para" with the keyboard in the message box.
    void speakTo(const QString& person);
    //! The element's menu (as Ctrl+O) for an object.
    void elementMenu(const std::string& object);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void retranslate();

    world::ClientCore& core_;
    QListWidget* lstPerto_;
    QLabel* lblResumo_;
    QTimer* update_;
    std::vector<world::NearbyThing> listed_;
};

} // namespace tivaro::ui
