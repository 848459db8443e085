/*
 * Checks the setting first; dial-up connections are counted only without it.
 */
#include "ui/online/online_state.h"

#include "model/options.h"
#include "platform/dialup.h"

bool ComputerIsOnline() { return Options.PermanentLine || CountDialUpConnections() >= 1; }
