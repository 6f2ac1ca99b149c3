/* Stand-in definition of the configuration globals a controller program owns. */
#include "controller_config.h"

char zeph_inifile[255] = "zeph.ini";
