#pragma once
// "Conversas": the private conversations, one tab a person, with its unread count and the time of its last
// line. Typing in a tab sends privately to that person (the window decides; this only asks). Plain text
// views: a conversation is short and needs no browser of its own.

#include "world/conversations.h"

#include <QWidget>

class QLabel;
class QTabWidget;

namespace tivaro::ui {

class ConversationsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConversationsWindow(QWidget* parent = nullptr);

    //! Shows the conversation as it is now (a tab of its own, made when first needed).
    void Show(const world::Conversations::Conversation& conversation);
    //! Brings that person's tab to the front, made empty when there was none (a conversation the user
    //! starts).
    void Select(const QString& person);
    //! The person whose tab is in front, or empty.
    QString Current() const;

signals:
    //! The user typed text in person's tab (cp1252 is the caller's concern).
    void send(const QString& person, const QString& text);
    //! The person's tab is in front of the user: its lines are read.
    void read(const QString& person);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    //! The texts, in the language now chosen: the window's and each tab's.
    void retranslate();
    void retranslate(QWidget* page);
    int tabOf(const QString& person) const;
    //! The person's tab, made when there is none.
    int tabFor(const QString& person);
    void markFrontRead();

    QTabWidget* tabs_ = nullptr;
    QLabel* none_ = nullptr; //!< says how a conversation starts, while there is none
};

} // namespace tivaro::ui
