/*
 * Reads and writes single values in one INI section of a settings file, and checks texts before
 * they are stored. Each write loads the whole file, changes one value and saves it again. Writes
 * are refused when the path is not a regular file, so they never create the file. The two static
 * checks take text from outside and test its shape only.
 */
#include "net/machine_settings.h"

#include "common/host_port.h"
#include "common/ini_file.h"

#include <QUrl>
#include <cctype>
#include <mutex>
#include <system_error>

namespace tivaro {

namespace {
// Load, change and save form one read-modify-write, so two unserialized writers could each save a
// copy missing the other's value.
std::mutex writing; // downloads finish on threads of their own; one write at a time keeps every value
} // namespace

MachineSettings::MachineSettings(std::filesystem::path file)
    : file_(std::move(file)) {}

std::string MachineSettings::Read(std::string_view name) const {
    return IniFile::load(file_).value(Section, name, "");
}

bool MachineSettings::Write(std::string_view name, std::string_view value) const {
    const std::lock_guard lock(writing);
    std::error_code ec;
    // Only a file that already exists and is a regular file takes a write, and an error from the
    // file system also counts as missing.
    if (!std::filesystem::is_regular_file(file_, ec)) return false;
    IniFile ini = IniFile::load(file_);
    ini.setValue(Section, name, value);
    return ini.save(file_);
}

} // namespace tivaro

namespace tivaro {

bool MachineSettings::PlausibleBannerAddress(std::string_view text) {
    if (text.empty() || text.size() > MaxAddress) return false;
    // Rejecting blanks, control bytes and non-ASCII first leaves QUrl in strict mode only
    // printable ASCII to judge.
    for (const char c : text)
        if (c <= ' ' || c > '~') return false;
    const QUrl url(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool MachineSettings::PlausibleHost(std::string_view text) {
    // Port 21 is the default passed to ParseHostPort for a text with no ":port".
    const std::optional<HostPort> place = ParseHostPort(text, 21);
    if (!place) return false;
    const std::string_view host = place->host;
    // A DNS name (or a dotted address): labels of letters, digits and "-", at most 253 bytes.
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.') return false;
    std::size_t label = 0;
    for (const char c : host) {
        if (c == '.') {
            // An empty label, as between the dots of "a..b", is refused at the second dot, and
            // edge dots are caught above.
            if (label == 0) return false;
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            // A label is 1 to 63 bytes of letters, digits and "-".
            if (++label > 63) return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace tivaro
