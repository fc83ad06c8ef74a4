// The choices of the page-segment and PostScript outputs, as the writers take
// them. The numbers a profile or the panel stores for them are not these.
#pragma once

enum class DitherPattern { Diagonal, Diamond, Circle, Square };
enum class DitherSize { Four, Six, Eight }; // the matrix's side: 4, 6 or 8

// None: a stored choice that names neither, which gives the plain first line
// and neither the bounding box nor "showpage" (and the ".EPS" name).
enum class PsFormat { Ps, Eps, None };
enum class PsRotation { Landscape, Portrait };
// Both: the palette form, small squares coloured through an array.
enum class PsColour { BlackWhite, Colour, Both };
