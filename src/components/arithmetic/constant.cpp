// Settable float source: out = value, bit pattern unchanged (-0.0 and NaN
// included).
#include "frame/module_file.hpp"

namespace {

struct constant {
    float_out out;
    float_io value;
    frame::locals local;
};

void update(constant &ip, long) { ip.out.set(ip.value.get()); }

constexpr auto block = frame::block<constant>(
    frame::pins(frame::pin<&constant::out>("%s.out"),
                frame::pin<&constant::value>("%s.value")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
