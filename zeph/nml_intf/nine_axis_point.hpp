// A position of nine coordinates, x, y, z, a, b, c, u, v, w: arithmetic with
// other positions and with pose records, comparison, indexed access and
// conversion to pose records and Cartesian vectors. Every operation visits
// the coordinates in that order.
#pragma once

#include "placement.h"
#include "pose_math.h"

class NINE_AXIS_POINT {
  public:
    // All nine coordinates 0.0.
    NINE_AXIS_POINT();
    NINE_AXIS_POINT(double _x, double _y, double _z, double _a, double _b, double _c, double _u, double _v,
                    double _w);
    explicit NINE_AXIS_POINT(const Placement &_pos);
    // x, y, z from xyz; the other six 0.0.
    explicit NINE_AXIS_POINT(const PM_CARTESIAN &xyz);
    // x, y, z from xyz, a, b, c from abc; u, v, w 0.0.
    NINE_AXIS_POINT(const PM_CARTESIAN &xyz, const PM_CARTESIAN &abc);

    // IEEE equality of all nine: a NaN coordinate is never equal.
    bool operator==(const NINE_AXIS_POINT &o) const;
    bool operator!=(const NINE_AXIS_POINT &o) const;

    NINE_AXIS_POINT &operator+=(const NINE_AXIS_POINT &o);
    NINE_AXIS_POINT &operator+=(const Placement &o);
    NINE_AXIS_POINT operator+(const NINE_AXIS_POINT &o) const;
    NINE_AXIS_POINT operator+(const Placement &o) const;
    NINE_AXIS_POINT &operator-=(const NINE_AXIS_POINT &o);
    NINE_AXIS_POINT &operator-=(const Placement &o);
    NINE_AXIS_POINT operator-(const NINE_AXIS_POINT &o) const;
    NINE_AXIS_POINT operator-(const Placement &o) const;

    // 0 .. 8 give x .. w. Any other index prints "noelement!" and gives one
    // spare double shared by all positions.
    double &operator[](int ind);

    // Every coordinate with its sign bit cleared.
    NINE_AXIS_POINT magnitude_float() const;
    // magnitude_float() of (this - o).
    NINE_AXIS_POINT magnitude_floatdiff(const NINE_AXIS_POINT &o) const;
    // The largest signed coordinate; NaN coordinates are passed over unless
    // all nine are NaN.
    double max() const;

    Placement toPlacement() const;
    PM_CARTESIAN xyz() const;
    PM_CARTESIAN abc() const;
    PM_CARTESIAN uvw() const;
    void set_xyz(const PM_CARTESIAN &xyz);

    // "x %g y %g z %g a %g b %g c %g u %g v %g w %g " on standard output, no
    // newline, so several positions print on one line.
    void print() const;

    double x, y, z, a, b, c, u, v, w;
};
