// The record's choices: one of a few values, or a number from the shared
// profile that stands for none of them.
#pragma once
#include <cstdint>
#include <optional>

// Monitor: one monitor of the screen, which Settings::szMonitor names.
enum class GrabMode { FullScreen, Partial, ActiveWindow, Monitor };
enum class Priority { Low, Normal };

// The profile is shared with the other edition and may be damaged, so a choice
// read from it may be a number that names none of the values: the other
// edition's id, an id of another group, anything. The number is kept, so that
// saving gives back what was loaded; meanwhile no value is chosen, and the
// program does what it does for a value that is not chosen.
template <typename E> class Choice {
  public:
    using Enum = E;

    constexpr Choice() = default;
    constexpr Choice(E value) : value_(value) {}
    static constexpr Choice Foreign(std::int32_t number) {
        Choice c;
        c.foreign_ = true;
        c.number_ = number;
        return c;
    }

    constexpr bool Is(E value) const { return !foreign_ && value_ == value; }
    // The value chosen; none for a foreign number.
    constexpr std::optional<E> Value() const {
        return foreign_ ? std::nullopt : std::optional<E>(value_);
    }
    // The foreign number; 0 when a value is chosen.
    constexpr std::int32_t ForeignNumber() const { return number_; }

    constexpr bool operator==(const Choice&) const = default;

  private:
    E value_{};
    bool foreign_ = false;
    std::int32_t number_ = 0;
};
