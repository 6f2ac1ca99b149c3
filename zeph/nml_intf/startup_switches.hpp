// The start-up switches common to the controller's programs.
#pragma once

// Walks argv[1] .. argv[argc - 1] once, acting on each switch in turn (case
// matters; any other argument is skipped):
//   -ini <path>   the ini file to use, into zeph_inifile (at most 254 characters)
//   -rcsdebug     all debug printing of the message-passing library
//   -queryhost    asks "Zeph Host?" and reads the remote host's name from
//                 standard input (the first word of the line)
//   -host <name>  the remote host of the message-passing connection
// Returns 0, or -1 at the first missing operand, over-long path or failed
// read; effects of earlier switches stay.
int zephGetArgs(int argc, char *argv[]);
