// A window picked by "glimsnap --grab --pick" beside a running copy: the
// pick is made where the user typed it, and the frame travels to the copy as
// a word of its own among the options, which the copy takes out before them.
#pragma once
#include "host/types.h"

#include <optional>
#include <string>
#include <vector>

// "--frame=left,bottom,right,top" in the program's coordinates.
std::string FrameWord(const host::Rect& frame);

// Takes the frame words out of `words`; the last one's frame, if any was
// there. False (with *why) when one does not hold four numbers.
bool TakeFrameWord(std::vector<std::string>* words, std::optional<host::Rect>* frame,
                   std::string* why);
