#include "dos/DosErrors.h"
