// The control ids of this edition's panel, as a map from the main edition's
// ids: the one table its dialog, help subtable and descriptor are made from.
#pragma once
#include "resources/ids.h"

#include <cstdint>

struct IdMapping {
    std::uint16_t main, here; // here 0: the control has no id in this edition
};

inline constexpr IdMapping kIdMap16[] = {
    {kIdSaveClip, 272},    {kIdSaveBmp, 268},     {kIdSavePseg, 269},     {kIdPsegScale, 270},
    {kIdPsegScaleBar, 271}, {kIdSavePs, 273},     {kIdPsScale, 274},      {kIdPsScaleBar, 276},
    {kIdPsFit, 275},       {kIdPsFormatPs, 277},  {kIdPsFormatEps, 278},  {kIdPsLandscape, 279},
    {kIdPsPortrait, 280},  {kIdPsColor, 282},     {kIdPsBw, 281},         {kIdPsBoth, 283},
    {kIdSoundLabel, 0},    {kIdSound, 292},       {kIdMouseLabel, 290},   {kIdMousePtr, 291},
};

// A main-edition id as this edition numbers it; ids the map does not name
// (the shared controls, menu items, windows) stay as they are.
constexpr std::uint16_t Id16(std::uint16_t main) {
    for (const IdMapping& m : kIdMap16)
        if (m.main == main) return m.here;
    return main;
}

// This edition's own windows and pictures.
inline constexpr std::uint16_t kIdAboutDialog16 = 300;
inline constexpr std::uint16_t kIdAboutPicture16 = 301;
