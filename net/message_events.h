#pragma once
// One event slot per received message. An empty slot drops its message.

#include "net/comm_element.h"
#include "net/messages.h"

#include <functional>

namespace tivaro {

//! The event raised for a received message of type M: (Socket, the decoded message).
template <class M> using TOnMessage = std::function<void(Socket, const M&)>;

using TOnAcceptEvent = TOnMessage<AcceptMsg>;
using TOnRequestConnectEvent = TOnMessage<RequestConnectMsg>;
using TOnRequestDisconnectEvent = TOnMessage<RequestDisconnectMsg>;
using TOnReconnectEvent = TOnMessage<ReconnectMsg>;
using TOnEnterUserEvent = TOnMessage<EnterUserMsg>;
using TOnExitUserEvent = TOnMessage<ExitUserMsg>;
using TOnEnterObjEvent = TOnMessage<EnterObjMsg>;
using TOnExitObjEvent = TOnMessage<ExitObjMsg>;
using TOnMessageEvent = TOnMessage<ChatMsg>;
using TOnSoundEvent = TOnMessage<SoundMsg>;
using TOnUrlEvent = TOnMessage<UrlMsg>;
using TOnPosEvent = TOnMessage<PosMsg>;
using TOnRelocEvent = TOnMessage<RelocMsg>;
using TOnMoveEvent = TOnMessage<MoveMsg>;
using TOnTurnEvent = TOnMessage<TurnMsg>;
using TOnActionEvent = TOnMessage<ActionMsg>;
using TOnStatusEvent = TOnMessage<StatusMsg>;
using TOnLogEvent = TOnMessage<LogMsg>;
using TOnGenEvent = TOnMessage<GenMsg>;

//! Both ends use these: a client binds what a server sends, a server what a client sends.
struct MessageEvents {
    TOnRequestConnectEvent OnRequestConnect;
    TOnRequestDisconnectEvent OnRequestDisconnect;
    TOnReconnectEvent OnReconnect;
    TOnAcceptEvent OnAccept;
    TOnEnterUserEvent OnEnterUser;
    TOnExitUserEvent OnExitUser;
    TOnEnterObjEvent OnEnterObj;
    TOnExitObjEvent OnExitObj;
    TOnMessageEvent OnMessage;
    TOnSoundEvent OnSound;
    TOnUrlEvent OnUrl;
    TOnPosEvent OnPos;
    TOnRelocEvent OnReloc;
    TOnMoveEvent OnMove;
    TOnTurnEvent OnTurn;
    TOnActionEvent OnAction;
    TOnStatusEvent OnStatus;
    TOnLogEvent OnLog;
    TOnGenEvent OnGen;
};

} // namespace tivaro
