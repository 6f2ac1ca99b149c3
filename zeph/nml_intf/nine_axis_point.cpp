// The nine-coordinate position.
#include "nine_axis_point.hpp"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {
// Target of out-of-range indexing, shared by every position.
double noElement;
} // namespace

NINE_AXIS_POINT::NINE_AXIS_POINT() : x(0.0), y(0.0), z(0.0), a(0.0), b(0.0), c(0.0), u(0.0), v(0.0), w(0.0) {}

NINE_AXIS_POINT::NINE_AXIS_POINT(double _x, double _y, double _z, double _a, double _b, double _c, double _u,
                                 double _v, double _w)
    : x(_x), y(_y), z(_z), a(_a), b(_b), c(_c), u(_u), v(_v), w(_w) {}

// x, y, z come from the pose's tran; the other six come from its members of the same name.
NINE_AXIS_POINT::NINE_AXIS_POINT(const Placement &_pos)
    : x(_pos.tran.x), y(_pos.tran.y), z(_pos.tran.z), a(_pos.a), b(_pos.b), c(_pos.c), u(_pos.u), v(_pos.v),
      w(_pos.w) {}

NINE_AXIS_POINT::NINE_AXIS_POINT(const PM_CARTESIAN &xyz)
    : x(xyz.x), y(xyz.y), z(xyz.z), a(0.0), b(0.0), c(0.0), u(0.0), v(0.0), w(0.0) {}

NINE_AXIS_POINT::NINE_AXIS_POINT(const PM_CARTESIAN &xyz, const PM_CARTESIAN &abc)
    : x(xyz.x), y(xyz.y), z(xyz.z), a(abc.x), b(abc.y), c(abc.z), u(0.0), v(0.0), w(0.0) {}

// Plain double comparisons, so -0.0 equals 0.0.
bool NINE_AXIS_POINT::operator==(const NINE_AXIS_POINT &o) const {
    return x == o.x && y == o.y && z == o.z && a == o.a && b == o.b && c == o.c && u == o.u && v == o.v &&
           w == o.w;
}

bool NINE_AXIS_POINT::operator!=(const NINE_AXIS_POINT &o) const { return !(*this == o); }

NINE_AXIS_POINT &NINE_AXIS_POINT::operator+=(const NINE_AXIS_POINT &o) {
    x += o.x;
    y += o.y;
    z += o.z;
    a += o.a;
    b += o.b;
    c += o.c;
    u += o.u;
    v += o.v;
    w += o.w;
    return *this;
}

// As with the constructor, tran gives x, y, z.
NINE_AXIS_POINT &NINE_AXIS_POINT::operator+=(const Placement &o) {
    x += o.tran.x;
    y += o.tran.y;
    z += o.tran.z;
    a += o.a;
    b += o.b;
    c += o.c;
    u += o.u;
    v += o.v;
    w += o.w;
    return *this;
}

NINE_AXIS_POINT &NINE_AXIS_POINT::operator-=(const NINE_AXIS_POINT &o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    a -= o.a;
    b -= o.b;
    c -= o.c;
    u -= o.u;
    v -= o.v;
    w -= o.w;
    return *this;
}

NINE_AXIS_POINT &NINE_AXIS_POINT::operator-=(const Placement &o) {
    x -= o.tran.x;
    y -= o.tran.y;
    z -= o.tran.z;
    a -= o.a;
    b -= o.b;
    c -= o.c;
    u -= o.u;
    v -= o.v;
    w -= o.w;
    return *this;
}

// The binary operators copy and then apply the compound ones, so each sum or difference is defined
// only once.
NINE_AXIS_POINT NINE_AXIS_POINT::operator+(const NINE_AXIS_POINT &o) const {
    NINE_AXIS_POINT r = *this;
    return r += o;
}

NINE_AXIS_POINT NINE_AXIS_POINT::operator+(const Placement &o) const {
    NINE_AXIS_POINT r = *this;
    return r += o;
}

NINE_AXIS_POINT NINE_AXIS_POINT::operator-(const NINE_AXIS_POINT &o) const {
    NINE_AXIS_POINT r = *this;
    return r -= o;
}

NINE_AXIS_POINT NINE_AXIS_POINT::operator-(const Placement &o) const {
    NINE_AXIS_POINT r = *this;
    return r -= o;
}

// The cast to unsigned makes a negative index a large value, so -1 reaches the default case like 9
// does. Writes through the returned reference go into noElement, so a later bad index on any
// position reads what was written last.
double &NINE_AXIS_POINT::operator[](int ind) {
    switch (static_cast<unsigned>(ind)) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return a;
    case 4: return b;
    case 5: return c;
    case 6: return u;
    case 7: return v;
    case 8: return w;
    default: std::puts("noelement!"); return noElement;
    }
}

// fabs turns -0.0 into 0.0 and leaves a NaN as a NaN.
NINE_AXIS_POINT NINE_AXIS_POINT::magnitude_float() const {
    return NINE_AXIS_POINT(std::fabs(x), std::fabs(y), std::fabs(z), std::fabs(a), std::fabs(b), std::fabs(c),
                           std::fabs(u), std::fabs(v), std::fabs(w));
}

// For example, x 1 minus x 4 gives -3, which becomes 3.
NINE_AXIS_POINT NINE_AXIS_POINT::magnitude_floatdiff(const NINE_AXIS_POINT &o) const {
    return (*this - o).magnitude_float();
}

// fmax returns the other argument when one is NaN: with x NaN and y 2, m is 2, and m stays NaN
// only if every coordinate is NaN.
double NINE_AXIS_POINT::max() const {
    double m = std::fmax(x, y);
    for (double q : {z, a, b, c, u, v, w}) m = std::fmax(m, q);
    return m;
}

// Every Placement member that this point also holds is set; any other member keeps its
// default-constructed value.
Placement NINE_AXIS_POINT::toPlacement() const {
    Placement p;
    p.tran.x = x;
    p.tran.y = y;
    p.tran.z = z;
    p.a = a;
    p.b = b;
    p.c = c;
    p.u = u;
    p.v = v;
    p.w = w;
    return p;
}

PM_CARTESIAN NINE_AXIS_POINT::xyz() const { return PM_CARTESIAN(x, y, z); }
PM_CARTESIAN NINE_AXIS_POINT::abc() const { return PM_CARTESIAN(a, b, c); }
PM_CARTESIAN NINE_AXIS_POINT::uvw() const { return PM_CARTESIAN(u, v, w); }

// Only x, y, z change; the other six coordinates keep their values.
void NINE_AXIS_POINT::set_xyz(const PM_CARTESIAN &xyz) {
    x = xyz.x;
    y = xyz.y;
    z = xyz.z;
}

void NINE_AXIS_POINT::print() const {
    std::printf("x %g y %g z %g a %g b %g c %g u %g v %g w %g ", x, y, z, a, b, c, u, v, w);
}
