/*
 * Writes the chat page line by line. CreateHTMLChatFile opens the page and its times file and
 * writes the fixed header, and each UpdateHTMLChatFile appends one escaped line, flushed, with its
 * time beside it. DestroyHTMLFile closes both handles; it also runs at the start of creation and
 * in the destructor, so the page can be started over. ReadTimes and the static helpers work
 * without an open file.
 */
#include "ui/chat_file.h"

#include "common/regular_file.h"

#include <QTime>
#include <QUrl>
#include <string>
#include <system_error>

namespace tivaro::ui {

namespace {
// The header, byte for byte: note the blank after "content=" and the one before "=" in the size.
constexpr const char* Header = "<HTML><head><META HTTP-EQUIV=\"Refresh\" content= \"1\"></head>\r\n"
                               "<body onload=\"window.scroll(0, document.body.scrollHeight)\">\r\n"
                               "<font face=\"Arial\" size =\"2\">\r\n";
} // namespace

ChatFile::ChatFile(std::filesystem::path file, std::filesystem::path gifDir)
    : file_(std::move(file))
    , gifDir_(std::move(gifDir)) {}

ChatFile::~ChatFile() {
    DestroyHTMLFile();
}

void ChatFile::CreateHTMLChatFile() {
    DestroyHTMLFile();
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    out_ = OpenRegularFile(file_, "wb");
    // Without the page no times file is opened either, and every UpdateHTMLChatFile returns false
    // until the next creation.
    if (!out_) return;
    std::fputs(Header, out_);
    std::fflush(out_);
    times_ = OpenRegularFile(TimesOf(file_), "wb");
}

void ChatFile::DestroyHTMLFile() {
    if (out_) std::fclose(out_);
    if (times_) std::fclose(times_);
    out_ = times_ = nullptr;
}

std::vector<std::string> ChatFile::ReadTimes(const std::filesystem::path& page, std::size_t limit) {
    std::vector<std::string> times;
    std::FILE* in = OpenRegularFile(TimesOf(page), "rb");
    if (!in) return times;
    char line[16];
    // A kept time "HH:mm:ss" plus its newline fits these 16 bytes; a longer line comes back in
    // pieces, each counted as an entry.
    while (times.size() < limit && std::fgets(line, sizeof line, in)) {
        std::string t(line);
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
            t.pop_back();
        // Any other length, such as a blank or cut line, is kept as an empty entry, so the later
        // times stay matched to their lines.
        times.push_back(t.size() == 8 ? t : std::string()); // "HH:mm:ss", or unknown
    }
    std::fclose(in);
    return times;
}

std::uintmax_t ChatFile::HeaderSize() {
    return std::char_traits<char>::length(Header);
}

const char* ChatFile::EmotionPicture(int kind) {
    switch (kind) {
    case 5:
        return "alegre.gif";
    case 6:
        return "triste.gif";
    case 7:
        return "raiva.gif";
    default:
        return "";
    }
}

std::string ChatFile::Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string ChatFile::LineFor(int kind, const std::string& text) const {
    // Example: kind 5 with text a<b gives "a&lt;b " then the alegre.gif image tag and "<br>"; kind
    // 0 gives "a&lt;b <br>", with the blank always kept.
    std::string line = Escaped(text) + " ";
    if (const std::string picture = EmotionPicture(kind); !picture.empty())
        line += "<img src=\"" + PictureAddress(gifDir_ / picture) + "\">";
    return line + "<br>";
}

std::string ChatFile::PictureAddress(const std::filesystem::path& file) {
    // Percent-encoded: the page is read as windows-1252, and a folder may hold accents, "#" or "%".
    return QUrl::fromLocalFile(QString::fromStdString(file.string()))
        .toEncoded(QUrl::FullyEncoded)
        .toStdString();
}

bool ChatFile::UpdateHTMLChatFile(int kind, const std::string& text) {
    if (!out_) return false;
    const std::string line = LineFor(kind, text) + "\r\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), out_) == line.size();
    // The time is kept only for a line written whole, so a failed line adds no time.
    if (times_ && written) {
        const QByteArray now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss\n")).toLatin1();
        std::fputs(now.constData(), times_);
        std::fflush(times_);
    }
    // The line counts only if both the write and the flush succeeded.
    return std::fflush(out_) == 0 && written;
}

} // namespace tivaro::ui
