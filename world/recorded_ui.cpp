#include "world/recorded_ui.h"

#include "common/cp1252.h"

#include <QStringList>

namespace tivaro::world {

void RecordedUi::Avisar_conexao(Notice notice, bool expected) {
    const int kind = static_cast<int>(notice);
    keep(notices, std::pair(kind, expected));
    static const char* const Texts[] = {
        "", "connecting", "connected", "connection ended", "left the world", "login refused"};
    if (kind >= 1 && kind <= 5)
        say(QStringLiteral("notice: %1%2").arg(Texts[kind], expected ? " (expected)" : ""));
    if (noticed) noticed(notice, expected);
}

int RecordedUi::AppendRecipient(const std::string& name) {
    recipients.push_back(name);
    return static_cast<int>(recipients.size());
}

void RecordedUi::RemoveRecipient(int row) {
    if (row < 0 || row >= static_cast<int>(recipients.size())) return;
    recipients.erase(recipients.begin() + row);
    if (selected == row)
        selected = -1;
    else if (selected > row)
        --selected;
}

void RecordedUi::TTY(int emotion, const std::string& line) {
    keep(chat, std::pair(emotion, line));
    say(QStringLiteral("chat: ") + fromWire(line));
}

void RecordedUi::ContactPresence(const std::string& name, bool arrived) {
    keep(contacts, std::pair(name, arrived));
    say((arrived ? QStringLiteral("contact arrived: ") : QStringLiteral("contact left: ")) + fromWire(name));
}

void RecordedUi::PlayListHtml(const StringList& items) {
    keep(links, items);
    QStringList shown;
    for (const std::string& i : items)
        shown << fromWire(i);
    say(QStringLiteral("links: ") + shown.join(QStringLiteral(" | ")));
}

void RecordedUi::ShowMessageBox(const QString& caption, const QString& text) {
    keep(boxes, std::pair(caption, text));
    say(QStringLiteral("box: %1: %2")
            .arg(caption, QString(text).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
}

} // namespace tivaro::world
