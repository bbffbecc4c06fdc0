#pragma once
// The forms a Gen message's text takes: info request, info reply with its block, picture.

#include <optional>
#include <string>
#include <string_view>

namespace tivaro {

inline constexpr std::string_view GenInfoRequest = "IR";

//! The identity a user sends in a Gen info reply. Sex and country are indexes of the identity form's lists
//! ("Masculino" 0, "Feminino" 1; "Brasil" 0, "Outro" 1).
struct InfoBlock {
    std::string description; //!< at most 100 bytes fit its column
    std::string place;       //!< 30
    std::string age;         //!< 3
    std::string birthDate;   //!< "DD/MM/YYYY"
    int sex = 0;
    int country = 0;
    bool operator==(const InfoBlock&) const = default;
};

//! "II" and the block: each text right-aligned in its width with spaces on the left, never cut.
std::string EncodeInfoReply(const InfoBlock& block);
//! Cuts the fields of an "II" text at their positions and trims them; nullopt when it is not an info
//! reply or the sex or country column is not a decimal number.
std::optional<InfoBlock> DecodeInfoReply(std::string_view msg);

//! A Gen picture: "G", the object's name, ";", a file name.
struct GenPicture {
    std::string objectName;
    std::string fileName;
    bool operator==(const GenPicture&) const = default;
};
std::optional<GenPicture> DecodeGenPicture(std::string_view msg);

} // namespace tivaro
