// Placeholder
#include "platform/Signals.h"
// Returns at once, so the caller simply carries on.
void ServicePendingSignal() {}
