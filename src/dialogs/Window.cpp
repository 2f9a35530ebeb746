#include "dialogs/Window.h"
