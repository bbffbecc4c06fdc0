#include "world/chat_history.h"

#include "world/chat_file.h"

#include <algorithm>
#include <system_error>

namespace tivaro::world {

namespace fs = std::filesystem;

ChatHistory::ChatHistory(fs::path folder, int limit)
    : folder_(std::move(folder))
    , limit_(std::max(limit, 1)) {}

fs::path ChatHistory::Keep(const fs::path& page, const QString& world, const QDateTime& when) {
    std::error_code ec;
    const auto size = fs::file_size(page, ec);
    if (ec) return {};
    if (size <= ChatFile::HeaderSize()) { // nothing was said
        fs::remove(page, ec);
        fs::remove(ChatFile::TimesOf(page), ec);
        return {};
    }
    // The name sorts by time; the world's name is kept readable but only as a plain file name.
    QString name = world.left(60);
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_')) c = QLatin1Char(' ');
    name = name.simplified();
    const QString stem = when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz")) +
                         (name.isEmpty() ? QString() : QStringLiteral(" ") + name);
    fs::create_directories(folder_, ec);
    fs::path kept = folder_ / (stem.toStdString() + ".html");
    for (int n = 2; fs::exists(kept, ec); ++n)
        kept = folder_ / (stem.toStdString() + " (" + std::to_string(n) + ").html");
    fs::rename(page, kept, ec);
    if (ec) return {};
    fs::rename(ChatFile::TimesOf(page), ChatFile::TimesOf(kept), ec); // the times go with their lines
    // The newest are kept, as many as the limit and as fit in LargestTotal together (the newest always).
    std::uintmax_t total = 0;
    const std::vector<fs::path> pages = Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto bytes = fs::file_size(pages[i], ec);
        total += ec ? 0 : bytes;
        if (i == 0 || (i < static_cast<std::size_t>(limit_) && total <= LargestTotal)) continue;
        fs::remove(pages[i], ec);
        fs::remove(ChatFile::TimesOf(pages[i]), ec);
    }
    return kept;
}

std::vector<fs::path> ChatHistory::Pages() const {
    std::vector<fs::path> pages;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".html") pages.push_back(it->path());
    std::sort(pages.begin(), pages.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() > b.filename().string();
    });
    return pages;
}

} // namespace tivaro::world
