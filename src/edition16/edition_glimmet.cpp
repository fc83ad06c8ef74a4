// The earlier edition, glimmet: other PostScript ids, other dither keys, fewer options.
#include "resources/edition.h"

const Edition kGlimmetEdition = {
    .moduleName = "GLIMMET",
    .productName = "Glimmet 1.30",
    .version = 130,
    .idPsFormatPS = 277,
    .idPsFormatEPS = 278,
    .idPsRotateLandscape = 279,
    .idPsRotatePortrait = 280,
    .idPsColorBW = 281,
    .idPsColorColor = 282,
    .idPsColorBoth = 283,
    .keyDitherSize = "iDitherSize",
    .keyDitherMatrix = "iDitherMatrix",
    .priorityLowWord = "IDLE",
    .hasCmdFile = false,
    .hasLogo = false,
    .has24Bit = false,
    .hasPsegInvert = false,
    .hookLoadError = "Error %x occured while loading %s!",
    .hookLoadTitle = "GLIMMET",
};
