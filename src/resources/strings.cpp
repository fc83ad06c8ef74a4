// The string table.
#include "resources/ids.h"
#include "resources/resources.h"

namespace {
const host::StringEntry kEntries[] = {
    {kIdCaption, "Glimmet"},
};
} // namespace

const host::StringTable kStrings = {kEntries};
