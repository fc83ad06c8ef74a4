#include "resources/edition.h"

namespace {
// Chosen once by the program entry, before anything reads it.
const Edition* current = &kGlimsnapEdition;
} // namespace

const Edition& CurrentEdition() {
    return *current;
}

void SelectEdition(const Edition& edition) {
    current = &edition;
}
