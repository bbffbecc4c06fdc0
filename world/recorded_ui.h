#pragma once
// An IClientUi that keeps what the world shows: the recipient list, chat lines, notices and message boxes.
// The headless client prints from it; tests read it.

#include "common/world_vocabulary.h"
#include "world/client_ui.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace tivaro::world {

//! Each record keeps its last Kept entries (up to twice that between trims): a client that runs for days
//! must not keep everything it ever showed.
class RecordedUi : public IClientUi {
public:
    static constexpr std::size_t Kept = 1000;

    std::string nickname, password = LoginPassword, avatar = "bela";
    InfoBlock identity;
    std::vector<std::string> recipients;
    int selected = -1;
    bool messageBoxEnabled = false, worldFocused = false;
    std::vector<std::pair<int, std::string>> chat;  //!< (emotion, line), cp1252
    std::vector<std::pair<int, bool>> notices;      //!< (kind as its number, expected)
    std::vector<std::pair<QString, QString>> boxes; //!< (caption, text)
    std::vector<StringList> links;
    std::vector<std::pair<std::string, bool>> contacts; //!< (name, arrived)
    //! Called for every line worth printing (the headless client logs them).
    std::function<void(const QString&)> log;
    //! Called for every connection notice (the headless client's reconnection follows them).
    std::function<void(Notice, bool expected)> noticed;

    std::string Nickname() const override { return nickname; }
    std::string Password() const override { return password; }
    std::string Avatar() const override { return avatar; }
    InfoBlock Identity() const override { return identity; }
    void Avisar_conexao(Notice kind, bool expected) override;
    int AppendRecipient(const std::string& name) override;
    void SelectRecipient(int index) override { selected = index; }
    void RemoveRecipient(int row) override;
    void ClearRecipients() override { recipients.clear(), selected = -1; }
    void EnableMessageBox(bool enabled) override { messageBoxEnabled = enabled; }
    void SetWorldFocus(bool focused) override { worldFocused = focused; }
    void TTY(int emotion, const std::string& line) override;
    void Chat(const ChatLine& line) override { TTY(line.emotion, line.Formatted()); }
    void ContactPresence(const std::string& name, bool arrived) override;
    void PlayListHtml(const StringList& items) override;
    void ShowMessageBox(const QString& caption, const QString& text) override;

private:
    template <class T, class V> static void keep(std::vector<T>& record, V&& value) {
        if (record.size() >= 2 * Kept) record.erase(record.begin(), record.end() - (Kept - 1));
        record.emplace_back(std::forward<V>(value));
    }
    void say(const QString& line) const {
        if (log) log(line);
    }
};

} // namespace tivaro::world
