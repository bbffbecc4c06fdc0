/*
 * Checks the message codec end to end through TProtocol. Senders are compared byte for byte with
 * what a recording transport keeps. Received bytes go straight to the transport's read callback,
 * so a recorder bound to every event of the layout table sees whatever decodes. The fixture
 * attaches the transport before binding the recorder, and each test then reads either
 * transport->sent or recorder.got. Further tests cover refused encodings, printing, error
 * translation on connect, callback release when the codec goes away, and the info-reply and
 * picture forms.
 */
#include "net/gen_forms.h"
#include "net/message_layouts.h"
#include "net/protocol.h"
#include "sample_messages.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tivaro {
namespace {

// Builds a byte string from small integers, so expected wire bytes can be written as a list even
// when they include NUL or values over 127; each int is narrowed to char.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

//! A transport that keeps what is sent, so the codec's output can be compared byte for byte.
class RecordingTransport : public ICommElement {
public:
    std::vector<std::string> sent;
    TReadCallback read;
    void SendMsg(Socket, std::string_view Msg) override { sent.emplace_back(Msg); }
    void SetRead(TReadCallback c) override { read = std::move(c); }
    const TReadCallback& GetRead() const override { return read; }
    void SetOnConnect(TNotifySocketEvent) override {}
    void SetOnDisconnect(TNotifySocketEvent) override {}
    void SetOnClose(TNotifySocketEvent) override {}
    void SetOnConnecting(TNotifySocketEvent) override {}
    void Connect(const std::string&, int) override {
        // Connect always fails, which gives the connect test a transport error to watch being
        // translated.
        throw EConnectionError(ConnectionErrorText::StillActive);
    }
    void Disconnect() override {}
    void CloseConnection() override {}
};

//! Binds every event of the table and keeps what was raised, in order.
struct Recorder {
    std::vector<AnyMessage> got;
    void bind(MessageEvents& events) {
        // Applies bindOne to each layout in wire::Layouts, so a new entry in the table is bound
        // without any change to this test.
        std::apply([&](const auto&... l) { (bindOne(events, l), ...); }, wire::Layouts);
    }
    template <class L> void bindOne(MessageEvents& events, const L& l) {
        // Each layout names its event slot as a member pointer. The slot is replaced with a lambda
        // that stores the decoded message as an AnyMessage, which is why a test that reassigns a
        // slot (OnLog, OnPos) stops recording that kind.
        events.*(l.event) = [this](Socket s, const typename L::Message& m) {
            EXPECT_EQ(s, NoSocket);
            got.emplace_back(m);
        };
    }
};

struct Codec : testing::Test {
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    TProtocol protocol;
    Recorder recorder;
    Codec() {
        // The transport is attached before binding so that received bytes reach the protocol's
        // events; the recorder then assigns every event slot.
        protocol.SetCommunicationElement(transport);
        recorder.bind(protocol);
    }
    //! What the transport would deliver: the message given to the read callback.
    void receive(std::string_view msg) { transport->read(NoSocket, msg); }
};

TEST_F(Codec, SendersWriteTheWireLayouts) {
    protocol.SendMove(NoSocket, 'U', 2, 0, 20000);
    protocol.SendTurn(NoSocket, 'U', 2, 0, 600);
    protocol.SendPos(NoSocket, 0, 'U', 2, 0, 150, -225, 0, 100, 0, 0);
    protocol.SendMessage(NoSocket, 2, 0, "oi");
    protocol.SendRequestDisconnect(NoSocket);
    protocol.SendAction(NoSocket, 'U', 1, 12);
    protocol.SendGen(NoSocket, 4, 1, 'U', "IR");
    protocol.SendReloc(NoSocket, 'O', 3, 0, -1, 0, 0, 0, 0, 100);
    ASSERT_EQ(transport->sent.size(), 8u);

    // Numbers go out as a sign byte and three big-endian bytes, and the group as one ASCII digit.
    // For example, 20000 = 78·256 + 32 gives '+',0,78,32, and 2 gives '+',0,0,2.
    EXPECT_EQ(transport->sent[0], bytes({'V', 'U', '+', 0, 0, 2, '0', '+', 0, 78, 32}));
    EXPECT_EQ(transport->sent[1].size(), 11u);
    // Only the tail is pinned: 600 = 2·256 + 88 ends the turn message.
    EXPECT_EQ(transport->sent[1].substr(7), bytes({'+', 0, 2, 88}));
    // A negative value keeps its magnitude and changes the sign byte, so -225 becomes '-',0,0,225.
    EXPECT_EQ(transport->sent[2],
              bytes({'P', '+', 0, 0, 0, 'U', '+', 0, 0,   2,   '0', '+', 0, 0,   150, '-', 0, 0,
                     225, '+', 0, 0, 0, '+', 0,   0, 100, '+', 0,   0,   0, '+', 0,   0,   0}));
    // Chat carries Destiny before Number, though the sender takes Number first.
    EXPECT_EQ(transport->sent[3], bytes({'M', '+', 0, 0, 0, '+', 0, 0, 2, 'T', 'o', 'i'}));
    // A disconnect request is the single kind byte with no fields.
    EXPECT_EQ(transport->sent[4], "D");
    EXPECT_EQ(transport->sent[5], bytes({'N', 'U', '+', 0, 0, 1, '+', 0, 0, 12}));
    EXPECT_EQ(transport->sent[6], bytes({'G', '+', 0, 0, 4, '+', 0, 0, 1, 'U', 'I', 'R'}));
    EXPECT_EQ(transport->sent[7].size(), 31u);
    // Reloc's -1 is written '-',0,0,1; only the first 11 of its 31 bytes are pinned.
    EXPECT_EQ(transport->sent[7].substr(0, 11), bytes({'E', 'O', '+', 0, 0, 3, '0', '-', 0, 0, 1}));
}

TEST_F(Codec, LoginCarriesScrambledNamesAndTheAvatar) {
    protocol.SendRequestConnect(NoSocket, 'C', "Ana:user", "prumo", "Bela");
    ASSERT_EQ(transport->sent.size(), 1u);
    const std::string& login = transport->sent[0];
    // The 46 bytes are the two-byte head, two 20-byte scrambled name fields, then the 4-byte
    // avatar as the rest.
    ASSERT_EQ(login.size(), 46u);
    EXPECT_EQ(login.substr(0, 2), "CC");
    EXPECT_EQ(login.substr(2, 20), EncodeName("Ana:user"));
    EXPECT_EQ(login.substr(22, 20), EncodeName("prumo"));
    EXPECT_EQ(login.substr(42), "Bela");

    // A 16-character nickname keeps only ":use" of its suffix.
    protocol.SendRequestConnect(NoSocket, 'C', "abcdefghijklmnop:user", "prumo", "Bela");
    // Decoding the second login shows that the 20-byte name field holds 20 characters, so this
    // 21-character login loses its last letter.
    const auto decoded = decodeMessage(transport->sent[1]);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::get<RequestConnectMsg>(*decoded).Login, "abcdefghijklmnop:use");
}

