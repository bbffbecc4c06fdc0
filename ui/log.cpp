/*
 * Defines lcUi, the ui logging category, with debug messages off by default.
 */
#include "ui/log.h"

Q_LOGGING_CATEGORY(lcUi, "tivaro.ui", QtInfoMsg)
