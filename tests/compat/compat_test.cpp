// The runtime compatibility layer as programs carry it (all nine calls
// exported) and as every module carries it (the two small-file calls).
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "process.hpp"
#include "elf_image.hpp"
#include "fixture.hpp"
#include "frame/rtapi_compat.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::string module_file(const std::string &name) { return std::string(MODULE_DIR) + "/" + name + ".so"; }

std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// A scratch directory for the whole test program, with the configuration file
// that every test in this process sees: the layer opens it once per process.
struct scratch_environment : ::testing::Environment {
    // Shared by every test through scratch_path; SetUp fills it in once, before any test in the
    // program runs.
    static inline std::string dir;
    void SetUp() override {
        // mkdtemp replaces the X's of the template in place, so the template has to be a writable
        // array rather than a string literal.
        char tmpl[] = "/tmp/compat_test_XXXXXX";
        dir = mkdtemp(tmpl);
        fs::create_directory(dir + "/rtlib");
        // The links carry a "mod" prefix, and the tags tests later look these modules up by their
        // bare names through RTLIB_DIR.
        for (auto m : {"all_high2", "all_high2v2", "logic"})
            fs::create_symlink(module_file(m), dir + "/rtlib/mod" + m + ".so");
        // The [other] section holds a decoy RTLIB_DIR, so the configuration tests show that only
        // [global] is read. "DEBUG = 5" has spaces around its equals sign, yet the tests expect
        // "5". LONG is ten characters, which feeds the truncation cases.
        write_file(dir + "/rtapi.ini", "[other]\nRTLIB_DIR=/nowhere\n[global]\nRTLIB_DIR=" + dir +
                                           "/rtlib\nDEBUG = 5\nLONG=0123456789\n");
        // Must be set before the layer first opens its configuration. The layer opens it once per
        // process, so tests that need a different file run a fresh child program instead.
        setenv("RTAPI_INI", (dir + "/rtapi.ini").c_str(), 1);
    }
    // Removes the symlinks, though not the module files they point to, along with every scratch
    // file the tests wrote.
    void TearDown() override { fs::remove_all(dir); }
};
// gtest takes ownership of the environment; the variable exists only so that the registration runs
// during static initialization.
[[maybe_unused]] auto *const scratch = ::testing::AddGlobalTestEnvironment(new scratch_environment);

std::string scratch_path(const std::string &name) { return scratch_environment::dir + "/" + name; }

// The texts of a tag array up to its null pointer; the array is freed.
std::vector<std::string> tags_of(const char **tags) {
    std::vector<std::string> out;
    // Collects strings up to the terminating null pointer; afterwards only the array itself is
    // freed.
    for (const char **t = tags; *t; ++t) out.push_back(*t);
    free(tags);
    return out;
}

// ---- the program's build -----------------------------------------------------

