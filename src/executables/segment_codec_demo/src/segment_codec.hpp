// The steps of the motion-message round trip, each on its own so that tests
// can drive them; run() makes the whole trip as the program does.
#pragma once

#include <ostream>
#include <string>

#include "motion_messages.pb.h"

namespace segment_codec {

// A container carrying a straight-line move to an end pose. Of the end
// pose's nine coordinates (x, y, z, a, b, c, u, v, w = 10, 20, .. 90) only
// those whose bit (1, 2, .. 256) is set in `mask` are set; `end` and its
// `tran` are there in any case.
Quillon::Container build_container(int mask);

// The text form; on failure "Fail" goes to `err` and the text is empty.
std::string print_text(const Quillon::Container &c, std::ostream &out, std::ostream &err);

// Parses the text form into c; on failure writes "Failed to parse '<text>'"
// to `err` and returns false.
bool parse_text(const std::string &text, Quillon::Container &c, std::ostream &err);

// Fills c from JSON text; a refused text is reported on standard output as
// "json2pb exception: <description>" and the trip goes on.
void fill_from_json(const std::string &json, Quillon::Container &c);

// The whole trip for the program's arguments; the exit status.
int run(int argc, char **argv);

} // namespace segment_codec
