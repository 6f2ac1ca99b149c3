// Builds a linear-move message, serialises it, prints its text form, parses
// that back, converts the copy to JSON and the JSON back into a third
// message.
#include "segment_codec.hpp"

#include <google/protobuf/stubs/common.h>
#include <google/protobuf/text_format.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "json_conversion.hpp"

namespace segment_codec {
namespace {

// Stops the program as a failed assertion would. Checked in every build:
// the checked call is part of the work.
void require(bool holds, const char *expression, int line, const char *function) {
    if (holds) return;
    // Output printed so far comes out before the assertion message, even when both streams go to
    // one file.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s:%d: %s: Assertion `%s' failed.\n", program_invocation_short_name, __FILE__, line,
                 function, expression);
    std::abort();
}

// Passes the expression's own text, the caller's line and its function, so the message names the
// check that failed, as assert does.
#define REQUIRE(expression) require((expression), #expression, __LINE__, __func__)

// Each value passes its enum's IsValid check before the cast below, so a value the message
// definition does not know stops the program.
constexpr int container_type = 10220;
constexpr int motion_type = 2;

} // namespace

Quillon::Container build_container(int mask) {
    Quillon::Container c;
    REQUIRE(Quillon::ContainerType_IsValid(container_type));
    c.set_type(static_cast<Quillon::ContainerType>(container_type));
    c.set_serial_number(42);

    Quillon::Zeph_Traj_Linear_Move *move = c.mutable_traj_linear_move();
    REQUIRE(Quillon::MotionType_IsValid(motion_type));
    move->set_type(static_cast<Quillon::MotionType>(motion_type));
    // Asking for the mutable submessages makes end and tran present even when mask is 0 and no
    // coordinate is set.
    Quillon::Placement *end = move->mutable_end();
    Quillon::PmCartesian *tran = end->mutable_tran();
    // Each bit of mask sets one coordinate; mask 5 (binary 101) sets only x = 10 and z = 30, and
    // -1 sets all nine.
    if (mask & 1) tran->set_x(10.0);
    if (mask & 2) tran->set_y(20.0);
    if (mask & 4) tran->set_z(30.0);
    if (mask & 8) end->set_a(40.0);
    if (mask & 16) end->set_b(50.0);
    if (mask & 32) end->set_c(60.0);
    if (mask & 64) end->set_u(70.0);
    if (mask & 128) end->set_v(80.0);
    if (mask & 256) end->set_w(90.0);

    move->set_vel(123.0);
    move->set_ini_maxvel(456.0);
    move->set_acc(42.0);
    move->set_feed_mode(true);
    move->set_indexer_joint(0);
    return c;
}

std::string print_text(const Quillon::Container &c, std::ostream &out, std::ostream &err) {
    std::string text;
    if (google::protobuf::TextFormat::PrintToString(c, &text)) {
        out << "Container: \n" << text << std::endl;
    } else {
        err << "Fail" << std::endl;
        // A failed print always yields an empty string.
        text.clear();
    }
    return text;
}

bool parse_text(const std::string &text, Quillon::Container &c, std::ostream &err) {
    if (google::protobuf::TextFormat::ParseFromString(text, &c)) return true;
    err << "Failed to parse '" << text << "'" << std::endl;
    return false;
}

void fill_from_json(const std::string &json, Quillon::Container &c) {
    try {
        json2pb(c, json.data(), json.size());
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::printf("json2pb exception: %s\n", e.what());
    }
}

int run(int argc, char **argv) {
    // Without an argument the mask is -1, all bits set, so all nine coordinates are set; a
    // non-numeric argument gives atoi's 0, which sets none.
    int mask = argc > 1 ? std::atoi(argv[1]) : -1;
    GOOGLE_PROTOBUF_VERIFY_VERSION;

    Quillon::Container c = build_container(mask);
    std::string wireformat;
    REQUIRE(c.SerializeToString(&wireformat));

    std::string text = print_text(c, std::cout, std::cerr);
    Quillon::Container c2;
    // The text is parsed into a fresh message; if that fails the program ends with status -1
    // (255).
    if (!parse_text(text, c2, std::cerr)) return -1;

    std::string json = pb2json(c2);
    std::cout << "Container converted to JSON:" << json << std::endl;
    Quillon::Container c3;
    // A JSON failure is only reported; the library is still shut down and the status stays 0.
    fill_from_json(json, c3);

    google::protobuf::ShutdownProtobufLibrary();
    return 0;
}

} // namespace segment_codec
