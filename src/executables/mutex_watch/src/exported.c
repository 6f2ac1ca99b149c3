/* The watcher's exported integers. Its shmdrv_loaded is the one the segment
 * library reads, so the watcher decides between the driver and POSIX shared
 * memory. */
int page_size;
int shmdrv_loaded;
int rtapi_instance = 0;
