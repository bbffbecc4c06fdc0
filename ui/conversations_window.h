#pragma once
// "Conversas": the private conversations, one tab a person, with its unread count and the time of its last
// line. Typing in a tab sends privately to that person (the window decides; this only asks). Plain text
// views: a conversation is short and needs no browser of its own.

#include "ui/export_question.h"
#include "world/client_core.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tivaro::ui {

class ConversationsWindow : public QWidget {
    Q_OBJECT
public:
    //! Shows conversations, which outlive the window.
    explicit ConversationsWindow(const world::Conversations& conversations, QWidget* parent = nullptr);

    //! Shows the person's conversation as it is now, at the next turn of the event loop: a tab of its own,
    //! made when first needed, its lines laid out when the tab first comes to the front. A burst from
    //! hundreds of people is shown in one pass, with the tab bar laid out once, not once a line.
    void Show(const QString& person);
    //! Shows the core's conversations and follows them: each change shown, each line typed sent privately,
    //! each conversation seen marked read.
    void Follow(world::ClientCore& core);
    //! Brings that person's tab to the front, made empty when there was none (a conversation the user
    //! starts).
    void Select(const QString& person);
    //! The person whose tab is in front, or empty.
    QString Current() const;
    //! Brings the person's tab to the front with the line that began with text, said at when, selected
    //! and in view (the latest such line when none was said at that minute); false when it is not shown.
    bool Reveal(const QString& person, const QDateTime& when, const QString& text);

    //! "Exportar..." (Ctrl+S): the conversation in front, whole, into a file the user names.
    void Export();
    //! Where the export writes (tests answer instead of the file dialog).
    AskExportFile askFile;
    //! The whole conversation with a person, oldest first (Follow reads it from the core).
    std::function<std::vector<world::ChatStore::Line>(const QString& person)> linesOf;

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
    //! Shows every conversation that changed since the last pass.
    void showChanged();
    void refresh(const world::Conversations::Conversation& conversation);
    //! The page's view and message box, made the first time it is in front, with the conversation.
    void build(QWidget* page);
    //! Writes the conversation's new lines into a built page (all of them when it is another conversation,
    //! or when lines were let go).
    void fill(QWidget* page, const world::Conversations::Conversation& conversation);
    void markFrontRead();

    const world::Conversations& conversations_;
    QTabWidget* tabs_ = nullptr;
    QStringList changed_; // people whose conversation changed since the last pass
    QTimer* pass_ = nullptr;
    QLabel* none_ = nullptr; //!< says how a conversation starts, while there is none
    QPushButton* export_ = nullptr;
};

} // namespace tivaro::ui