TEST_F(Codec, ReconnectPlaceIsCutToFiftyBytes) {
    const std::string place = "127.0.0.1:2001";
    // The place is the whole rest after 'R'. The second message is 60 bytes long, and its 59-byte
    // place must come back as its first 50.
    receive("R" + place);
    const std::string sixty(59, 'x');
    receive("R" + sixty);
    ASSERT_EQ(recorder.got.size(), 2u);
    EXPECT_EQ(std::get<ReconnectMsg>(recorder.got[0]).Place, place);
    EXPECT_EQ(std::get<ReconnectMsg>(recorder.got[1]).Place, std::string(50, 'x'));
}

TEST_F(Codec, DropsWhatDoesNotDecode) {
    // Each bad case starts from a valid encoding and changes one byte, so it tests a single bad
    // field.
    const std::string pos = encodeMessage(PosMsg{0, 'U', 1, 0, 1, 2, 3, 4, 5, 6});
    std::string posWithLetterGroup = pos;
    posWithLetterGroup[10] = 'x'; // byte 11, the group digit
    std::string enterWithBadSubKind = encodeMessage(EnterUserMsg{0, 0, "a:user", "x"});
    // Bytes 5 and 9 are where these kinds carry a sub-kind letter; for chat this is the 'T' pinned
    // in the sender test. Any other letter there must make the message drop.
    enterWithBadSubKind[5] = 'X';
    std::string chatWithBadSubKind = encodeMessage(ChatMsg{0, 1, "oi"});
    chatWithBadSubKind[9] = 'Q';

    // Covers an empty message, an unknown kind byte with and without a body, a lowercase kind, a
    // letter where a digit belongs, bad sub-kinds, and kinds cut short of their fields.
    const std::string dropped[] = {"",
                                   "Z",
                                   "Zanything",
                                   bytes({'z', '+', 0, 0, 1}),
                                   posWithLetterGroup,
                                   enterWithBadSubKind,
                                   chatWithBadSubKind,
                                   "I",
                                   bytes({'M', '+', 0, 0, 0})};
    for (const std::string& m : dropped)
        receive(m);

    // Every message cut short of its fixed fields is dropped without reading past its end (the samples have
    // empty rest fields, so every shorter prefix lacks a fixed field).
    const std::string whole[] = {pos,
                                 encodeMessage(AcceptMsg{"x:user", 'A'}),
                                 encodeMessage(EnterObjMsg{0, 3, "caixa:obj", ""}),
                                 encodeMessage(ExitUserMsg{2}),
                                 encodeMessage(GenMsg{1, 2, 'U', ""}),
                                 encodeMessage(MoveMsg{'U', 1, 0, 5}),
                                 encodeMessage(StatusMsg{0, 'O', 1, 7})};
    for (const std::string& m : whole) {
        // Every proper prefix is fed, from one byte up to one byte short of the whole.
        for (std::size_t n = 1; n < m.size(); ++n) {
            const std::string shortCopy = m.substr(0, n); // its own allocation, so ASan sees any overread
            receive(shortCopy);
        }
    }
    // The streamed text is only built when the expectation fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(recorder.got.empty()) << "first raised: " << recorder.got.front();
}

