// uio_poke: peek or poke one register of the hm2-socfpga0 UIO window.
#include <cstdio>

#include "uio_poke.hpp"

int main(int argc, char **argv) { return uio_poke::run(argc, argv, "", stdout, stderr); }
