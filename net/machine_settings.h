#pragma once
// The machine-wide settings: the banner page ("http") and the FTP host of the world list ("ftp"), in an INI
// file that the installation creates. The program only opens it: a missing file reads as empty and takes
// no writes.

#include <filesystem>
#include <string>
#include <string_view>

namespace tivaro {

class MachineSettings {
public:
    static constexpr std::string_view Section = "ControlRegTV";

    explicit MachineSettings(std::filesystem::path file);

    //! The value, or "" when it (or the file) is missing.
    std::string Read(std::string_view name) const;
    //! Replaces or adds the value; false when the file does not exist or cannot be written.
    bool Write(std::string_view name, std::string_view value) const;

    const std::filesystem::path& File() const { return file_; }

    //! Whether text may stand as the banner page: an http or https address with a host, printable ASCII
    //! without blanks, at most MaxAddress bytes.
    static bool PlausibleBannerAddress(std::string_view text);
    //! Whether text may stand as the world-list host: a host name or dotted address, then maybe ":port".
    static bool PlausibleHost(std::string_view text);
    static constexpr std::size_t MaxAddress = 2048;

private:
    std::filesystem::path file_;
};

} // namespace tivaro
