#pragma once
// dckConversa: the chat below the world, with a handle between them the user drags. The chat keeps its
// share of the room the two have together: a taller window gives both their share, and a drag of the
// handle (the window keeping its size) is the new share.

#include <QDockWidget>

class QMainWindow;

namespace tivaro::ui {

class ChatDock : public QDockWidget {
    Q_OBJECT
public:
    //! Holds content under world, in window; share of the room, 0 to 1.
    ChatDock(QWidget* content, int least, QWidget* world, double share, QMainWindow* window);

    //! Gives the chat its share again; the window calls it when it is resized.
    void Place();
    double Share() const { return share_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QMainWindow* window_;
    QWidget* world_;
    int least_; // the chat's least height
    double share_;
    bool placing_ = false; // the program, not the user's handle, is sizing the chat
    QSize sizedFor_;       // the window's size the chat was last given its share of
};

} // namespace tivaro::ui
