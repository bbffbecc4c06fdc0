/*
 * Follow hooks the core's signals so that each one adds an entry to one of the public records and
 * passes a printable line to log. The records are trimmed by keep. When a record reaches 2 × Kept
 * (2000) entries, all but the last Kept − 1 (999) are erased before the new entry is added, which
 * leaves 1000. Recipients and Selected are not records: they read the followed core live. Before
 * Follow they give an empty list and -1.
 */
#include "world/recorded_ui.h"

#include "common/cp1252.h"

#include <QStringList>

namespace tivaro::world {

void RecordedUi::Follow(ClientCore& core) {
    core_ = &core;
    connect(&core, &ClientCore::noticed, this, [this](const ConnectionNotice& n) {
        const int kind = static_cast<int>(n.kind);
        keep(notices, std::pair(kind, n.expected));
        // Texts is indexed by the kind's number. Kinds outside 1 to 5 are still kept in notices
        // but print nothing.
        static const char* const Texts[] = {
            "", "connecting", "connected", "connection ended", "left the world", "login refused"};
        if (kind >= 1 && kind <= 5)
            say(QStringLiteral("notice: %1%2").arg(Texts[kind], n.expected ? " (expected)" : ""));
    });
    connect(&core, &ClientCore::said, this, [this](const Said& s) { line(s.emotion, s.Formatted()); });
    connect(&core, &ClientCore::told, this, [this](const QString& text) { line(NeutralEmotion, text); });
    connect(&core, &ClientCore::contactPresence, this, [this](const QString& name, bool arrived) {
        // The name is kept in its cp1252 wire form, while the printed line uses the QString.
        keep(contacts, std::pair(toWire(name), arrived));
        say((arrived ? QStringLiteral("contact arrived: ") : QStringLiteral("contact left: ")) + name);
    });
    connect(&core, &ClientCore::linksOffered, this, [this](const Links& offered) {
        keep(links, offered);
        QStringList shown;
        // Each link adds its title and then its address, so two links print as "links: A | a | B |
        // b".
        for (const Link& l : offered)
            shown << l.title << l.address;
        say(QStringLiteral("links: ") + shown.join(QStringLiteral(" | ")));
    });
    connect(&core, &ClientCore::messageBox, this, [this](const QString& caption, const QString& text) {
        keep(boxes, std::pair(caption, text));
        say(QStringLiteral("box: %1: %2")
                .arg(caption, QString(text).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
    });
    // These two flags hold only the latest value, not a history.
    connect(&core, &ClientCore::messageBoxEnabled, this, [this](bool on) { messageBoxEnabled = on; });
    connect(&core, &ClientCore::worldFocusWanted, this, [this](bool on) { worldFocused = on; });
}

void RecordedUi::line(int emotion, const QString& text) {
    keep(chat, std::pair(emotion, toWire(text)));
    say(QStringLiteral("chat: ") + text);
}

std::vector<std::string> RecordedUi::Recipients() const {
    std::vector<std::string> names;
    if (core_)
        for (const QString& name : core_->Recipients().Names())
            names.push_back(toWire(name));
    return names;
}

int RecordedUi::Selected() const {
    // This is -1 both when nothing is followed and when the core has no valid chosen index.
    return core_ && core_->Recipients().ChosenIndex().isValid() ? core_->Recipients().ChosenIndex().row()
                                                                : -1;
}

} // namespace tivaro::world
