// Every field of a record as text, so that a comparison names the fields that
// differ and a change to any field shows.
#pragma once
#include "settings/settings.h"

#include <ostream>
#include <sstream>
#include <string>

// A choice as the number of its value among the enum's, or the foreign number
// it keeps; also how the tests print one.
template <typename E> std::ostream& operator<<(std::ostream& out, const Choice<E>& c) {
    if (const auto value = c.Value()) return out << static_cast<int>(*value);
    return out << "foreign " << c.ForeignNumber();
}

inline std::string Dump(const Settings& s) {
    std::ostringstream out;
    out.precision(17);
    out << "Sound=" << s.Sound << "\nMousePtr=" << s.MousePtr << "\nPartial=" << s.Partial
        << "\nbSaveClip=" << s.bSaveClip << "\nbSaveBMP=" << s.bSaveBMP
        << "\nbSavePSEG=" << s.bSavePSEG << "\ndPsegScale=" << s.dPsegScale
        << "\nsDitherSize=" << s.sDitherSize << "\nsDitherMatrix=" << s.sDitherMatrix
        << "\niPriority=" << s.iPriority << "\nbSavePS=" << s.bSavePS << "\ndPSScale=" << s.dPSScale
        << "\nbPSFit=" << s.bPSFit << "\niPSFormat=" << s.iPSFormat << "\niPSRotate=" << s.iPSRotate
        << "\niPSColor=" << s.iPSColor << "\nszOutPath=" << s.szOutPath
        << "\nszOutName=" << s.szOutName << "\nbNbrFiles=" << s.bNbrFiles
        << "\nsFileNbr=" << s.sFileNbr << "\nbPsegInvert=" << s.bPsegInvert
        << "\nb24Bit=" << s.b24Bit << "\nlLogoTime=" << s.lLogoTime << "\nbStartMin=" << s.bStartMin
        << "\nszCmdFile=" << s.szCmdFile << "\niDelay=" << s.iDelay << "\nbStdout=" << s.bStdout
        << "\nszMonitor=" << s.szMonitor << "\nbDatedNames=" << s.bDatedNames
        << "\nszDatePattern=" << s.szDatePattern << "\n";
    return out.str();
}