TEST(compat_program, exports_all_nine_calls) {
    // RTLD_DEFAULT searches the global symbols visible to this program, so each of the nine names
    // must resolve from the test executable.
    for (auto name : {"check_rtapi_config_open", "get_rtapi_param", "get_rtapi_config", "rtapi_fs_write",
                      "rtapi_fs_read", "get_elf_section", "get_caps", "get_cap", "rtapi_get_tags"})
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

class compat_module : public platform_test {};

TEST_F(compat_module, module_exports_only_the_small_file_calls) {
    ASSERT_EQ(standin::load("all_high2"), "");
    EXPECT_NE(standin::symbol("all_high2", "rtapi_fs_read"), nullptr);
    EXPECT_NE(standin::symbol("all_high2", "rtapi_fs_write"), nullptr);
    // A module keeps only rtapi_fs_read and rtapi_fs_write visible; each of these seven must come
    // back null.
    for (auto name : {"check_rtapi_config_open", "get_rtapi_param", "get_rtapi_config", "get_elf_section",
                      "get_caps", "get_cap", "rtapi_get_tags"})
        EXPECT_EQ(standin::symbol("all_high2", name), nullptr) << name;
}

// ---- small files: the program's copy and a module's copy ---------------------------

using fs_read_fn = int (*)(char *, size_t, const char *, ...);
using fs_write_fn = int (*)(const char *, const char *, ...);

// Runs each case against the layer linked into this program and against the
// copy inside a loaded module file.
class small_files : public platform_test, public ::testing::WithParamInterface<bool> {
  protected:
    // Defaults to the copy linked into this program; SetUp swaps in the module's copy when the
    // parameter is true.
    fs_read_fn fs_read = rtapi_fs_read;
    fs_write_fn fs_write = rtapi_fs_write;
    void SetUp() override {
        platform_test::SetUp();
        if (GetParam()) {
            ASSERT_EQ(standin::load("all_high2"), "");
            // The casts take the module's symbols to have the same variadic signatures as the
            // program's copy.
            fs_read = reinterpret_cast<fs_read_fn>(standin::symbol("all_high2", "rtapi_fs_read"));
            fs_write = reinterpret_cast<fs_write_fn>(standin::symbol("all_high2", "rtapi_fs_write"));
            ASSERT_TRUE(fs_read && fs_write);
        }
    }
};

TEST_P(small_files, read_takes_the_first_line) {
    const std::string path = scratch_path("first_line");
    write_file(path, "abc\nsecond\n");
    struct read_case {
        std::string what;
        size_t size;
        std::string file;
        int result;
        std::string text;
    };
    // On success the result counts the characters copied, not counting the newline. A size of 3
    // leaves room for two characters plus the NUL, giving "ab". A size of 1 holds only the
    // terminator. Failing cases expect "untouched", so no failing call may write to the buffer.
    const std::vector<read_case> cases{
        {"first of two lines", 64, path, 3, "abc"},
        {"buffer shorter than the line", 3, path, 2, "ab"},
        {"room for the NUL only", 1, path, 0, ""},
        {"no room at all", 0, path, -EINVAL, "untouched"},
        {"empty path", 64, "", -EINVAL, "untouched"},
        {"missing file", 64, scratch_path("missing"), -ENOENT, "untouched"},
    };
    for (const auto &c : cases) {
        // Refilled for each case, so any write by a failing call shows up.
        char buf[64] = "untouched";
        EXPECT_EQ(fs_read(buf, c.size, "%s", c.file.c_str()), c.result) << c.what;
        EXPECT_STREQ(buf, c.text.c_str()) << c.what;
    }
}

TEST_P(small_files, read_formats_the_path) {
    write_file(scratch_path("dev7_name"), "uio-device\n");
    char buf[64];
    // The path is formatted printf-style from its arguments. 10 is the length of "uio-device"
    // without its newline.
    EXPECT_EQ(fs_read(buf, sizeof buf, "%s/dev%d_name", scratch_environment::dir.c_str(), 7), 10);
    EXPECT_STREQ(buf, "uio-device");
}

TEST_P(small_files, a_path_that_does_not_fit_is_never_cut) {
    const std::string target = scratch_path("long_path_target");
    write_file(target, "reached\n");
    std::string fits = target;
    while (fits.size() < 4095) fits.insert(0, fits.size() + 2 <= 4095 ? "/." : "/");
    ASSERT_EQ(fits.size(), 4095u);
    // At 4096 characters this is one past the accepted length, so it must be refused whole rather
    // than cut down to a different path.
    const std::string too_long = "/" + fits;
    char buf[64];
    // 7 is the length of "reached".
    EXPECT_EQ(fs_read(buf, sizeof buf, "%s", fits.c_str()), 7);
    EXPECT_EQ(fs_read(buf, sizeof buf, "%s", too_long.c_str()), -ENAMETOOLONG);
    EXPECT_GT(fs_write(fits.c_str(), "%s", "x"), 0);
    EXPECT_EQ(fs_write(too_long.c_str(), "%s", "y"), -ENAMETOOLONG);
    // The accepted write replaced only the first byte; the refused "y" never reached the file.
    EXPECT_EQ(read_file(target), "xeached\n");
}

TEST_P(small_files, write_overwrites_an_existing_file_in_place) {
    const std::string path = scratch_path("attribute");
    write_file(path, "0123456789");
    // 5 is the length of "42-on". The file is not truncated, so the old tail "56789" remains.
    EXPECT_EQ(fs_write(path.c_str(), "%d-%s", 42, "on"), 5);
    EXPECT_EQ(read_file(path), "42-on56789");
}

TEST_P(small_files, write_never_creates_a_file) {
    const std::string path = scratch_path("not_there");
    // -2 matches -ENOENT: the write does not create missing files.
    EXPECT_EQ(fs_write(path.c_str(), "%s", "x"), -2);
    EXPECT_FALSE(fs::exists(path));
}

TEST_P(small_files, write_cuts_the_text_to_4095_characters) {
    const std::string path = scratch_path("long_text");
    write_file(path, "");
    const std::string text(5000, 'z');
    // The formatted text is cut to 4095 characters, and the return value is the number written.
    EXPECT_EQ(fs_write(path.c_str(), "%s", text.c_str()), 4095);
    EXPECT_EQ(read_file(path), text.substr(0, 4095));
}

// false tests the program's copy and true the module's; the lambda gives each a readable name in
// test output.
INSTANTIATE_TEST_SUITE_P(copies, small_files, ::testing::Values(false, true),
                         [](const auto &p) { return p.param ? "module" : "program"; });

// ---- configuration -------------------------------------------------------------

TEST(compat_config, values_come_from_section_global) {
    // Checked for null first, because building a std::string from a null pointer is undefined.
    ASSERT_NE(get_rtapi_param("RTLIB_DIR"), nullptr);
    // The decoy /nowhere in [other] must not win.
    EXPECT_EQ(std::string(get_rtapi_param("RTLIB_DIR")), scratch_path("rtlib"));
    EXPECT_STREQ(get_rtapi_param("DEBUG"), "5");
    // An absent key gives null, not an empty string.
    EXPECT_EQ(get_rtapi_param("MISSING"), nullptr);
}

TEST(compat_config, copies_are_cut_to_the_buffer) {
    struct config_case {
        const char *key;
        int size;
        int result;
        std::string text;
    };
    // The size includes the terminating NUL, so 5 yields "0123". A missing key returns -1 and
    // still empties the buffer. A size of 0 returns -1 and writes nothing.
    for (const auto &c : std::vector<config_case>{{"LONG", 64, 0, "0123456789"},
                                                  {"LONG", 5, 0, "0123"},
                                                  {"LONG", 1, 0, ""},
                                                  {"MISSING", 64, -1, ""},
                                                  {"LONG", 0, -1, "untouched"}}) {
        char buf[64] = "untouched";
        EXPECT_EQ(get_rtapi_config(buf, c.key, c.size), c.result) << c.key << " " << c.size;
        EXPECT_EQ(std::string(buf), c.text) << c.key << " " << c.size;
    }
}

TEST(compat_config, a_program_reads_the_file_named_by_RTAPI_INI) {
    const std::string ini = scratch_path("child.ini");
    write_file(ini, "[global]\nRTLIB_DIR = /opt/rt\n");
    // A child is needed because this process has already opened its configuration. The spaces
    // around "=" in child.ini must also be trimmed.
    auto r = run_child({PROBE, "param", "RTLIB_DIR"}, {"RTAPI_INI=" + ini});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "/opt/rt\n");
}

