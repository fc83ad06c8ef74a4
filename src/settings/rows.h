// The settings the profile holds, one row each, in profile order: the key, the
// field, the default, and the range or the choices. The record starts with the
// defaults, ResetSettings brings them back, the profile codec reads and writes
// the rows, and the panel and the options take the ranges from here.
#pragma once
#include "resources/edition.h"
#include "settings/settings.h"

#include <cstdint>
#include <span>
#include <variant>

struct FlagRow {
    std::uint32_t Settings::*field;
    std::uint32_t byDefault;
};
// A value outside low..high may be loaded or given; the panel brings it into
// the range before the writers see it.
struct ScaleRow {
    double Settings::*field;
    double byDefault;
    double low, high;
};
// Stored as the id of the value (settings/choice_ids.h), in Stored's width.
template <typename E, typename Stored> struct ChoiceRow {
    Choice<E> Settings::*field;
    E byDefault;
};
// A whole number; one outside low..high, loaded or given, is brought into the
// range where it is used.
struct CountRow {
    std::int32_t Settings::*field;
    std::int32_t byDefault;
    std::int32_t low, high;
};
// Empty at process start; ResetSettings takes the current directory.
struct PathRow {
    char (Settings::*field)[kOutPathSize];
};
struct NameRow {
    char (Settings::*field)[kOutNameSize];
    const char* byDefault;
};
// A text the field holds whole; an empty one stands for the default.
struct PatternRow {
    char (Settings::*field)[kDatePatternSize];
    const char* byDefault;
};
using RowField =
    std::variant<FlagRow, ScaleRow, CountRow, ChoiceRow<GrabMode, std::uint16_t>,
                 ChoiceRow<DitherSize, std::int16_t>, ChoiceRow<DitherPattern, std::int16_t>,
                 ChoiceRow<Priority, std::int16_t>, ChoiceRow<PsFormat, std::int16_t>,
                 ChoiceRow<PsRotation, std::int16_t>, ChoiceRow<PsColour, std::int16_t>, PathRow,
                 NameRow, PatternRow>;

enum class OnReset { Reset, Keep };

// For std::visit over a row's field: one lambda per kind of row.
template <typename... F> struct Overload : F... { using F::operator()...; };
template <typename... F> Overload(F...) -> Overload<F...>; // clang before 17 needs the guide

struct ProfileRow {
    const char* key; // null: the edition names the key; an edition naming none lacks it
    const char* Edition::*editionKey;
    RowField field;
    OnReset onReset = OnReset::Reset;
    std::uint8_t editions = kEveryEdition; // an edition without the row keeps the key as it stands
};

inline constexpr const char* kPathKey = "szOutPath";
inline constexpr ScaleRow kPsegScaleRow{&Settings::dPsegScale, 2.0, 0.1, 10.0};
inline constexpr ScaleRow kPSScaleRow{&Settings::dPSScale, 0.7, 0.01, 10.0};
inline constexpr CountRow kDelayRow{&Settings::iDelay, 0, 0, 600}; // tenths of a second
inline constexpr PatternRow kDatePatternRow{&Settings::szDatePattern,
                                            "Screenshot_%Y-%m-%d_%H-%M-%S"};

// Every row in profile order: the first nineteen in the order the profile has
// always had them, each output's flag among them taken from its output's
// row; then the outputs added since, each with its own settings, the
// delay and the dated names.
std::span<const ProfileRow> ProfileRows();

// The row's key as the edition names it; null where the edition lacks it.
const char* KeyName(const ProfileRow& row, const Edition& edition);
