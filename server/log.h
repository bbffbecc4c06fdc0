#pragma once
// The one logging category of server/; refusals go through logRefusal with the client's own limiter, so
// that a flood from one client cannot fill a disk.

#include "common/log_limit.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcServer)
