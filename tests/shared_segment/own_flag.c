/* The program's own `shmdrv_loaded`, which takes the place of the library's
 * variable of that name (as in the mutex watcher). Built without address
 * sanitizing: the sanitizer would report the deliberate second definition as
 * a violation of the one-definition rule. */
int shmdrv_loaded = 0;
