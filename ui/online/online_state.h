#pragma once
// Whether the computer counts as online for the version check, the elevation
// lookup and the send window: the permanent-line setting ("Standleitung /
// DSL") first, so that no dial-up enumeration happens while it is set, else
// at least one active dial-up connection.

bool ComputerIsOnline();
