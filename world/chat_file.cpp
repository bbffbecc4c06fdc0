#include "world/chat_file.h"

#include "common/regular_file.h"
#include "common/text.h"
#include "common/world_vocabulary.h"

#include <QTime>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <system_error>

namespace tivaro::world {

namespace {
// The header, byte for byte: note the blank after "content=" and the one before "=" in the size.
constexpr const char* Header = "<HTML><head><META HTTP-EQUIV=\"Refresh\" content= \"1\"></head>\r\n"
                               "<body onload=\"window.scroll(0, document.body.scrollHeight)\">\r\n"
                               "<font face=\"Arial\" size =\"2\">\r\n";
} // namespace

ChatFile::ChatFile(std::filesystem::path file, std::filesystem::path gifDir, std::uintmax_t freeSpaceFloor)
    : file_(std::move(file))
    , gifDir_(std::move(gifDir))
    , floor_(freeSpaceFloor) {}

ChatFile::~ChatFile() {
    DestroyHTMLFile();
}

void ChatFile::CreateHTMLChatFile() {
    DestroyHTMLFile();
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    out_ = OpenRegularFile(file_, "wb");
    size_ = checkedAt_ = 0;
    keepingDiskFree_ = false;
    started_ = QDateTime::currentDateTime();
    if (!out_) return;
    std::fputs(Header, out_);
    std::fflush(out_);
    size_ = HeaderSize();
    times_ = OpenRegularFile(TimesOf(file_), "wb");
}

void ChatFile::DestroyHTMLFile() {
    if (out_) std::fclose(out_);
    if (times_) std::fclose(times_);
    out_ = times_ = nullptr;
}

std::vector<std::string> ChatFile::ReadTimes(const std::filesystem::path& page, std::size_t limit,
                                             std::size_t first) {
    std::vector<std::string> times;
    std::FILE* in = OpenRegularFile(TimesOf(page), "rb");
    if (!in) return times;
    if (first > 0 && std::fseek(in, static_cast<long>(first * 9), SEEK_SET) != 0) { // "HH:mm:ss\n" each
        std::fclose(in);
        return times;
    }
    char line[16];
    while (times.size() < limit && std::fgets(line, sizeof line, in)) {
        std::string t(line);
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
            t.pop_back();
        times.push_back(t.size() == 8 ? t : std::string()); // "HH:mm:ss", or unknown
    }
    std::fclose(in);
    return times;
}

namespace {
//! A line of a page, without its line break, cut to LongestKeptLine bytes of text; its tags stay whole.
std::string cutPageLine(std::string_view line) {
    if (line.size() <= LongestKeptLine + 512) return std::string(line);
    std::string_view head = line.substr(0, LongestKeptLine);
    // The file's text is escaped: a "<" opens one of the page's own tags, a "&" an entity.
    if (const auto lt = head.rfind('<');
        lt != std::string_view::npos && head.find('>', lt) == std::string_view::npos)
        head = head.substr(0, lt);
    if (const auto amp = head.rfind('&');
        amp != std::string_view::npos && head.find(';', amp) == std::string_view::npos)
        head = head.substr(0, amp);
    return std::string(head) + " [...] <br>";
}
} // namespace

bool ChatFile::CopyTail(const std::filesystem::path& page, const std::filesystem::path& copy,
                        std::size_t lines) {
    std::FILE* in = OpenRegularFile(page, "rb");
    if (!in) return false;
    // One pass over the page, keeping its latest lines already cut: memory stays within lines of
    // LongestKeptLine, whatever the page's size or the length of its lines.
    constexpr std::size_t HeaderLines = 3;
    constexpr std::size_t Read = LongestKeptLine + 1024; // of a line, enough to know how to cut it
    std::deque<std::string> kept;
    std::size_t pageLines = 0;
    std::string current;
    const auto endLine = [&] {
        if (!current.empty() && current.back() == '\r') current.pop_back();
        if (pageLines++ >= HeaderLines) {
            kept.push_back(cutPageLine(current));
            if (kept.size() > lines) kept.pop_front();
        }
        current.clear();
    };
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        for (const char* at = buffer; at < buffer + got;) {
            const char* nl =
                static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(buffer + got - at)));
            const char* end = nl ? nl : buffer + got;
            current.append(at, std::min<std::size_t>(static_cast<std::size_t>(end - at),
                                                     Read - std::min(Read, current.size())));
            if (nl) endLine();
            at = end + (nl ? 1 : 0);
        }
    }
    if (!current.empty()) endLine();
    std::fclose(in);
    std::FILE* out = OpenRegularFile(copy, "wb");
    if (!out) return false;
    std::fputs(Header, out);
    for (const std::string& line : kept) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputs("\r\n", out);
    }
    const bool written = std::fclose(out) == 0;
    // The times of the lines shown: the page's times file has one a chat line, in order.
    const std::size_t chatLines = pageLines > HeaderLines ? pageLines - HeaderLines : 0;
    if (std::FILE* t = OpenRegularFile(TimesOf(copy), "wb")) {
        for (const std::string& time : ReadTimes(page, kept.size(), chatLines - kept.size()))
            std::fprintf(t, "%s\n", time.c_str());
        std::fclose(t);
    }
    return written;
}

std::uintmax_t ChatFile::HeaderSize() {
    return std::char_traits<char>::length(Header);
}

const char* ChatFile::EmotionPicture(int kind) {
    switch (kind) {
    case static_cast<int>(ActionCode::Happy):
        return "alegre.gif";
    case static_cast<int>(ActionCode::Sad):
        return "triste.gif";
    case static_cast<int>(ActionCode::Angry):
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
    // Free space is looked at every megabyte written, and again while lines are left out.
    if (keepingDiskFree_ || size_ - checkedAt_ >= (1u << 20) || checkedAt_ == 0) {
        checkedAt_ = size_;
        std::error_code ec;
        const auto space = std::filesystem::space(file_.parent_path(), ec);
        keepingDiskFree_ = !ec && space.available < floor_;
    }
    if (keepingDiskFree_) return false;
    const std::string line = LineFor(kind, CutLongLine(text, LongestFileLine)) + "\r\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), out_) == line.size();
    size_ += line.size();
    if (times_ && written) {
        const QByteArray now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss\n")).toLatin1();
        std::fputs(now.constData(), times_);
        std::fflush(times_);
    }
    return std::fflush(out_) == 0 && written;
}

} // namespace tivaro::world
