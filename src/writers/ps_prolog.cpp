/*
 * Emits fixed PostScript text that defines decode, which reads hex bytes from the page's own data
 * stream and rebuilds run-length packed rows.
 */
#include "writers/ps.h"

void WriteDecodeProlog(std::FILE* file) {
    // decode takes a string from the stack and leaves it there filled. A count byte of 5 copies 5
    // bytes, 0x85 (133) repeats one byte 5 times.
    std::fputs("\n"
               "/p 1 string def\n"
               "/s 1 string def\n"
               "% readnext byte procedure\n"
               "/rn {currentfile s readhexstring {0 get} {pop exit} ifelse} def\n"
               "% decode procedure\n"
               "/decode {/str exch def /DC 0 def /BC 0 def\n"
               "  { DC str length ge {exit} if\n"
               "    rn /BC exch def BC 127 le\n"
               "    { DC 1 DC BC add 1 sub {str exch rn put} for\n"
               "    }\n"
               "    { /BC BC 127 and def\n"
               "      rn /p exch def\n"
               "      DC 1 DC BC add 1 sub {str exch p put} for\n"
               "    } ifelse\n"
               "    /DC DC BC add def\n"
               "  } loop str\n"
               "} bind def\n"
               "\n",
               file);
}
