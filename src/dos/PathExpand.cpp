// Placeholder
#include "dos/PathExpand.h"
PathStr ExpandPath(std::string_view name) { return PathStr(name); }
