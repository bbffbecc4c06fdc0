/*
 * Decodes a message text by trying the layout table, and prints messages with their non-printable
 * bytes escaped.
 */
#include "net/message_layouts.h"

#include <cstdio>

namespace tivaro {

namespace wire {

void printBytes(std::ostream& os, std::string_view bytes) {
    os << '"';
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // Quote and backslash are escaped too, so the printed text stays unambiguous between its
        // quotes; byte 0x0A prints as \x0A.
        if (u >= 32 && u < 127 && c != '"' && c != '\\') {
            os << c;
        } else {
            // "\xHH" is four characters plus the terminating NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            os << hex;
        }
    }
    os << '"';
}

void printValue(std::ostream& os, const StringList& items) {
    os << '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) os << ", ";
        printBytes(os, items[i]);
    }
    os << ']';
}

} // namespace wire

std::optional<AnyMessage> decodeMessage(std::string_view bytes) {
    std::optional<AnyMessage> result;
    const auto tryLayout = [&](const auto& l) {
        auto msg = wire::decodeWith(l, bytes);
        if (msg) result.emplace(std::move(*msg));
        return msg.has_value();
    };
    // The || fold stops at the first layout that decodes, in table order. Kinds that share a
    // letter differ by sub-kind, so only one of them matches.
    std::apply([&](const auto&... l) { (tryLayout(l) || ...); }, wire::Layouts);
    return result;
}

std::ostream& operator<<(std::ostream& os, const AnyMessage& msg) {
    return std::visit([&](const auto& m) -> std::ostream& { return os << m; }, msg);
}

} // namespace tivaro
