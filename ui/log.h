#pragma once
// The one logging category of ui/; refusals go through logRefusal so that a flood cannot fill a disk.

#include "common/log_limit.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUi)
