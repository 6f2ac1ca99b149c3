// segment_codec_demo [mask]: one round trip of a linear-move message through
// the wire, text and JSON forms; mask (decimal) picks the end pose's
// coordinates, all nine when it is not given.
#include "segment_codec.hpp"

int main(int argc, char **argv) { return segment_codec::run(argc, argv); }
