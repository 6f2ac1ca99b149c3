// Typed lookups against real ini files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "typed_settings_lookup.hpp"

namespace {

// Each test gets a new temporary directory holding at most one ini file, which open() writes and
// opens.
class typed_settings : public ::testing::Test {
  protected:
    // mkdtemp fills in the template in place, so the name is copied only after the call; ASSERT_NE
    // stops the test if no directory was made.
    void SetUp() override {
        char dir[] = "/tmp/zeph_ini_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    // The file is closed and removed before the directory, since rmdir only removes an empty
    // directory; if open() was never called, unlink gets an empty path and its result is ignored.
    void TearDown() override {
        ini.Close();
        unlink(path_.c_str());
        rmdir(dir_.c_str());
    }
    // Writes `text` as the ini file and opens it.
    void open(const std::string &text) {
        path_ = dir_ + "/machine.ini";
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // text is on disk before Open reads it.
        std::ofstream(path_) << text;
        ASSERT_TRUE(ini.Open(path_.c_str()));
    }
    TypedSettingsLookup ini;

  private:
    std::string dir_, path_;
};

// Factors are compared bit for bit, so 1/25.4 must come back as exactly 0.03937007874015748.
uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

TEST_F(typed_settings, unit_words) {
    struct row {
        const char *word;
        bool linear;
        double factor;
    };
    const std::vector<row> rows = {
        {"mm", true, 1.0},
        {"metric", true, 1.0},
        {"in", true, 0.03937007874015748},
        {"inch", true, 0.03937007874015748},
        {"imperial", true, 0.03937007874015748},
        {"deg", false, 1.0},
        {"degree", false, 1.0},
        {"grad", false, 0.9},
        {"gon", false, 0.9},
        {"rad", false, 0.017453292519943295},
        {"radian", false, 0.017453292519943295},
    };
    std::string text = "[TRAJ]\n";
    // One key per word, U0 to U10, so each word is looked up on its own.
    for (size_t i = 0; i < rows.size(); ++i) text += "U" + std::to_string(i) + " = " + rows[i].word + "\n";
    open(text);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto &r = rows[i];
        std::string key = "U" + std::to_string(i);
        // -1 is in neither table, so it shows whether a lookup wrote to the result.
        double got = -1;
        IniFile::ErrorCode code = r.linear ? ini.FindLinearUnits(&got, key.c_str(), "TRAJ")
                                           : ini.FindAngularUnits(&got, key.c_str(), "TRAJ");
        EXPECT_EQ(code, IniFile::ERR_NONE) << r.word;
        EXPECT_EQ(bits(got), bits(r.factor)) << r.word;
        // A word of one table is not a word of the other.
        double other = -1;
        // The same key is read through the other unit table, which must fail and leave other at
        // -1.
        code = r.linear ? ini.FindAngularUnits(&other, key.c_str(), "TRAJ")
                        : ini.FindLinearUnits(&other, key.c_str(), "TRAJ");
        EXPECT_NE(code, IniFile::ERR_NONE) << r.word;
        EXPECT_EQ(other, -1) << r.word;
    }
}

TEST_F(typed_settings, boolean_words) {
    struct row {
        const char *word;
        bool value;
    };
    const std::vector<row> rows = {{"TRUE", true},  {"YES", true}, {"1", true},
                                   {"FALSE", false}, {"NO", false}, {"0", false}};
    std::string text = "[EMCIO]\n";
    for (size_t i = 0; i < rows.size(); ++i) text += "B" + std::to_string(i) + " = " + rows[i].word + "\n";
    // MAYBE is in no table, which gives the conversion error below.
    text += "ODD = MAYBE\n";
    open(text);
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string key = "B" + std::to_string(i);
        // got starts at the opposite value, so a pass proves Find wrote it.
        bool got = !rows[i].value;
        EXPECT_EQ(ini.Find(&got, key.c_str(), "EMCIO"), IniFile::ERR_NONE) << rows[i].word;
        EXPECT_EQ(got, rows[i].value) << rows[i].word;
    }
    // On any failure the result keeps its value, whichever it was, and the
    // ini-file class's code comes back unchanged.
    struct failure {
        const char *key, *section;
        IniFile::ErrorCode code;
    };
    for (const auto &f : {failure{"MISSING", "EMCIO", IniFile::ERR_TAG_NOT_FOUND},
                          failure{"B0", "NO_SUCH_SECTION", IniFile::ERR_SECTION_NOT_FOUND},
                          failure{"ODD", "EMCIO", IniFile::ERR_CONVERSION}}) {
        // Both starting values are tried, so keeping the value cannot be mistaken for writing
        // false or true.
        for (bool start : {false, true}) {
            bool got = start;
            EXPECT_EQ(ini.Find(&got, f.key, f.section), f.code) << f.key;
            EXPECT_EQ(got, start) << f.key;
        }
    }
}

TEST_F(typed_settings, joint_types) {
    // JOINT_3 has TYPE twice, first ANGULAR and then LINEAR; JOINT_9 holds a word the joint table
    // lacks.
    open("[JOINT_0]\nTYPE = LINEAR\n[JOINT_3]\nTYPE = ANGULAR\nTYPE = LINEAR\n[JOINT_9]\nTYPE = ROTARY\n");
    ZephJointType t = ZEPH_LINEAR;
    EXPECT_EQ(ini.Find(&t, "TYPE", "JOINT_3"), IniFile::ERR_NONE);
    EXPECT_EQ(t, ZEPH_ANGULAR);
    EXPECT_EQ(ini.Find(&t, "TYPE", "JOINT_0"), IniFile::ERR_NONE);
    EXPECT_EQ(t, ZEPH_LINEAR);
    // num picks the occurrence of the key.
    EXPECT_EQ(ini.Find(&t, "TYPE", "JOINT_3", 2), IniFile::ERR_NONE);
    EXPECT_EQ(t, ZEPH_LINEAR);
    t = ZEPH_ANGULAR;
    // There are only two occurrences of TYPE in JOINT_3, so asking for the third finds no key.
    EXPECT_EQ(ini.Find(&t, "TYPE", "JOINT_3", 3), IniFile::ERR_TAG_NOT_FOUND);
    EXPECT_EQ(ini.Find(&t, "TYPE", "JOINT_9"), IniFile::ERR_CONVERSION);
    EXPECT_EQ(t, ZEPH_ANGULAR);
    // The ini-file class's own lookups stay reachable.
    EXPECT_STREQ(ini.Find("TYPE", "JOINT_9"), "ROTARY");
}

// Without Open, every typed lookup gives ERR_NOT_OPEN and leaves its result as it was set.
TEST(typed_settings_closed, a_file_not_open_gives_its_code) {
    TypedSettingsLookup ini;
    bool b = true;
    ZephJointType t = ZEPH_ANGULAR;
    double u = 5;
    EXPECT_EQ(ini.Find(&b, "B", "S"), IniFile::ERR_NOT_OPEN);
    EXPECT_EQ(ini.Find(&t, "T", "S"), IniFile::ERR_NOT_OPEN);
    EXPECT_EQ(ini.FindLinearUnits(&u, "U", "S"), IniFile::ERR_NOT_OPEN);
    EXPECT_EQ(ini.FindAngularUnits(&u, "U", "S"), IniFile::ERR_NOT_OPEN);
    EXPECT_TRUE(b);
    EXPECT_EQ(t, ZEPH_ANGULAR);
    EXPECT_EQ(u, 5);
}

} // namespace
