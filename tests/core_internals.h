#pragma once
// The kernel and the connection manager behind a client, for the tests and benchmarks that feed the kernel
// messages by hand or look at the connection itself. The program's own code goes through ClientCore.

#include "world/client_core.h"
#include "world/connection_manager.h"
#include "world/kernel.h"

namespace tivaro::world {

struct CoreInternals {
    //! What the kernel and the connection manager tell the core: a chat line, a notice, a presence.
    static IClientUi& Events(ClientCore& core) { return core.events(); }
    static TKernel& Kernel(ClientCore& core) { return *core.kernel_; }
    static TdModule& Module(ClientCore& core) { return *core.module_; }
};

} // namespace tivaro::world
