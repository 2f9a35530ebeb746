// The shared globals are defined inline in Globals.h; this file gives the layer a body.
#include "common/Globals.h"
#include "common/PString.h"
