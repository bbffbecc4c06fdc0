#include "ui/chat_file.h"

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
    out_ = std::fopen(file_.c_str(), "wb");
    if (!out_) return;
    std::fputs(Header, out_);
    std::fflush(out_);
}

void ChatFile::DestroyHTMLFile() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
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
    return std::fflush(out_) == 0 && written;
}

} // namespace tivaro::ui