TEST(compat_config, a_missing_configuration_file_ends_the_program) {
    const std::string missing = scratch_path("no_such.ini");
    auto r = run_child({PROBE, "param", "RTLIB_DIR"}, {"RTAPI_INI=" + missing});
    // The layer ends the program with status 255 and one line on standard error, printing nothing
    // to standard output.
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Could not open ini file '" + missing + "'\n");
    EXPECT_EQ(r.out, "");
}

TEST(compat_config, without_RTAPI_INI_the_configuration_directory_is_used) {
    if (fs::exists("/etc/orvane/hal/rtapi.ini")) GTEST_SKIP() << "this machine has a configuration file";
    // A change with no '=' removes RTAPI_INI from the child's environment, so the layer falls back
    // to its fixed path. The test skips when that file exists, because the child would then read
    // it.
    auto r = run_child({PROBE, "param", "RTLIB_DIR"}, {"RTAPI_INI"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Could not open ini file '/etc/orvane/hal/rtapi.ini'\n");
}

// ---- sections and tags of real module files ------------------------------------

struct module_case {
    std::string file;
    // The expected size of .rtapi_tags; tags are the strings get_caps splits it into.
    int tag_bytes;
    std::vector<std::string> tags;
};

std::vector<module_case> module_cases(const std::string &dir) {
    // The v2 section is 24 bytes: "HAL=1" and its NUL (6), two padding NULs (2), then
    // "HAL=HC_SMP_SAFE" and its NUL (16). The padding appears as two empty tags.
    return {{dir + "/all_high2.so", 6, {"HAL=1"}},
            {dir + "/all_high2v2.so", 24, {"HAL=1", "", "", "HAL=HC_SMP_SAFE"}}};
}

void check_module_files(const std::string &dir) {
    for (const auto &c : module_cases(dir)) {
        SCOPED_TRACE(c.file);
        void *copy = nullptr;
        // With an out pointer, the call returns the section size and stores a copy that the caller
        // frees. A null out pointer still returns the size.
        ASSERT_EQ(get_elf_section(c.file.c_str(), ".rtapi_tags", &copy), c.tag_bytes);
        ASSERT_NE(copy, nullptr);
        // Both builds start their tags with "HAL=1" and its NUL, so the first six bytes compare
        // equal either way.
        const std::string hal1("HAL=1\0", 6);
        EXPECT_EQ(std::string(static_cast<char *>(copy), 6), hal1);
        free(copy);
        EXPECT_EQ(get_elf_section(c.file.c_str(), ".rtapi_tags", nullptr), c.tag_bytes);
        EXPECT_GT(get_elf_section(c.file.c_str(), ".rtapi_export", nullptr), 0);
        // ".rtapi_tag" is a prefix of the real name; the -1 shows that whole names are compared.
        EXPECT_EQ(get_elf_section(c.file.c_str(), ".rtapi_tag", nullptr), -1);
        EXPECT_EQ(tags_of(get_caps(c.file.c_str())), c.tags);
        // The lowercase "hal" still finds "HAL=1", and the value returned is the text after '=',
        // freed by the caller.
        char *v = get_cap(c.file.c_str(), "hal");
        ASSERT_NE(v, nullptr);
        EXPECT_STREQ(v, "1");
        free(v);
    }
}

TEST(compat_sections, module_files_of_this_build) { check_module_files(MODULE_DIR); }

TEST(compat_sections, module_files_of_the_other_elf_class) {
    // An empty FOREIGN_MODULE_DIR means the build had no compiler for the other class.
    if (std::string(FOREIGN_MODULE_DIR).empty()) GTEST_SKIP() << "no compiler for the other ELF class";
    const std::string file = std::string(FOREIGN_MODULE_DIR) + "/all_high2.so";
    const std::string own = module_file("all_high2");
    // Byte 4 of an ELF file holds its class (32- or 64-bit), so differing bytes show the two files
    // differ in class.
    ASSERT_NE(read_file(file).at(4), read_file(own).at(4)) << "not the other class";
    check_module_files(FOREIGN_MODULE_DIR);
}

TEST(compat_sections, a_legacy_module_has_no_tags) {
    const std::string file = module_file("logic");
    // The legacy module has no tag section, so all three calls report nothing.
    EXPECT_EQ(get_elf_section(file.c_str(), ".rtapi_tags", nullptr), -1);
    EXPECT_EQ(get_caps(file.c_str()), nullptr);
    EXPECT_EQ(get_cap(file.c_str(), "HAL"), nullptr);
}

TEST(compat_sections, a_tag_name_matches_only_before_its_equals_sign) {
    const std::string file = module_file("all_high2v2");
    struct cap_case {
        const char *name;
        const char *value; // null: none
    };
    // Names match the text before '=' in any letter case. A prefix ("HA"), a name with '=' added,
    // the whole tag, or an empty name all fail.
    for (const auto &c : std::vector<cap_case>{
             {"hal", "1"}, {"HAL", "1"}, {"Hal", "1"}, {"HA", nullptr}, {"hal=", nullptr}, {"HAL=1", nullptr}, {"", nullptr}}) {
        char *v = get_cap(file.c_str(), c.name);
        if (c.value) {
            ASSERT_NE(v, nullptr) << c.name;
            EXPECT_STREQ(v, c.value) << c.name;
        } else {
            EXPECT_EQ(v, nullptr) << c.name << " gave " << v;
        }
        // free(nullptr) does nothing, so free can run for every case.
        free(v);
    }
    // A null file or a null name gives null.
    EXPECT_EQ(get_cap(nullptr, "HAL"), nullptr);
    EXPECT_EQ(get_cap(file.c_str(), nullptr), nullptr);
}

class compat_messages : public platform_test {};

TEST_F(compat_messages, a_missing_file_is_reported_at_level_1) {
    void *copy = nullptr;
    const std::string missing = scratch_path("nothing.so");
    EXPECT_EQ(get_elf_section(missing.c_str(), ".rtapi_tags", &copy), -1);
    EXPECT_EQ(copy, nullptr);
    // The file is stat'ed first. The message, with its two spaces after "stat:", goes to the
    // platform at level 1.
    EXPECT_TRUE(standin::has_message("get_elf_section(" + missing + ", .rtapi_tags) stat:  No such file or directory", 1));
    EXPECT_EQ(get_caps(missing.c_str()), nullptr);
}

TEST(compat_tags, a_module_name_is_never_a_path) {
    // A name containing '/' is refused with -1, even one that would resolve to an existing module
    // link.
    EXPECT_EQ(rtapi_get_tags("../rtlib/modall_high2"), -1);
    EXPECT_EQ(rtapi_get_tags("x/y"), -1);
}

TEST(compat_tags, rtapi_get_tags_of_modules) {
    struct tags_case {
        const char *module;
        int result;
    };
    // Each name is resolved through RTLIB_DIR from [global] and the mod-prefixed links made in
    // SetUp.
    for (const auto &c : std::vector<tags_case>{{"all_high2", 1},  // "HAL=1"
                                                {"all_high2v2", 1}, // the tag after the padding is not seen
                                                {"logic", 0},       // a readable file without tags
                                                {"missing", -1}})   // no file to read
        EXPECT_EQ(rtapi_get_tags(c.module), c.result) << c.module;
}

TEST(compat_tags, a_program_reads_tags_through_its_configuration) {
    // The child reads the scratch configuration, so its RTLIB_DIR leads to the same links.
    auto r = run_child({PROBE, "tags", "all_high2v2"}, {"RTAPI_INI=" + scratch_path("rtapi.ini")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
}

// ---- damaged files -----------------------------------------------------------

const std::string accessor_tags("HAL=1\0\0\0HAL=HC_SMP_SAFE\0", 24);

class compat_damaged : public ::testing::TestWithParam<int> {
  protected:
    // The file name includes the class, so the elf32 and elf64 runs write separate images.
    std::string path = scratch_path("image" + std::to_string(GetParam()) + ".so");
    // Parameter 1 builds a 32-bit image and 2 a 64-bit one. The image carries an export section
    // and the same 24 tag bytes.
    elf_image image{GetParam(), {{".rtapi_export", std::string("rtapi_app_main\0", 15)}, {".rtapi_tags", accessor_tags}}};
    int section_of(const elf_image &img, void **copy) {
        // Each call rewrites the whole file with the given image before asking for .rtapi_tags.
        write_file(path, img.bytes);
        return get_elf_section(path.c_str(), ".rtapi_tags", copy);
    }
};

TEST_P(compat_damaged, a_sound_image_reads_back) {
    void *copy = nullptr;
    ASSERT_EQ(section_of(image, &copy), 24);
    EXPECT_EQ(std::string(static_cast<char *>(copy), 24), accessor_tags);
    free(copy);
}

TEST_P(compat_damaged, damage_gives_minus_one_and_no_copy) {
    // The section indexes the damage cases edit: 2 for .rtapi_tags, and count - 1 for the name
    // section.
    const size_t tags = 2, names = image.count - 1;
    // The sound file's length, used to aim offsets and sizes just past the end.
    const uint64_t end = image.bytes.size();
    // Each entry names a damage and a function that applies it to a copy. Every one of them must
    // make both calls fail.
    const std::vector<std::pair<std::string, std::function<void(elf_image &)>>> damage{
        {"cut to four bytes", [](elf_image &i) { i.bytes.resize(4); }},
        {"cut inside the header", [](elf_image &i) { i.bytes.resize(i.wide() ? 63 : 51); }},
        {"cut inside the section table", [](elf_image &i) { i.bytes.pop_back(); }},
        {"section table past the end", [end](elf_image &i) { i.set_table(end - 8); }},
        {"section table offset wraps", [](elf_image &i) { i.set_table(i.wide() ? ~0ull : 0xffffffffull); }},
        {"more sections than the file holds", [](elf_image &i) { i.set_count(0xffff); }},
        {"name section index out of range", [](elf_image &i) { i.set_names_index(i.count); }},
        {"name section past the end", [end, names](elf_image &i) { i.set_offset(names, end); }},
        {"name section longer than the file", [end, names](elf_image &i) { i.set_size(names, end); }},
        {"name offset past the name section", [tags](elf_image &i) { i.set_name(tags, 0xfffffff0u); }},
        {"section bytes past the end", [end, tags](elf_image &i) { i.set_size(tags, end); }},
        {"section offset past the end", [end, tags](elf_image &i) { i.set_offset(tags, end + 1); }},
        {"section offset wraps", [tags](elf_image &i) { i.set_offset(tags, i.wide() ? ~0ull - 3 : 0xfffffffcull); }},
    };
    for (const auto &[what, spoil] : damage) {
        // Works on a copy so the fixture image stays sound for the next case.
        elf_image img = image;
        spoil(img);
        void *copy = nullptr;
        EXPECT_EQ(section_of(img, &copy), -1) << what;
        EXPECT_EQ(copy, nullptr) << what;
        // get_caps must also give null on every damaged image.
        EXPECT_EQ(get_caps(path.c_str()), nullptr) << what;
    }
}

TEST_P(compat_damaged, an_empty_file_gives_minus_one) {
    write_file(path, "");
    EXPECT_EQ(get_elf_section(path.c_str(), ".rtapi_tags", nullptr), -1);
}

TEST_P(compat_damaged, an_unknown_class_is_named_on_standard_error) {
    elf_image img = image;
    // Byte 4 is the ELF class, and 3 is neither 1 nor 2.
    img.bytes[4] = 3;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(section_of(img, nullptr), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), path + ": Unknown ELF class 3\n");
}

TEST_P(compat_damaged, names_match_exactly_and_an_empty_match_does_not_end_the_walk) {
    // The longer name and the shorter prefix must not match. The first exact match is empty, and
    // the walk continues to the 6-byte section, which is the one returned.
    elf_image img(GetParam(), {{".rtapi_tagsX", "wrong"},
                               {".rtapi_tags", ""},
                               {".rtapi_tag", "wrong"},
                               {".rtapi_tags", std::string("HAL=7\0", 6)}});
    void *copy = nullptr;
    ASSERT_EQ(section_of(img, &copy), 6);
    EXPECT_EQ(std::string(static_cast<char *>(copy), 6), std::string("HAL=7\0", 6));
    free(copy);
}

TEST_P(compat_damaged, tags_without_a_final_nul_stay_inside_the_copy) {
    // 13 bytes with no final NUL, yet the last tag "HAL=4" comes back whole.
    elf_image img(GetParam(), {{".rtapi_tags", std::string("HAL=1\0\0\0HAL=4", 13)}});
    write_file(path, img.bytes);
    EXPECT_EQ(tags_of(get_caps(path.c_str())), (std::vector<std::string>{"HAL=1", "", "", "HAL=4"}));
}

TEST_P(compat_damaged, an_empty_tag_section_gives_an_empty_array) {
    // An empty section gives a non-null array holding only its null terminator. A missing section
    // gives null instead.
    elf_image img(GetParam(), {{".rtapi_tags", ""}});
    write_file(path, img.bytes);
    const char **tags = get_caps(path.c_str());
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags[0], nullptr);
    free(tags);
}

INSTANTIATE_TEST_SUITE_P(classes, compat_damaged, ::testing::Values(1, 2),
                         [](const auto &p) { return p.param == 1 ? "elf32" : "elf64"; });

TEST(compat_damaged_module, every_cut_of_a_real_module_file_is_read_safely) {
    const std::string whole = read_file(module_file("all_high2v2"));
    const std::string path = scratch_path("cut.so");
    // Lengths within 128 bytes of either end are tried one by one; the middle is sampled in steps
    // of about a 97th of the file. For example, a 9700-byte file gives a step of 101.
    const size_t step = whole.size() / 97 + 1;
    for (size_t n = 0; n <= whole.size(); n += (n < 128 || n + 128 > whole.size()) ? 1 : step) {
        write_file(path, whole.substr(0, n));
        void *copy = nullptr;
        int r = get_elf_section(path.c_str(), ".rtapi_tags", &copy);
        // Cuts that keep the tag section whole still read all 24 bytes; every other cut must give
        // -1 and no copy.
        if (r == 24) {
            EXPECT_EQ(std::string(static_cast<char *>(copy), 24), accessor_tags) << n;
        } else {
            EXPECT_EQ(r, -1) << n;
            EXPECT_EQ(copy, nullptr) << n;
        }
        // On failure copy stays null, and freeing it does nothing.
        free(copy);
    }
}

} // namespace
