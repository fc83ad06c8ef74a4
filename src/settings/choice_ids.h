// Where the record's choices meet the ids that stand for them: the profile
// stores the id, the panel's radio button and the Options menu's item carry it.
// The PostScript ids differ between the editions and come from the edition
// descriptor; the others are the same in both.
#pragma once
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/choice.h"
#include "writers/choices.h"

#include <array>
#include <cstdint>

template <typename E> struct ValueId {
    E value;
    std::uint16_t id;
};
template <typename E, std::size_t N> using IdTable = std::array<ValueId<E>, N>;

// Each choice's values with their ids in the running edition; the argument
// only selects the table.
// A value whose id is 0 is not the edition's: no id stands for it.
inline IdTable<GrabMode, 4> IdsOf(GrabMode) {
    return {{{GrabMode::FullScreen, kIdFullScreen},
             {GrabMode::Partial, kIdPartialScreen},
             {GrabMode::ActiveWindow, kIdActiveWindow},
             {GrabMode::Monitor, CurrentEdition().idMonitorGrab}}};
}
inline IdTable<DitherSize, 3> IdsOf(DitherSize) {
    return {{{DitherSize::Four, kCmdDither4x4},
             {DitherSize::Six, kCmdDither6x6},
             {DitherSize::Eight, kCmdDither8x8}}};
}
inline IdTable<DitherPattern, 4> IdsOf(DitherPattern) {
    return {{{DitherPattern::Diagonal, kCmdDiagonal},
             {DitherPattern::Diamond, kCmdDiamond},
             {DitherPattern::Circle, kCmdCircle},
             {DitherPattern::Square, kCmdSquare}}};
}
inline IdTable<Priority, 2> IdsOf(Priority) {
    return {{{Priority::Low, kCmdPriorityLow}, {Priority::Normal, kCmdPriorityNormal}}};
}
inline IdTable<PsFormat, 2> IdsOf(PsFormat) {
    const Edition& e = CurrentEdition();
    return {{{PsFormat::Ps, e.idPsFormatPS}, {PsFormat::Eps, e.idPsFormatEPS}}};
}
inline IdTable<PsRotation, 2> IdsOf(PsRotation) {
    const Edition& e = CurrentEdition();
    return {{{PsRotation::Landscape, e.idPsRotateLandscape},
             {PsRotation::Portrait, e.idPsRotatePortrait}}};
}
inline IdTable<PsColour, 3> IdsOf(PsColour) {
    const Edition& e = CurrentEdition();
    return {{{PsColour::BlackWhite, e.idPsColorBW},
             {PsColour::Colour, e.idPsColorColor},
             {PsColour::Both, e.idPsColorBoth}}};
}

template <typename E> std::uint16_t IdOf(E value) {
    for (const ValueId<E>& row : IdsOf(E{}))
        if (row.value == value) return row.id;
    return 0;
}

template <typename E> bool IsChoiceId(std::int32_t number) {
    for (const ValueId<E>& row : IdsOf(E{}))
        if (row.id != 0 && row.id == number) return true;
    return false;
}

// The choice a stored number stands for: the value whose id it is, else the
// number itself as a foreign one.
template <typename E> Choice<E> ChoiceOfId(std::int32_t number) {
    for (const ValueId<E>& row : IdsOf(E{}))
        if (row.id != 0 && row.id == number) return row.value;
    return Choice<E>::Foreign(number);
}

// The number a choice is stored as: its value's id, or the foreign number.
template <typename E> std::int32_t StoredId(const Choice<E>& choice) {
    const auto value = choice.Value();
    return value ? IdOf(*value) : choice.ForeignNumber();
}
