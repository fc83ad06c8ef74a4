// How the output files are named besides the numbered names: a file the user
// names with its extension, and names from the grab's time.
#pragma once
#include "settings/option_row.h"
#include "settings/settings.h"

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

struct OutputRow;

enum class Naming {
    Numbered, // the 8-character name with its number; never replaces a file
    Fixed,    // the name as typed, numbering off; replaced by every save
    Dated,    // the pattern at the grab's time, "-2", "-3" on; never replaces a file
    Given,    // the one file the one-shot was given; replaced, as a name the user fixed
};
Naming NamingOf(const Settings& s);
// Whether a name taken makes the save move on to another rather than replace it.
bool NamesMoveOn(const Settings& s);

// `text` with its strftime fields filled in from `when` in local time, in the
// C locale (a window and a one-shot name alike); none when the result would
// be longer than `max` bytes.
std::optional<std::string> ExpandTimeFields(std::string_view text, std::time_t when,
                                            std::size_t max);

// The output a file name's extension names, in any case; null when none of
// the edition's file outputs does.
const OutputRow* OutputOfName(std::string_view name);

// A file name given to the one-shot: it becomes the one file output, the one
// its extension names, with the form that extension has. Refused, with the
// reason, when no output has that extension or the name does not fit.
Refusal SetGivenFile(Settings& s, std::string_view name);

// The stem of the files of a save at `when`, without directory, suffix and
// extension: the dated pattern expanded, a "/" it gives becoming "-"; for a
// given file its name expanded, its directories kept and its extension cut.
std::string DatedStem(const Settings& s, std::time_t when);
std::string GivenStem(const Settings& s, std::time_t when);

// The extension a save gives a file of `form` (an output's extension): a
// given file's own as typed, lower case for dated names, else as it stands.
std::string ExtensionOf(const Settings& s, const char* form);
