#pragma once
// What a client core shows, kept: the recipients, chat lines, notices, message boxes, links and contacts'
// comings and goings. The headless client prints from it; tests read it.

#include "world/client_core.h"

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace tivaro::world {

//! Each record keeps its last Kept entries (up to twice that between trims): a client that runs for days
//! must not keep everything it ever showed.
class RecordedUi : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t Kept = 1000;

    //! Records what core shows from now on.
    void Follow(ClientCore& core);

    std::vector<std::pair<int, std::string>> chat;  //!< (emotion, line as the chat page has it), cp1252
    std::vector<std::pair<int, bool>> notices;      //!< (kind as its number, expected)
    std::vector<std::pair<QString, QString>> boxes; //!< (caption, text)
    std::vector<Links> links;
    std::vector<std::pair<std::string, bool>> contacts; //!< (name, arrived), cp1252
    bool messageBoxEnabled = false, worldFocused = false;
    //! Called for every line worth printing (the headless client logs them).
    std::function<void(const QString&)> log;

    //! The recipient list as the core has it (cp1252 names), and the row chosen (-1: nobody).
    std::vector<std::string> Recipients() const;
    int Selected() const;

private:
    template <class T, class V> static void keep(std::vector<T>& record, V&& value) {
        if (record.size() >= 2 * Kept) record.erase(record.begin(), record.end() - (Kept - 1));
        record.emplace_back(std::forward<V>(value));
    }
    void say(const QString& line) const {
        if (log) log(line);
    }
    void line(int emotion, const QString& text);

    ClientCore* core_ = nullptr;
};

} // namespace tivaro::world
