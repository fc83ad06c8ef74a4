// The run-length code of the PostScript rows, undone and redone by the rule,
// independently of the writer's fast packer.
#pragma once
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Undoes the packing the way the page's decode procedure does, appending to
// out; false on a record the packer never writes (count 0 or 0x80, or a
// record cut short).
bool UnpackRunLength(const Bytes& packed, Bytes& out);

// The packing rule step by step: from each position look for four or more
// equal bytes; the bytes before such a run are a literal, in records of 127.
Bytes PackByTheRule(const Bytes& in);
