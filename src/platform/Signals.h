#pragma once
// Signals that ask the program to end (SIGINT, SIGTERM, SIGHUP, SIGQUIT) only set a flag;
// the machine services the flag where it waits or does I/O: the terminal is given back
// and the signal raised again with its default action.

// Does not return when a signal is pending.
void ServicePendingSignal();
