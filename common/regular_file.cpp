/*
 * Opens a named path with open(2), uses fstat to check that it is a regular file, and only then
 * hands it over as a FILE*; ReadRegularFile reads through it under a size limit.
 */
#include "common/regular_file.h"

#include "common/log_limit.h"

#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFiles, "tivaro.files", QtInfoMsg)

namespace tivaro {

namespace {
void refuse(const std::filesystem::path& path, const char* why) {
    logRefusal(
        lcFiles(), "file",
        QStringLiteral("%1 not opened: %2").arg(QString::fromStdString(path.string()), QLatin1String(why)));
}
} // namespace

std::FILE* OpenRegularFile(const std::filesystem::path& path, const char* mode) {
    // Only the first mode character is read: "r" reads, "a" appends, and anything else writes and
    // truncates.
    const bool reading = mode[0] == 'r', appending = mode[0] == 'a';
    // O_NONBLOCK: opening a pipe (or a device that waits) returns at once, to be refused below. O_TRUNC is
    // left to after the check, so that nothing but a regular file is ever cut.
    const int flags = (reading ? O_RDONLY : O_WRONLY | O_CREAT | (appending ? O_APPEND : 0)) | O_NONBLOCK |
                      O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // A missing file is normal here and is not logged.
        if (errno != ENOENT) refuse(path, std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(path, "not a regular file");
        return nullptr;
    }
    const int status = ::fcntl(fd, F_GETFL);
    // Blocking mode is restored for the reads and writes that follow, and only a "w" open is cut,
    // after the check.
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        (!reading && !appending && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        refuse(path, std::strerror(errno));
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) ::close(fd);
    return file;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
    std::FILE* in = OpenRegularFile(path, "rb");
    if (!in) return std::nullopt;
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        // Checked before appending, so the text never exceeds limit bytes; one byte over fails the
        // whole read.
        if (text.size() + got > limit) {
            std::fclose(in);
            refuse(path, "larger than the program reads");
            return std::nullopt;
        }
        text.append(buffer, got);
    }
    // A read error ends the loop just as end of file does; ferror tells the two apart.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return std::nullopt;
    return text;
}

} // namespace tivaro
