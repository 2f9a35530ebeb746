// Placeholder
#include "engine/BlockFilter.h"
void BlockFilter::Init() {}
void BlockFilter::Run() {}
void BlockFilter::Done(bool) {}
