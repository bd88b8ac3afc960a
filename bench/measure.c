/* Runs one command and prints "wall_ns cpu_us peak_rss_kib exit_code".
 *
 * The peak RSS that wait4 reports for a child includes the memory of the
 * process it was forked from (the kernel keeps the old high-water mark across
 * exec), so a large parent such as a Python interpreter would hide the figure
 * of a small tool. This helper is small; the tool runs as its direct child.
 * The tool's standard output is discarded; its standard error is kept. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/time.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: measure command [args...]\n");
        return 2;
    }
    /* Microseconds are fine enough for runs of milliseconds and up. */
    struct timeval t0, t1;
    gettimeofday(&t0, NULL);
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
        execvp(argv[1], argv + 1);
        perror(argv[1]);
        _exit(127);
    }
    int status = 0;
    struct rusage ru;
    if (wait4(pid, &status, 0, &ru) < 0) {
        perror("wait4");
        return 2;
    }
    gettimeofday(&t1, NULL);
    long long wall = ((long long)(t1.tv_sec - t0.tv_sec) * 1000000LL + (t1.tv_usec - t0.tv_usec)) * 1000LL;
    long long cpu = (long long)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000000LL +
                    ru.ru_utime.tv_usec + ru.ru_stime.tv_usec;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%lld %lld %ld %d\n", wall, cpu, ru.ru_maxrss, code);
    return 0;
}
