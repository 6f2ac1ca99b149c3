// The motion-message round trip: the message as built, each form read back,
// and the program's output and exit status as a process.
#include <gtest/gtest.h>
#include <google/protobuf/util/message_differencer.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"
#include "json_conversion.hpp"
#include "segment_codec.hpp"

namespace {

using google::protobuf::util::MessageDifferencer;
using Quillon::Container;

// Reads an expected-output file from EXPECTED_DIR; a missing file gives an empty string and so a
// mismatch rather than a crash.
std::string file(const std::string &name) {
    std::ifstream f(std::string(EXPECTED_DIR) + "/" + name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// -1 and 1023 set all nine coordinate bits, 0 none, 512 only bit 9, which names no coordinate, and
// 256 only the ninth.
const std::vector<int> masks = {-1, 0, 1, 5, 170, 256, 511, 1023, 512};

TEST(segment_codec, the_mask_picks_the_coordinates) {
    for (int mask : masks) {
        const Container c = segment_codec::build_container(mask);
        ASSERT_TRUE(c.has_traj_linear_move());
        const auto &move = c.traj_linear_move();
        // end and tran are there even without coordinates.
        ASSERT_TRUE(move.has_end()) << mask;
        ASSERT_TRUE(move.end().has_tran()) << mask;
        const auto &end = move.end();
        const auto &tran = end.tran();
        const bool present[] = {tran.has_x(), tran.has_y(), tran.has_z(), end.has_a(), end.has_b(),
                                end.has_c(),  end.has_u(),  end.has_v(),  end.has_w()};
        const double value[] = {tran.x(), tran.y(), tran.z(), end.a(), end.b(), end.c(), end.u(), end.v(), end.w()};
        for (int bit = 0; bit < 9; ++bit) {
            // Bit n stands for x, y, z, a, b, c, u, v, w in that order, with the value 10 * (n +
            // 1): mask 5 sets x to 10 and z to 30.
            bool set = (mask >> bit) & 1;
            EXPECT_EQ(present[bit], set) << "mask " << mask << " bit " << bit;
            if (set) {
                EXPECT_EQ(value[bit], 10.0 * (bit + 1)) << "mask " << mask << " bit " << bit;
            }
        }
        // These fields are the same for every mask.
        EXPECT_EQ(c.type(), 10220);
        EXPECT_EQ(c.serial_number(), 42);
        EXPECT_EQ(move.type(), 2);
        EXPECT_EQ(move.vel(), 123.0);
        EXPECT_EQ(move.ini_maxvel(), 456.0);
        EXPECT_EQ(move.acc(), 42.0);
        EXPECT_TRUE(move.has_feed_mode() && move.feed_mode());
        EXPECT_TRUE(move.has_indexer_joint());
        EXPECT_EQ(move.indexer_joint(), 0);
    }
}

TEST(segment_codec, every_form_reads_back_as_an_equal_message) {
    for (int mask : masks) {
        const Container c = segment_codec::build_container(mask);

        Container from_wire;
        // The binary wire form must read back equal.
        ASSERT_TRUE(from_wire.ParseFromString(c.SerializeAsString()));
        EXPECT_TRUE(MessageDifferencer::Equals(c, from_wire)) << mask;

        std::ostringstream out, err;
        // print_text writes "Container: " and the text form to out and also returns the text.
        const std::string text = segment_codec::print_text(c, out, err);
        EXPECT_EQ(out.str(), "Container: \n" + text + "\n");
        EXPECT_EQ(err.str(), "");
        Container from_text;
        ASSERT_TRUE(segment_codec::parse_text(text, from_text, err));
        EXPECT_TRUE(MessageDifferencer::Equals(c, from_text)) << mask;

        const std::string json = pb2json(c);
        Container from_json;
        // json2pb reads exactly the given number of bytes.
        json2pb(from_json, json.data(), json.size());
        EXPECT_TRUE(MessageDifferencer::Equals(c, from_json)) << mask << " " << json;
    }
}

TEST(segment_codec, refused_text_and_json) {
    Container c;
    std::ostringstream err;
    // An unknown field fails parsing and err quotes the whole input.
    EXPECT_FALSE(segment_codec::parse_text("type: 10220\nno_such_field: 1\n", c, err));
    EXPECT_EQ(err.str(), "Failed to parse 'type: 10220\nno_such_field: 1\n'\n");

    EXPECT_THROW(json2pb(c, "{\"type\":", 8), std::exception);
    // Only `length` bytes are read: a valid text cut short is refused.
    const std::string json = pb2json(segment_codec::build_container(-1));
    EXPECT_THROW(json2pb(c, json.data(), json.size() - 1), std::exception);

    testing::internal::CaptureStdout();
    // A string for serial_number makes json2pb throw; fill_from_json catches that and prints the
    // description to standard output instead.
    segment_codec::fill_from_json("{\"serial_number\": \"many\"}", c);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("json2pb exception: ", 0), 0u) << out;
    EXPECT_GT(out.size(), std::string("json2pb exception: \n").size()) << "the description is printed";
    EXPECT_EQ(out.back(), '\n');
}

TEST(segment_codec_demo, output_for_each_mask) {
    struct row {
        std::vector<std::string> args;
        const char *expected;
    };
    // No argument matches mask 1023, "abc" matches 0, and a second argument is ignored.
    const std::vector<row> rows = {
        {{}, "all.out"},           {{"1023"}, "all.out"},    {{"0"}, "none.out"},
        {{"abc"}, "none.out"},     {{"5"}, "x_and_z.out"},  {{"256"}, "w_only.out"},
        {{"5", "extra"}, "x_and_z.out"},
    };
    for (const auto &r : rows) {
        std::vector<std::string> argv = {DEMO};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        // Every row must exit 0 with nothing on standard error.
        const auto got = testing_support::run_child(argv);
        EXPECT_EQ(got.status, 0) << r.expected;
        EXPECT_EQ(got.out, file(r.expected)) << r.expected;
        EXPECT_EQ(got.err, "") << r.expected;
    }
}

} // namespace
