// INT 21h services the program calls, served by the machine's DOS state.
#include "platform/services/Dos.h"

#include "platform/machine/Machine.h"

uint8_t DosReadCharNoEcho() { return TheMachine().Keys.ReadChar(); }
