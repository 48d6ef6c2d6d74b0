/* Tries another program's exclusive grab on every keyboard event device
 * (those with the escape key), as a desktop's compositor takes them, and
 * lets go at once. One line per device: "@@grab DEVICE free" when the grab
 * succeeded, "@@grab DEVICE busy" when someone else holds it (EBUSY), or
 * "@@grab DEVICE error ERRNO". Exit status 0; 1 when no keyboard was found.
 *   grab_probe [DIR]      (default /dev/input) */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

static int has_escape(int fd) {
    unsigned char keys[KEY_MAX / 8 + 1];
    memset(keys, 0, sizeof keys);
    if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return 0;
    return (keys[KEY_ESC / 8] >> (KEY_ESC % 8)) & 1;
}

int main(int argc, char** argv) {
    const char* dir = argc > 1 ? argv[1] : "/dev/input";
    DIR* d = opendir(dir);
    if (d == NULL) {
        printf("@@grab none (cannot open %s)\n", dir);
        return 1;
    }
    int keyboards = 0;
    struct dirent* entry;
    while ((entry = readdir(d)) != NULL) {
        if (strncmp(entry->d_name, "event", 5) != 0) continue;
        char path[512];
        snprintf(path, sizeof path, "%s/%s", dir, entry->d_name);
        int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (has_escape(fd)) {
            ++keyboards;
            if (ioctl(fd, EVIOCGRAB, 1) == 0) {
                printf("@@grab %s free\n", path);
                ioctl(fd, EVIOCGRAB, 0);
            } else if (errno == EBUSY) {
                printf("@@grab %s busy\n", path);
            } else {
                printf("@@grab %s error %d\n", path, errno);
            }
        }
        close(fd);
    }
    closedir(d);
    if (keyboards == 0) printf("@@grab none\n");
    fflush(stdout);
    return keyboards > 0 ? 0 : 1;
}
