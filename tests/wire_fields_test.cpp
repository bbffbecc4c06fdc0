/*
 * Checks the wire field codecs against fixed byte strings. Numbers travel as a sign byte and three
 * magnitude bytes, and names as a fixed-width scrambled field that is trimmed on decode. Lists are
 * split at semicolons.
 */
#include "net/wire_fields.h"

#include <gtest/gtest.h>
#include <string>

namespace tivaro {
namespace {

// Builds a byte string from small integers, so that zero bytes and bytes above 127 can be written
// inline.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST(NumberField, EncodesSignAndThreeMagnitudeBytes) {
    struct Case {
        std::int32_t value;
        std::string wire;
    };
    // The magnitude is big-endian: 70000 is 1·65536 + 17·256 + 112, giving bytes 1, 17, 112.
    const Case cases[] = {
        {0, bytes({'+', 0, 0, 0})},
        {-1, bytes({'-', 0, 0, 1})},
        {70000, bytes({'+', 1, 17, 112})},
        {200, bytes({'+', 0, 0, 200})},
        {-225, bytes({'-', 0, 0, 225})},
        {16777215, bytes({'+', 255, 255, 255})},
        {-16777215, bytes({'-', 255, 255, 255})},
        {16777216 + 5, bytes({'+', 0, 0, 5})}, // only the low 24 bits of the magnitude travel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeNumber(c.value), c.wire) << c.value;
        // Values outside ±16777215 lose their high bits on encoding, so they cannot round-trip.
        // 16777221 would decode as 5, so these values are only checked one way.
        if (c.value >= -16777215 && c.value <= 16777215) {
            EXPECT_EQ(DecodeNumber(c.wire), c.value) << c.value;
        }
    }
}

// Only a first byte of '-' makes the value negative. A '-' with a zero magnitude still decodes as
// plain 0.
TEST(NumberField, DecodesAnyFirstByteOtherThanMinusAsPlus) {
    EXPECT_EQ(DecodeNumber(bytes({42, 0, 1, 0})), 256);
    EXPECT_EQ(DecodeNumber(bytes({0, 0, 0, 7})), 7);
    EXPECT_EQ(DecodeNumber(bytes({'-', 0, 0, 0})), 0);
    EXPECT_EQ(DecodeNumber(bytes({'+', 255, 255, 255})), 16777215);
}

TEST(NameField, RoundTripsPadsCutsAndTrims) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    const Case cases[] = {
        {"Ana", "Ana"},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"}, // 25 characters: the first 20 travel
        {"  both ends  ", "both ends"},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // inner bytes below 33 survive
        {"\xE7\xE3o:user", "\xE7\xE3o:user"},             // cp1252 bytes unchanged
    };
    for (const Case& c : cases) {
        const std::string wire = EncodeName(c.text);
        // Every name encodes to exactly the field width, whether it is empty or longer than the
        // field.
        ASSERT_EQ(wire.size(), NameFieldWidth);
        EXPECT_EQ(DecodeName(wire), c.decoded);
    }
}

// The expected bytes are computed from the keys rather than written out, so the test pins down the
// XOR layout without listing scrambled bytes.
TEST(NameField, IsScrambledWithBothKeys) {
    // "A" then 19 spaces, each byte XORed with the first and the second key.
    const std::string first = "##%%PedraLisa%%##713", second = "QW#%*&Lrt@!$M.,:.,pz";
    std::string expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(static_cast<char>((i == 0 ? 'A' : ' ') ^ first[i] ^ second[i]));
    EXPECT_EQ(EncodeName("A"), expected);
}

// A trailing ";" ends the last item rather than opening an empty one. Empty text gives no items,
// and ";;" gives two empty ones.
TEST(ListText, SplitsAtEverySemicolon) {
    EXPECT_EQ(SplitList("a;b;c;"), (StringList{"a", "b", "c"}));
    EXPECT_EQ(SplitList(""), StringList{});
    EXPECT_EQ(SplitList(";;"), (StringList{"", ""}));
    EXPECT_EQ(SplitList("a;tail"), (StringList{"a", "tail"})); // text after the last ";" is a last item
}

} // namespace
} // namespace tivaro
