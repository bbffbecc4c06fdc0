#pragma once
// The band above the world: the tool bar, the world box ("Mundo", cmbWorld, with Entrar) and the logo
// (Animate1), which turns while a world is being joined or is joined.

#include <QPixmap>
#include <QWidget>
#include <filesystem>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolBar;

namespace tivaro::world {
class ClientCore;
struct ConnectionNotice;
} // namespace tivaro::world

namespace tivaro::ui {

class TopPanel : public QWidget {
    Q_OBJECT
public:
    //! media holds the logo's frames.
    TopPanel(const std::filesystem::path& media, QWidget* parent);

    //! The worlds of the core's list, with the one entered last offered again; the logo follows the
    //! connection.
    void Follow(world::ClientCore& core);
    QToolBar* Tools() const { return tools_; }
    QComboBox* WorldBox() const { return cmbWorld_; }
    //! The entry of the world list the box names, or -1 (a host typed by hand).
    int ChosenWorld() const;
    //! The world the box names: a world of the list by its whole name, else the typed text.
    QString WorldName() const;
    //! Whether anybody could watch the logo turn (the window shown and in front): it pauses otherwise, as
    //! each of its frames has the whole window composed again.
    void SetWatched(bool watched);
    void Retranslate();

signals:
    //! Enter in the world box, or Entrar.
    void enterRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noticed(const world::ConnectionNotice& notice);
    void updateLogoTimer();
    void showLogoFrame(int frame);

    QToolBar* tools_;
    QLabel* worldCaption_;
    QComboBox* cmbWorld_;
    QPushButton* btnEnter_;
    QLabel* logo_;
    QTimer* logoTimer_;
    QPixmap logoStrip_; // its frames side by side
    int logoFrame_ = 0;
    bool logoPlaying_ = false;
    bool watched_ = false;
};

} // namespace tivaro::ui
