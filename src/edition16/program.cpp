// Linked into glimmet beside the shared program entry: the process runs as
// this edition from its start, before main reads anything of it.
#include "resources/edition.h"

namespace {
const bool kSelected = (SelectEdition(kGlimmetEdition), true);
} // namespace
