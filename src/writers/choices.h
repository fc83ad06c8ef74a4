// The choices among the writers' options, as values rather than the ids the
// profile and the panel know them by.
#pragma once

enum class PsFormat { Ps, Eps };
enum class PsRotation { Landscape, Portrait };
enum class PsColour { BlackWhite, Colour, Both };
enum class DitherPattern { Diagonal, Diamond, Circle, Square };
enum class DitherSize { Four, Six, Eight };
