// The main edition, glimsnap.
#include "resources/edition.h"

// The PostScript ids repeat kIdPsFormatPs to kIdPsBoth of ids.h as plain numbers, and profiles
// store them, so renumbering one side alone breaks the match.
const Edition kGlimsnapEdition = {
    .moduleName = "GLIMSNAP",
    .productName = "Glimmet",
    .version = 209,
    .idPsFormatPS = 295,
    .idPsFormatEPS = 296,
    .idPsRotateLandscape = 297,
    .idPsRotatePortrait = 298,
    .idPsColorBW = 299,
    .idPsColorColor = 300,
    .idPsColorBoth = 301,
    .keyDitherSize = "sDitherSize",
    .keyDitherMatrix = "sDitherMatrix",
    .priorityLowWord = "LOW",
    .hasCmdFile = true,
    .hasLogo = true,
    .has24Bit = true,
    .hasPsegInvert = true,
};
