// libFuzzer target: uio_poke's command-line handling with arbitrary
// arguments (the input split at NUL bytes) against a window of exactly the
// mapped size on the heap, so any access outside it is caught.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "uio_poke.hpp"

// The device search is not fuzzed here; command handling never calls it.
extern "C" int rtapi_fs_read(char *, const size_t, const char *, ...) { return -2; }

namespace {
FILE *quiet;
uint32_t *window;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!quiet) {
        quiet = fopen("/dev/null", "w");
        window = static_cast<uint32_t *>(malloc(uio_poke::window_bytes));
        if (!quiet || !window) abort();
    }
    std::vector<std::string> words{"uio_poke"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    if (words.size() > 8) return -1; // longer command lines add nothing

    std::vector<char *> argv;
    for (auto &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    memset(window, 0, uio_poke::window_bytes);
    int status = uio_poke::command(static_cast<int>(words.size()), argv.data(), window, quiet, quiet);
    if (status != uio_poke::exit_ok && status != uio_poke::exit_refused) abort();

    // A word is written only by a write with an address inside the window.
    uint32_t address = 0;
    bool written = false;
    for (size_t i = 0; i < uio_poke::window_bytes / 4; ++i) written = written || window[i] != 0;
    if (written) {
        if (words.size() != 4 || words[1].size() < 2 || words[1][1] != 'w') abort();
        if (!uio_poke::parse_number(words[2].c_str(), address) || !uio_poke::word_in_window(address)) abort();
    }
    return 0;
}
