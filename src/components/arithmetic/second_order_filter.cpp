// One second-order section in transposed direct form II:
//   H(z) = (n0 + n1 z^-1 + n2 z^-2) / (1 + d1 z^-1 + d2 z^-2)
// The coefficients are io pins, set by hand (type 0) or designed as a
// low-pass (1) or notch (2) from f0 and Q on each rising edge of enable, at
// the calling thread's sample rate. While disabled or not valid, out = in.
#include "frame/module_file.hpp"

namespace {

struct second_order_filter {
    float_in in;
    float_out out;
    bit_in enable;
    bit_out valid;
    u32_io type;
    float_io f0;
    float_io Q;
    float_io d1;
    float_io d2;
    float_io n0;
    float_io n1;
    float_io n2;
    float_io s1;
    float_io s2;
    uint8_t last_enable;
    frame::locals local;
};

enum filter_type : uint32_t { direct = 0, low_pass = 1, notch = 2 };

// Designs the coefficients for the thread period; valid tells whether the
// section can run. Only a design that gives a stable, realisable section is
// accepted: 0 < f0 <= fs / 2, 0.5 <= Q <= 2.0 (NaN fails both) and a known
// sample period.
void design(second_order_filter &ip, long period) {
    uint32_t type = ip.type.get();
    if (type == direct) {
        ip.valid.set(true);
        return;
    }
    ip.valid.set(false);
    double fs = 1.0 / (static_cast<double>(static_cast<uint32_t>(period)) * 1e-9);
    double f0 = ip.f0.get();
    double q = ip.Q.get();
    if (period == 0 || !(f0 > 0.0) || f0 > fs / 2) return;
    if (!(q >= 0.5 && q <= 2.0)) return;
    double w0 = f0 * 6.283185307178 / fs;
    double alpha = rtapi_sin(w0) / (q + q);
    double c = rtapi_cos(w0);
    double b0, b1, b2;
    if (type == low_pass) {
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
    } else if (type == notch) {
        b0 = 1;
        b1 = c * -2;
        b2 = 1;
    } else {
        return;
    }
    double a0 = alpha + 1;
    double a1 = c * -2;
    double a2 = 1 - alpha;
    ip.n0.set(b0 / a0);
    ip.n1.set(b1 / a0);
    ip.n2.set(b2 / a0);
    ip.d1.set(a1 / a0);
    ip.d2.set(a2 / a0);
    ip.s2.set(0.0);
    ip.s1.set(ip.s2.get());
    ip.valid.set(true);
}

void update(second_order_filter &ip, long period) {
    bool enable = ip.enable.get();
    if (enable != (ip.last_enable != 0)) {
        ip.last_enable = enable ? 1 : 0;
        if (enable) design(ip, period);
    }
    if (enable && ip.valid.get()) {
        double x = ip.in.get();
        ip.out.set(x * ip.n0.get() + ip.s1.get());
        ip.s1.set((x * ip.n1.get() - ip.out.get() * ip.d1.get()) + ip.s2.get());
        ip.s2.set(x * ip.n2.get() - ip.out.get() * ip.d2.get());
    } else {
        ip.out.set(ip.in.get());
    }
}

int setup(second_order_filter &ip, const char *, int, char *const *) {
    ip.last_enable = 0;
    return 0;
}

constexpr auto block = frame::block<second_order_filter>(
    frame::pins(frame::pin<&second_order_filter::in>("%s.in"),
                frame::pin<&second_order_filter::out>("%s.out"),
                frame::pin<&second_order_filter::enable>("%s.enable", 0),
                frame::pin<&second_order_filter::valid>("%s.valid", 0),
                frame::pin<&second_order_filter::type>("%s.type", 0),
                frame::pin<&second_order_filter::f0>("%s.f0", 250.0),
                frame::pin<&second_order_filter::Q>("%s.Q", 0.7071),
                frame::pin<&second_order_filter::d1>("%s.d1", 0.0),
                frame::pin<&second_order_filter::d2>("%s.d2", 0.0),
                frame::pin<&second_order_filter::n0>("%s.n0", 1.0),
                frame::pin<&second_order_filter::n1>("%s.n1", 0.0),
                frame::pin<&second_order_filter::n2>("%s.n2", 0.0),
                frame::pin<&second_order_filter::s1>("%s.s1", 0.0),
                frame::pin<&second_order_filter::s2>("%s.s2", 0.0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_setup(setup);

} // namespace

FRAME_MODULE(block)
