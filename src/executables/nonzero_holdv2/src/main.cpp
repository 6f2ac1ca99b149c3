// nonzero_holdv2: a user-space component that holds the last non-zero value
// of its value pin on its out pin until it is killed. Arguments are ignored.
#include <cstdio>

#include "nonzero_hold.hpp"

int main() {
    nonzero_hold::component c;
    if (int status = nonzero_hold::start(c, stdout, stderr); status != 0) return status;
    nonzero_hold::run(c);
}