TEST_F(Codec, EmptySlotDropsItsMessageAndAHandlerFailureDropsOnlyItsOwn) {
    protocol.OnLog = nullptr;
    protocol.OnPos = [](Socket, const PosMsg&) { throw std::runtime_error("handler failed"); };
    // Log has no slot and Pos throws. Receive must return normally from both, and the Move that
    // follows must still arrive.
    receive(encodeMessage(LogMsg{1, 'U', 2}));
    receive(encodeMessage(PosMsg{}));
    receive(encodeMessage(MoveMsg{'U', 1, 0, 300}));
    ASSERT_EQ(recorder.got.size(), 1u);
    EXPECT_EQ(std::get<MoveMsg>(recorder.got[0]), (MoveMsg{'U', 1, 0, 300}));
}

TEST_F(Codec, LongerMessagesKeepTheirFixedFields) {
    // Bytes after a fixed layout are not read.
    receive(encodeMessage(MoveMsg{'U', 1, 0, 300}) + "extra");
    ASSERT_EQ(recorder.got.size(), 1u);
    EXPECT_EQ(std::get<MoveMsg>(recorder.got[0]), (MoveMsg{'U', 1, 0, 300}));
}

TEST_F(Codec, EveryMessageOfTheTableRoundTripsToItsOwnEvent) {
    const std::vector<AnyMessage> samples = testing_support::sampleMessages();
    std::set<std::size_t> kinds;
    for (const AnyMessage& sample : samples)
        kinds.insert(sample.index());
    // The count of distinct variant indices is compared with the table size, so a layout without a
    // sample fails here instead of going untested.
    ASSERT_EQ(kinds.size(), std::tuple_size_v<wire::LayoutTable>) << "a message of the table has no sample";
    for (const AnyMessage& sample : samples) {
        recorder.got.clear();
        // Each sample is encoded, then decoded through the protocol, and must raise exactly one
        // event holding an equal message.
        receive(testing_support::encodeAny(sample));
        ASSERT_EQ(recorder.got.size(), 1u) << sample;
        EXPECT_EQ(recorder.got[0], sample);
        EXPECT_EQ(recorder.got[0].index(), sample.index()) << sample;
    }
}

