// The shared globals are defined inline in Globals.h; this unit gives the layer a body.
#include "common/Globals.h"
#include "common/PString.h"
