// Majority of three: out = (at least two of in1..in3 true) XOR invert.
#include "frame/module_file.hpp"

namespace {

struct vote3 {
    bit_in in1;
    bit_in in2;
    bit_in in3;
    bit_out out;
    bit_io invert;
    frame::locals local;
};

void update(vote3 &ip, long) {
    bool a = ip.in1.get(), b = ip.in2.get(), c = ip.in3.get(), inv = ip.invert.get();
    bool majority = (a && b) || (a && c) || (b && c);
    ip.out.set(majority != inv);
}

constexpr auto block = frame::block<vote3>(
    frame::pins(frame::pin<&vote3::in1>("%s.in1"),
                frame::pin<&vote3::in2>("%s.in2"),
                frame::pin<&vote3::in3>("%s.in3"),
                frame::pin<&vote3::out>("%s.out"),
                frame::pin<&vote3::invert>("%s.invert")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

// This module lists its information after the entry points.
FRAME_ENTRY_NAMES()
FRAME_MODINFO(author, "Orvane HAL developers")
FRAME_MODINFO(description, frame::accessor_build ? "'Majority of 3' block for HAL"
                                                 : "'Majority of 3' block for Zeph HAL")
FRAME_EXPORTS_END()
FRAME_GENERATED_ENTRIES(block)
