/*
 * Writes chat lines to the HTML page and moves the page into the history when it grows past
 * ChatFile::LargestFile or a new conversation begins. Keep stores searchable lines separately, and
 * a daily timer deletes those older than the keeping period. ImportPast runs once per store,
 * guarded by the "imported" note, and relays ChatImport's signals. EraseAll stops any import
 * first, then clears pages and store and sets that note.
 */
#include "world/chat_log.h"

#include "common/cp1252.h"
#include "common/text.h"
#include "world/chat_import.h"
#include "world/log.h"

#include <QDateTime>
#include <QTimer>

namespace tivaro::world {

ChatLog::ChatLog(std::filesystem::path page, std::filesystem::path gifDir, QObject* parent)
    : QObject(parent)
    , file_(page, std::move(gifDir))
    , history_(page.parent_path() / "history")
    , store_(StoreOf(page))
    , forget_(new QTimer(this)) {
    // Once a day (86,400,000 ms); the timer repeats until stopped.
    forget_->setInterval(24 * 60 * 60 * 1000);
    connect(forget_, &QTimer::timeout, this, &ChatLog::forgetOld);
}

void ChatLog::SetKeeping(int days) {
    // Same days with the timer already in the right state needs nothing; a first positive call
    // still starts the timer because it is not yet active.
    if (days == keepDays_ && (days <= 0 || forget_->isActive())) return; // another preference changed
    keepDays_ = days;
    // Old lines go now, not a day later.
    forgetOld();
    if (days > 0)
        forget_->start();
    else
        forget_->stop();
}

void ChatLog::forgetOld() {
    if (keepDays_ > 0) store_.Forget(QDateTime::currentDateTime().addDays(-keepDays_).toMSecsSinceEpoch());
}

void ChatLog::ImportPast() {
    // Skipped while an import runs, when the store did not open, or once the note says it is done.
    if (import_ || !store_.IsOpen() || store_.Note(QStringLiteral("imported")) == QLatin1String("1")) return;
    import_ = new ChatImport(store_.File(), ChatImport::PagesOf(file_.Path(), history_.Pages()), this);
    connect(import_, &ChatImport::progress, this, &ChatLog::importing);
    connect(import_, &ChatImport::finished, this, &ChatLog::imported);
}

void ChatLog::EraseAll() {
    delete import_; // nothing from before comes back in after
    import_ = nullptr;
    putAway();
    std::error_code ec;
    for (const std::filesystem::path& page : history_.Pages()) {
        std::filesystem::remove(page, ec);
        std::filesystem::remove(ChatFile::TimesOf(page), ec);
    }
    if (!store_.ForgetAll())
        logRefusal(lcWorld(), "chat store", QStringLiteral("the chat store could not be emptied"));
    store_.SetNote(QStringLiteral("imported"), QStringLiteral("1"));
    emit begun();
}

ChatLog::~ChatLog() {
    delete import_; // stops between two pages, before anything it reports to goes
    file_.DestroyHTMLFile();
}

void ChatLog::putAway() {
    file_.DestroyHTMLFile();
    history_.Keep(file_.Path(), world_, file_.Started()); // no chat is lost
    file_.CreateHTMLChatFile();
}

void ChatLog::Begin(const QString& world) {
    putAway();
    world_ = world;
    toldDiskFull_ = false;
    emit begun();
}

void ChatLog::Keep(const Heard& l) {
    // New lines are not stored, though the page still gets them through Write.
    if (keepDays_ == Preferences::KeepNothing) return;
    ChatStore::Line kept{
        QDateTime::currentMSecsSinceEpoch(), world_, l.sender, l.recipient, l.text, l.kind, l.own};
    kept.mention = l.mention;
    store_.Add(std::move(kept));
}

void ChatLog::Write(int emotion, const std::string& line, bool mention) {
    if (!file_.UpdateHTMLChatFile(emotion, line)) {
        logRefusal(lcWorld(), "chat file", QStringLiteral("a chat line could not be written"));
        // Begin clears the flag, so the notice comes at most once per conversation.
        if (file_.KeepingDiskFree() && !toldDiskFull_) {
            toldDiskFull_ = true;
            emit diskNearlyFull();
        }
    }
    // The page keeps its lines when the file goes into the history: the view goes on as it was.
    if (file_.Size() > ChatFile::LargestFile) putAway();
    // The view gets the line cut and decoded from cp1252, while the page got it whole.
    emit written(fromWire(file_.LineFor(emotion, CutLongLine(line))), mention);
}

} // namespace tivaro::world
