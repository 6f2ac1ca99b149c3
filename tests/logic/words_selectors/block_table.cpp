#include "block_table.hpp"

#include <cstdio>

namespace words_selectors {

std::vector<pin_row> pin_array(const std::string &prefix, int width, int n, const std::string &type, int dir,
                                const std::string &initial, const std::string &suffix) {
    std::vector<pin_row> out;
    for (int i = 0; i < n; ++i) {
        char num[16];
        // Zero-pads i to width digits: width 2 and i 5 give "05", so prefix "bit-" yields
        // "bit-05".
        std::snprintf(num, sizeof num, "%0*d", width, i);
        out.push_back({prefix + num + suffix, type, dir, initial});
    }
    return out;
}

std::vector<pin_row> join(std::initializer_list<std::vector<pin_row>> parts) {
    std::vector<pin_row> out;
    for (auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

namespace {

// A pin-creating call: "hal_pin_<type>_newf(<dir>, <owner>, <name>)" or the
// halx_ form.
bool parse_pin_call(const std::string &call, std::string &type, int &dir, std::string &name) {
    std::string head;
    if (call.starts_with("hal_pin_")) head = "hal_pin_";
    else if (call.starts_with("halx_pin_")) head = "halx_pin_";
    else return false;
    auto end = call.find("_newf(");
    if (end == std::string::npos) return false;
    // The type is the text between the head and "_newf(", so "hal_pin_float_newf(16, o, p0.out)"
    // gives "float".
    type = call.substr(head.size(), end - head.size());
    std::string rest = call.substr(end + 6);
    // stoi reads the leading direction, here 16. The name is what follows the last ", " without
    // the closing ")", here "p0.out".
    dir = std::stoi(rest);
    auto last = rest.rfind(", ");
    name = rest.substr(last + 2, rest.size() - last - 3);
    return true;
}

} // namespace

void table_test::check_interfaces(const std::vector<interface_case> &cases) {
    std::string module = GetParam();
    bool accessor = module.ends_with("v2");
    int n = 0;
    for (auto &c : cases) {
        if (c.block != block_of(module)) continue;
        // Instance names count only the cases of this block: p0, p1, and so on.
        std::string name = "p" + std::to_string(n++);
        SCOPED_TRACE(module + " " + name);
        // Clearing the log first limits the scan to this instance's calls.
        standin::clear_log();
        instance(module, name, c.params);
        std::vector<pin_row> made;
        size_t funct_at = 0, last_pin_at = 0, i = 0;
        std::string funct_call;
        for (auto &call : standin::calls()) {
            ++i;
            std::string type, pin;
            int dir;
            if (parse_pin_call(call, type, dir, pin)) {
                EXPECT_EQ(call.starts_with("halx_"), accessor) << call;
                // Drops "<instance>." so names compare with the table's bare names.
                made.push_back({pin.substr(name.size() + 1), type, dir, ""});
                last_pin_at = i;
            } else if (call.starts_with("hal_export_xfunctf(")) {
                funct_call = call;
                funct_at = i;
            }
        }
        ASSERT_EQ(made.size(), c.pins.size());
        for (size_t k = 0; k < made.size(); ++k) {
            EXPECT_EQ(made[k].name, c.pins[k].name) << "pin " << k;
            EXPECT_EQ(made[k].type, c.pins[k].type) << c.pins[k].name;
            EXPECT_EQ(made[k].dir, c.pins[k].dir) << c.pins[k].name;
            EXPECT_TRUE(holds(name + "." + c.pins[k].name, c.pins[k].initial));
        }
        EXPECT_TRUE(funct_call.starts_with("hal_export_xfunctf(1, " + std::to_string(c.uses_fp) + ", 0, "))
            << funct_call;
        EXPECT_TRUE(funct_call.ends_with(", %s, " + name + ".funct)")) << funct_call;
        // The funct must be exported after the last pin is created.
        EXPECT_GT(funct_at, last_pin_at);
        EXPECT_EQ(standin::functs(name + "."), std::vector<std::string>{name + ".funct"});
    }
    // Fails a block that has no interface case in the table.
    EXPECT_GT(n, 0);
}

} // namespace words_selectors
