// What the files of the two editions differ in: the texts the files carry and
// the page-segment size rule.
#pragma once

struct WriterEdition {
    const char* psCreator;        // the "%%Creator: " line's text
    const char* psAuthor;         // the "%%Author : " line's text
    const char* psSquaresComment; // the line over the small squares' rows
    const char* psegTexts[3];     // the page segment's no-operation records
    // The page segment's size: rounded up through the scale's ratio (with the
    // "Debugging" box when the width does not come back), or w x scale cut.
    bool psegSizeByRatio;
};

extern const WriterEdition kMainWriters;
