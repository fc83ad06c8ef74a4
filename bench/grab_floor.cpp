// The floor of a resident grab: stays on the display named by DISPLAY and, on
// each press of its key (F12 unless named), does one XShmGetImage of the root
// into a shared image set up once and one write() of those bytes to a new file
// <dir>/FLOOR<n>.RAW. Prints "ready" once its key is grabbed, then the
// wall-clock time of each press as it arrives, in microseconds since the epoch
// (as bash's $EPOCHREALTIME counts). The benchmarks set its CPU time per grab
// and its press-to-file time beside the running program's.
// usage: glim_grab_floor <dir> [keysym]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: glim_grab_floor <dir> [keysym]\n");
        return 2;
    }
    const std::string dir = argv[1];
    Display* d = XOpenDisplay(nullptr);
    if (!d || !XShmQueryExtension(d)) {
        std::fprintf(stderr, "grab_floor: no display with MIT-SHM\n");
        return 2;
    }
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const auto width = unsigned(DisplayWidth(d, screen)),
               height = unsigned(DisplayHeight(d, screen));
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)),
                                    ZPixmap, nullptr, &shm, width, height);
    const std::size_t bytes = image ? std::size_t(image->bytes_per_line) * height : 0;
    if (image) shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (!image || shm.shmid < 0) {
        std::fprintf(stderr, "grab_floor: no shared image\n");
        return 2;
    }
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(d, &shm);
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, nullptr); // gone with the process, however it ends

    const KeySym sym = XStringToKeysym(argc > 2 ? argv[2] : "F12");
    const KeyCode key = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (key == 0) {
        std::fprintf(stderr, "grab_floor: the key has no keycode\n");
        return 2;
    }
    XGrabKey(d, key, AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
    XSync(d, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (unsigned n = 1;;) {
        XEvent e;
        XNextEvent(d, &e);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (e.type != KeyPress || e.xkey.keycode != key) continue;
        std::printf("%lld\n", (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
        std::fflush(stdout);
        if (!XShmGetImage(d, root, image, 0, 0, AllPlanes)) {
            std::fprintf(stderr, "grab_floor: XShmGetImage failed\n");
            return 1;
        }
        const std::string path = dir + "/FLOOR" + std::to_string(n++) + ".RAW";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, image->data, bytes) != ssize_t(bytes)) {
            std::fprintf(stderr, "grab_floor: cannot write %s\n", path.c_str());
            return 1;
        }
        close(fd);
    }
}
