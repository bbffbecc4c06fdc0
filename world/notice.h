#pragma once
// The connection's notices, as the client core hands them to whoever shows them.

namespace tivaro::world {

//! Refused: the connection ended before the user entered the world, after the administrator said why
//! (ClientCore::RefusalReason); never retried by itself.
enum class Notice { Connecting = 1, Connected = 2, Ended = 3, LeftByUser = 4, Refused = 5 };

//! A notice with what follows it. expected: the end was asked for (the user's disconnect, a move to
//! another server). alarm: the user is to be told of the loss in a box (every loss, or only the first of a
//! series of automatic tries). retryIn: seconds until the next automatic try (0: none).
struct ConnectionNotice {
    Notice kind = Notice::Connecting;
    bool expected = false;
    bool alarm = false;
    int retryIn = 0;
};

} // namespace tivaro::world
