// What the files of the two editions differ in: the ids the PostScript
// choices hold, the texts the files carry, and the page-segment size rule.
#pragma once
#include <cstdint>

struct WriterEdition {
    std::int16_t psFormatPS, psFormatEPS;
    std::int16_t psLandscape;
    std::int16_t psColorBW, psColorColor; // any other choice draws small squares
    const char* psCreator;                // the "%%Creator: " line's text
    const char* psAuthor;                 // the "%%Author : " line's text
    const char* psSquaresComment;         // the line over the small squares' rows
    const char* psegTexts[3];             // the page segment's no-operation records
    // The page segment's size: rounded up through the scale's ratio (with the
    // "Debugging" box when the width does not come back), or w x scale cut.
    bool psegSizeByRatio;
};

extern const WriterEdition kMainWriters;
