#pragma once
// The client as one object: the connection records, the kernel (with the scene) and the connection
// manager, put together in the one right order, and the user's commands as methods. The desktop window,
// the headless client, the tests and the benchmarks all stand on it.

#include "common/world_vocabulary.h"
#include "world/client_ui.h"
#include "world/connection_list.h"
#include "world/connection_manager.h"
#include "world/kernel.h"

#include <memory>
#include <string>

namespace tivaro::world {

class ClientCore {
public:
    //! Builds the kernel (which loads the world) and then the connection manager over it.
    ClientCore(const TKernel::Options& options, IClientUi& ui);
    //! The connection manager stops before the kernel and the scene go: nothing may reach a half-destroyed
    //! scene.
    ~ClientCore();
    ClientCore(const ClientCore&) = delete;
    ClientCore& operator=(const ClientCore&) = delete;

    TKernel& Kernel() const { return *kernel_; }
    TdModule& Module() const { return *module_; }
    TConnectionList& ConnectionList() { return connections_; }
    scene::TEnvironment& Environment() const { return kernel_->Environment(); }

    // ---- the connection ----------------------------------------------------------------------------------
    //! Closes an open connection without an alarm, then connects (dotted IPv4 host).
    void ConnectTo(const std::string& host, int port) { module_->ConnectTo(host, port); }
    //! The Disconnect command: nothing happens when not connected.
    void Disconnect() { module_->UserLeaves(); }
    //! Whether the local user's avatar is in the world.
    bool InWorld() const;
    int LocalIndex() const;

    // ---- the user's commands -----------------------------------------------------------------------------
    //! The Send command: text to recipient ("TODOS" is everybody), echoed into the chat as the user's own
    //! line. Sends nothing, and echoes nothing, to oneself or to a recipient no longer present (never to
    //! somebody else in their place). Returns whether the message went out.
    bool SendText(const std::string& recipient, const std::string& text);
    //! An action command: applied to the local avatar at once and sent; the appearance changes (thinner,
    //! fatter, grow, shrink) then switch to the far view. Nothing when not in the world.
    void DoAction(ActionCode code);
    //! The identity request: Gen "IR" to that user. "TODOS", oneself's absence or a name not present send
    //! nothing (never everybody); returns whether it was sent.
    bool RequestIdentity(const std::string& name);
    enum class View { FirstPerson, ThirdPersonNear, ThirdPersonFar };
    //! Changes the local camera only; nothing is sent.
    void SetView(View view);

private:
    TConnectionList connections_;
    std::unique_ptr<TKernel> kernel_;
    std::unique_ptr<TdModule> module_;
};

} // namespace tivaro::world