TEST(CodecEncoding, RefusesValuesTheLayoutCannotHold) {
    // A group of 10 cannot fit in the single digit the layout gives it, and the URL list refuses
    // an item containing ';', so both calls throw.
    EXPECT_THROW(encodeMessage(MoveMsg{'U', 1, 10, 0}), EProtocolError);
    EXPECT_THROW(encodeMessage(UrlMsg{0, 0, {"a;b"}}), EProtocolError);
}

TEST(CodecPrinting, ShowsFieldsWithBytesEscaped) {
    std::ostringstream os;
    os << ChatMsg{0, 2, std::string("a\0\xFF", 3)};
    // Fields print in wire order, Destiny before Number, and NUL and 0xFF print as \x00 and \xFF.
    EXPECT_EQ(os.str(), "Chat{ Destiny=0 Number=2 Msg=\"a\\x00\\xFF\" }");
}

TEST(CodecConnect, TransportErrorsArriveAsProtocolErrorsWithTheSameText) {
    TProtocol protocol;
    protocol.SetCommunicationElement(std::make_shared<RecordingTransport>());
    try {
        // RecordingTransport::Connect always throws EConnectionError; the protocol must rethrow it
        // as EProtocolError with the same what() text.
        protocol.Connect("127.0.0.1", 2000);
        FAIL() << "no error";
    } catch (const EProtocolError& e) {
        EXPECT_STREQ(e.what(), ConnectionErrorText::StillActive);
    }
}

TEST(CodecBinding, ReleasingTheTransportLeavesItNoCallbackIntoTheCodec) {
    auto transport = std::make_shared<RecordingTransport>();
    {
        TProtocol protocol;
        protocol.SetCommunicationElement(transport);
        EXPECT_TRUE(transport->read);
    }
    // Once the protocol is destroyed, the transport's read callback is empty, so a later delivery
    // cannot call into a destroyed codec.
    EXPECT_FALSE(transport->read);
}

TEST(GenForms, InfoReplyColumns) {
    const std::string empty = EncodeInfoReply(InfoBlock{"", "SP", "30", "01/02/1990", 1, 0});
    // The 151 bytes are a two-byte head followed by columns of 100, 30, 3, 10, 3 and 3 bytes.
    ASSERT_EQ(empty.size(), 2u + 100 + 30 + 3 + 10 + 3 + 3);
    EXPECT_EQ(empty.substr(2, 100), std::string(100, ' '));
    // Text columns are padded on the left, so "SP" sits at the end of its 30-byte column, which
    // starts at byte 102.
    EXPECT_EQ(empty.substr(102, 30), std::string(28, ' ') + "SP");
    // The last two columns start at byte 145 (102 + 30 + 3 + 10) and right-align their numbers.
    EXPECT_EQ(empty.substr(145), "  1  0");

    const InfoBlock full{"gosto de xadrez", "Recife", "7", "31/12/2000", 1, 1};
    EXPECT_EQ(DecodeInfoReply(EncodeInfoReply(full)), full);

    std::string badSex = EncodeInfoReply(full);
    // Byte 147 is the last byte of the first three-byte number column and holds the '1'; a letter
    // there makes decoding fail.
    badSex[147] = 'x';
    EXPECT_FALSE(DecodeInfoReply(badSex));
    // Two-byte inputs that lack the columns decode to nothing.
    EXPECT_FALSE(DecodeInfoReply("II"));
    EXPECT_FALSE(DecodeInfoReply("IR"));
}

TEST(GenForms, Picture) {
    // The body after 'G' splits at the ';' into name and file. Either side may be empty, but the
    // ';' is required.
    EXPECT_EQ(DecodeGenPicture("GBanner1;foto.jpg"), (GenPicture{"Banner1", "foto.jpg"}));
    EXPECT_EQ(DecodeGenPicture("G;"), (GenPicture{"", ""}));
    EXPECT_FALSE(DecodeGenPicture("Gsem-ponto-e-virgula"));
    // A message that does not start with 'G' is not a picture.
    EXPECT_FALSE(DecodeGenPicture("IR"));
}

} // namespace
} // namespace tivaro
