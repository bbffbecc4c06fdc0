#include "net/machine_settings.h"

#include "common/ini_file.h"

#include <mutex>
#include <system_error>

namespace tivaro {

namespace {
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
    if (!std::filesystem::is_regular_file(file_, ec)) return false;
    IniFile ini = IniFile::load(file_);
    ini.setValue(Section, name, value);
    return ini.save(file_);
}

} // namespace tivaro
