/*
 * Converts text between cp1252 bytes and UTF-8, and through UTF-8 between cp1252 and QString.
 * Decoding turns each byte into one code point, using the High table for 0x80..0x9F and the byte's
 * own value elsewhere. Encoding reads UTF-8 one sequence at a time and maps each code point back
 * to a byte, writing "?" for anything it cannot place.
 */
#include "common/cp1252.h"

#include "common/text.h"

#include <array>
#include <cstdint>

namespace tivaro {

namespace {

// 0x80..0x9F are where cp1252 differs from Latin-1; 0 marks an undefined byte.
constexpr std::array<char16_t, 32> High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, which covers every value passed here, because bytes and table
// entries are all below 0x10000.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Below 0x80 and in 0xA0..0xFF a code point keeps its value. Any other is looked up in the table,
// and zero entries are skipped so nothing maps to an undefined byte.
char toCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < High.size(); ++i)
        if (High[i] != 0 && High[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0) {
            appendUtf8(out, High[b - 0x80] ? High[b - 0x80] : 0xFFFD);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Sequence length from the lead byte; a stray continuation byte or an invalid lead gives
        // 0.
        const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > utf8.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // Keeps only the lead byte's payload bits: for len 3 the mask is 0x7F >> 3 = 0x0F.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cont = static_cast<unsigned char>(utf8[i + k]);
            ok = ok && (cont >> 6) == 2;
            c = (c << 6) | (cont & 0x3F);
        }
        out.push_back(ok ? toCp1252(c) : '?');
        // After a bad continuation only the lead byte is consumed, so the following byte is
        // examined afresh.
        i += ok ? len : 1;
    }
    return out;
}

QString fromWire(std::string_view wire) {
    return QString::fromStdString(cp1252ToUtf8(wire));
}

std::string toWire(const QString& text) {
    return utf8ToCp1252(text.toStdString());
}

bool SameName(const QString& a, const QString& b) {
    return SameName(toWire(a), toWire(b));
}

} // namespace tivaro
