/*
 * Brings old chat pages, the current one and those put away in the history, into the chat store on
 * a worker thread. PagesOf lists the pages with their world and the time each ended. Read parses a
 * page back into store lines, rebuilding each line's date from the times file. Run adds each page
 * once and notes it by file name, so a cancelled import resumes where it stopped and a finished
 * one does nothing.
 */
#include "world/chat_import.h"

#include "common/cp1252.h"
#include "common/regular_file.h"
#include "common/text.h"
#include "common/world_vocabulary.h"
#include "world/chat_file.h"
#include "world/log.h"

#include <QRegularExpression>
#include <QThread>
#include <cstring>

namespace tivaro::world {

namespace {

//! The text of a page's line: its emotion's picture and "<br>" off, its entities back to characters.
std::string textOf(std::string line) {
    // Undoes LineFor in reverse order: first "<br>", then the picture tag, then the blank written
    // after the text.
    if (line.size() >= 4 && line.compare(line.size() - 4, 4, "<br>") == 0) line.resize(line.size() - 4);
    // The page's text is escaped, so a literal "<img src=\"" can only be the page's own picture
    // tag.
    if (const auto img = line.rfind("<img src=\""); img != std::string::npos && line.back() == '>')
        line.resize(img);
    if (!line.empty() && line.back() == ' ') line.pop_back();
    static const std::pair<const char*, char> Entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string text;
    text.reserve(line.size());
    // Entities are only matched at '&'; an '&' that starts none of the five stays as it is, so "a
    // &amp;&x" gives "a &&x".
    for (std::size_t i = 0; i < line.size();) {
        bool replaced = false;
        if (line[i] == '&')
            for (const auto& [entity, c] : Entities)
                if (line.compare(i, std::strlen(entity), entity) == 0) {
                    text.push_back(c);
                    i += std::strlen(entity);
                    replaced = true;
                    break;
                }
        if (!replaced) text.push_back(line[i++]);
    }
    return text;
}

constexpr std::size_t LargestPage =
    ChatFile::LargestFile + 2 * LongestFileLine; // a page past it is no page of ours

} // namespace

std::vector<ChatImport::Page> ChatImport::PagesOf(const std::filesystem::path& page,
                                                  const std::vector<std::filesystem::path>& history) {
    std::vector<Page> pages;
    std::error_code ec;
    // The current page has no world in its name; its end is its last write time, converted from
    // the file clock to system seconds.
    if (const auto written = std::filesystem::last_write_time(page, ec); !ec)
        pages.push_back(
            {page, QString(),
             QDateTime::fromSecsSinceEpoch(std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::file_clock::to_sys(written).time_since_epoch())
                                               .count())});
    // "2026-12-13_21-05-11-123 Praça (2).html": when it was put away, and its world.
    static const QRegularExpression name(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d-\\d{3}) ?(.*?)( \\(\\d+\\))?$"));
    for (const std::filesystem::path& file : history) {
        const QRegularExpressionMatch m = name.match(QString::fromStdString(file.stem().string()));
        if (!m.hasMatch()) continue;
        pages.push_back({file, m.captured(2),
                         QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz"))});
    }
    return pages;
}

std::vector<ChatStore::Line> ChatImport::Read(const Page& page) {
    std::vector<ChatStore::Line> lines;
    const std::optional<std::string> bytes = ReadRegularFile(page.file, LargestPage);
    const std::uintmax_t header = ChatFile::HeaderSize();
    // A page that can't be read, is shorter than the header or doesn't start with "<HTML>" is
    // logged and gives no lines.
    if (!bytes || bytes->size() < header || bytes->compare(0, 6, "<HTML>") != 0) {
        logRefusal(lcWorld(), "import",
                   QStringLiteral("not brought into the chat store (not a chat page): %1")
                       .arg(QString::fromStdString(page.file.string())));
        return lines;
    }
    std::vector<std::string> texts;
    // Lines are split on "\r\n" after the header, and empty lines are skipped.
    for (std::size_t at = header; at < bytes->size();) {
        std::size_t end = bytes->find("\r\n", at);
        if (end == std::string::npos) end = bytes->size();
        if (end > at) texts.push_back(textOf(bytes->substr(at, end - at)));
        at = end + 2;
    }
    // Times are taken by index; a missing or malformed entry is "" and leaves that line with the
    // time of the line after it.
    const std::vector<std::string> times = ChatFile::ReadTimes(page.file, texts.size());
    // Backwards from its end: a time later than the line after it was the day before.
    QDateTime when = page.ended.isValid() ? page.ended : QDateTime::currentDateTime();
    lines.resize(texts.size());
    // In "< a para b >: x" the blanks around ">" mark another's line and ">:" without them marks
    // the user's own. The lazy captures split at the first " para ".
    static const QRegularExpression said(QStringLiteral("^< (.+?) para (.+?)( >: |>:)(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // The loop walks backwards from the page's end. With an end of 01:00 and last lines timed
    // 23:58 then 00:50, the 00:50 line falls on the same day, and 23:58, being later than 00:50,
    // moves to the day before.
    for (std::size_t i = texts.size(); i-- > 0;) {
        if (i < times.size() && !times[i].empty()) {
            const QTime t = QTime::fromString(QString::fromStdString(times[i]), QStringLiteral("HH:mm:ss"));
            if (t.isValid()) {
                QDateTime at(when.date(), t);
                if (at > when) at = at.addDays(-1);
                when = at;
            }
        }
        ChatStore::Line& l = lines[i];
        l.time = when.toMSecsSinceEpoch();
        l.world = page.world;
        // The page holds the wire's bytes, which fromWire turns into text before matching.
        const QString text = fromWire(texts[i]);
        if (const QRegularExpressionMatch m = said.match(text); m.hasMatch()) {
            l.sender = m.captured(1);
            l.recipient = m.captured(2);
            l.own = m.captured(3) == QLatin1String(">:");
            l.text = m.captured(4);
            l.kind =
                l.recipient == QLatin1String(Everybody) ? ChatStore::Kind::Public : ChatStore::Kind::Private;
        } else {
            l.text = text;
            l.kind = ChatStore::Kind::Notice;
        }
    }
    return lines;
}

int ChatImport::Run(const std::filesystem::path& file, const std::vector<Page>& pages,
                    const std::function<void(int, int)>& progress, const std::atomic<bool>* cancel) {
    ChatStore store(file);
    // Gives 0 when the store can't be opened or the whole import was already marked done.
    if (!store.IsOpen() || store.Note("imported") == QLatin1String("1")) return 0;
    int brought = 0, done = 0;
    for (const Page& page : pages) {
        // Cancelling is only checked between pages, and leaving here skips the final note, so the
        // next run resumes.
        if (cancel && *cancel) return brought;
        const QString key =
            QStringLiteral("imported:") + QString::fromStdString(page.file.filename().string());
        // The note is set whether or not AddBefore took the lines, so each page is read at most
        // once across runs.
        if (store.Note(key).isEmpty()) {
            std::vector<ChatStore::Line> lines = Read(page);
            if (store.AddBefore(lines)) brought += static_cast<int>(lines.size());
            store.SetNote(key, QStringLiteral("1"));
        }
        // Progress is reported after every page, whether it was read or skipped.
        if (progress) progress(++done, static_cast<int>(pages.size()));
    }
    store.SetNote(QStringLiteral("imported"), QStringLiteral("1"));
    return brought;
}

ChatImport::ChatImport(std::filesystem::path file, std::vector<Page> pages, QObject* parent)
    : QObject(parent)
    , thread_(QThread::create([this, file = std::move(file), pages = std::move(pages)] {
        const int brought = Run(
            file, pages, [this](int done, int total) { emit progress(done, total); }, &cancel_);
        emit finished(brought);
    })) {
    thread_->setParent(this);
    thread_->start(QThread::LowPriority);
}

ChatImport::~ChatImport() {
    // The thread's lambda uses this and cancel_, so the destructor sets the flag and waits for the
    // current page to end before the object goes.
    cancel_ = true;
    thread_->wait();
}

} // namespace tivaro::world
