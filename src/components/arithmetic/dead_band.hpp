// The dead band around a zero divisor shared by invert and quotient2.
#pragma once

namespace arithmetic {

inline constexpr double smallest_dead_band = 1e-12;

// Reads the dead-band io pin once; a setting below 1e-12 (zero, negative) is
// raised to 1e-12 and written back into the pin so every user of the pin sees
// the value in force. A NaN setting is left alone. The caller divides by the
// value returned, never by a second read of the pin, so a write from another
// thread cannot bring a zero divisor in between.
template <class Pin> double floored_dead_band(const Pin &pin) {
    double d = pin.get();
    if (d < smallest_dead_band) {
        d = smallest_dead_band;
        pin.set(d);
    }
    return d;
}

} // namespace arithmetic
