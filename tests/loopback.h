#pragma once
// Helpers for tests that talk over loopback: spinning the event loop and a protocol client that
// records every message it receives.

#include "net/protocol.h"
#include "net/transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tivaro::testing_support {

inline bool spinUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void spinFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

//! A client built from the project's own transport and codec.
struct ProtocolClient {
    std::shared_ptr<TCommunicationElementClient> transport = std::make_shared<TCommunicationElementClient>();
    TProtocol protocol;
    std::vector<AnyMessage> received;
    bool disconnected = false;

    ProtocolClient() {
        protocol.SetCommunicationElement(transport);
        std::apply([&](const auto&... l) { (bind(l), ...); }, wire::Layouts);
        protocol.OnDisconnect = [this](ICommElement*, Socket) { disconnected = true; };
    }
    template <class L> void bind(const L& l) {
        protocol.*(l.event) = [this](Socket, const typename L::Message& m) { received.emplace_back(m); };
    }

    bool connect(int port) {
        protocol.Connect("127.0.0.1", port);
        return spinUntil([&] { return transport->Active(); });
    }
    //! Connects and logs in as nick with avatar; true once its own EnterUser has arrived.
    bool login(int port, const std::string& nick, const std::string& avatar = "bela") {
        if (!connect(port)) return false;
        protocol.SendRequestConnect(NoSocket, 'C', nick + ":user", "prumo", avatar);
        return spinUntil([&] {
            for (const AnyMessage& m : received)
                if (const auto* e = std::get_if<EnterUserMsg>(&m); e && e->Login == nick + ":user")
                    return true;
            return false;
        });
    }

    template <class M> std::vector<M> all() const {
        std::vector<M> out;
        for (const AnyMessage& m : received)
            if (const auto* x = std::get_if<M>(&m)) out.push_back(*x);
        return out;
    }
    template <class M> bool waitFor(std::size_t count = 1, int ms = 5000) {
        return spinUntil([&] { return all<M>().size() >= count; }, ms);
    }
    //! This client's number: the position of its own EnterUser among those it received.
    std::int32_t number(const std::string& nick) const {
        const auto entries = all<EnterUserMsg>();
        for (const EnterUserMsg& e : entries)
            if (e.Login == nick + ":user") return e.Number;
        return -1;
    }
};

} // namespace tivaro::testing_support
