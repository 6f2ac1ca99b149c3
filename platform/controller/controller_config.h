/* Stand-in for the controller's configuration globals. */
#ifndef STANDIN_CONTROLLER_CONFIG_H
#define STANDIN_CONTROLLER_CONFIG_H

#ifdef __cplusplus
extern "C" {
#endif

/* Path of the ini file the program runs with. */
extern char zeph_inifile[255];

#ifdef __cplusplus
}
#endif

#endif
