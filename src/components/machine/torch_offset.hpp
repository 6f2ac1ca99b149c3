// Shared steps of the two torch-height modules.
#pragma once

namespace torch {

// The cut runs at speed when the current velocity is positive and at least
// requested-vel less velocity-tol percent; the threshold is computed in
// double and rounded to single precision. False for NaN.
inline bool at_speed(double current_vel, double requested_vel, double velocity_tol) {
    const float threshold = static_cast<float>(requested_vel - requested_vel * (velocity_tol * 0.01));
    return current_vel > 0.0 && current_vel >= static_cast<double>(threshold);
}

// With the torch off and Z rising by dz (single precision), the offset is
// taken back toward 0.0 by dz, never past it. Returns whether it was
// removing (dz > 0 and an offset to remove).
inline bool remove_offset(double &z_offset, double z_pos_in, double last_z_in) {
    const float dz = static_cast<float>(z_pos_in - last_z_in);
    if (!(dz > 0.0f && z_offset != 0.0)) return false;
    if (z_offset > 0.0) z_offset = z_offset > dz ? z_offset - dz : 0.0;
    if (z_offset < 0.0) z_offset = z_offset < -dz ? z_offset + dz : 0.0;
    return true;
}

} // namespace torch
