// Tones asked for on the simulated desktop, recorded instead of played.
#pragma once
#include <cstdint>
#include <vector>

namespace host::sim {

struct Tone {
    std::uint32_t frequency = 0;
    std::uint32_t milliseconds = 0;
    bool operator==(const Tone&) const = default;
};

// Installs the recorder as the host's beep handler, with an empty record.
void RecordBeeps();
// What was asked for so far, in order; callable while a worker beeps.
std::vector<Tone> Beeps();

} // namespace host::sim
