#pragma once
// One message of every kind, with values that exercise each field: negative and 24-bit numbers, binary
// and cp1252 bytes, empty texts. Shared by the codec tests, the fuzzer's seeds and the benchmarks.

#include "net/message_layouts.h"

#include <string>
#include <vector>

namespace tivaro::testing_support {

inline std::vector<AnyMessage> sampleMessages() {
    const std::string binary("\0\n\r\xFFx\0", 6);
    return {
        AcceptMsg{"Ana:user", 'A'},
        RequestConnectMsg{'C', "Ana:user", "prumo", "bela"},
        RequestDisconnectMsg{},
        RelocMsg{'O', 4, 0, -150, 225, 0, 0, 0, 100},
        GenMsg{3, -1, 'U', "Gbox;foto.jpg"},
        EnterUserMsg{0, 2, "Zod:bia", "zod"},
        EnterObjMsg{7, 1, "beaker1:obj", "beaker"},
        LogMsg{5, 'U', -7},
        ChatMsg{0, -1, "ol\xE1 " + binary},
        SoundMsg{1, -1, "Wnovamsg.wav"},
        UrlMsg{0, -1, {"Tivaro", "http://127.0.0.1/", "", "mailto:a@b"}},
        ActionMsg{'U', 2, 13},
        ExitUserMsg{1},
        ExitObjMsg{16777215},
        PosMsg{9, 'U', 2, 9, -16777215, 16777215, -1, 100, -100, 0},
        ReconnectMsg{"127.0.0.1:2001"},
        StatusMsg{0, 'O', 3, -42},
        TurnMsg{'U', 0, 0, -600},
        MoveMsg{'U', 2, 0, 20000},
    };
}

inline std::string encodeAny(const AnyMessage& m) {
    return std::visit([](const auto& msg) { return encodeMessage(msg); }, m);
}

} // namespace tivaro::testing_support
